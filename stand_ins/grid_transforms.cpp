// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/grid_transforms.h"

void morph_all(int) {}
void transpose_all() {}
