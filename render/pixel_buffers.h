// Pixel buffers, palette and view geometry.
#pragma once

extern int g_board_colour;
extern float g_tilt_scale;

void init_view();
void init_palette();
