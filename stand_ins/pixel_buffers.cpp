// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/pixel_buffers.h"

int g_board_colour = 0xECEAD8;
int g_colour_intensity = 205;
float g_tilt_scale = 1.0f;
int g_view_flags;
float g_zoom = 1.0f;
float g_angle_a, g_angle_b, g_angle_c;
int g_pointer_x, g_pointer_y;

void init_view() {}
void init_palette() {}
