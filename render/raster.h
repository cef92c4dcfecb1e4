// Raster primitives: the one place that writes pixels.
#pragma once

void fill_rect(int x1, int y1, int x2, int y2, int colour);
