// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/legend.h"

void draw_legend() {}
