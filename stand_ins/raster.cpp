// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/raster.h"

void fill_rect(int, int, int, int, int) {}
