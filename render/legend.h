// The legend of the highlight colours beside the grid.
#pragma once

void draw_legend();
