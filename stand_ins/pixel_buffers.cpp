// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/pixel_buffers.h"

int g_board_colour = 0xECEAD8;
float g_tilt_scale = 1.0f;

void init_view() {}
void init_palette() {}
