// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/base_cover.h"

// The large-logic fallback: the path keeps the links it has.
int analyse_base_sets(int, int) { return 0; }
