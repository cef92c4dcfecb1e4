// Pixel buffers, palette and view geometry.
#pragma once

extern int g_board_colour;
extern int g_colour_intensity;                // 130 to 230, 205 by default
extern float g_tilt_scale;
extern int g_view_flags;                      // view flags of the renderer, saved per puzzle
extern float g_zoom;                          // 3D zoom
extern float g_angle_a, g_angle_b, g_angle_c; // 3D rotation and view value
extern int g_pointer_x, g_pointer_y;          // pointer position in panel pixels

void init_view();
void init_palette();
