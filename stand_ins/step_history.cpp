// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/step_history.h"

int g_nsteps;

int step_kind(int) { return 0; }
void step_set_index(int n) { g_nsteps = n < 0 ? 0 : n; }

int g_step_cur;
int g_solver_engine;
const char* const g_path_kind_names[4] = {"path", "whip", "path", "path"};

void step_push(int) {}
int step_same_bitmaps(int) { return 0; }
void set_step_record_name(const char*) {}
