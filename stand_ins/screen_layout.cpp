// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/screen_layout.h"

int g_band_x, g_band_y;
