// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/base_cover.h"

int analyse_base_sets(int, int) { return 0; }
int truths_from_candidates(int) { return 0; }
