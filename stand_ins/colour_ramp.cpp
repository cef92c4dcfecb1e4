// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/colour_ramp.h"

void build_colour_ramp(int) {}
