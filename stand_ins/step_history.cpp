// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/step_history.h"

int g_nsteps;

int step_kind(int) { return 0; }
void step_set_index(int n) { g_nsteps = n < 0 ? 0 : n; }
