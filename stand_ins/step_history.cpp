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

static StepRecord g_records[1];

StepRecord* step_record(int i) { return i == 0 ? &g_records[0] : nullptr; }
void step_back() {}
void step_forward() {}
void step_goto(int) {}
void step_keep_bitmaps() {}
void record_step_from_path(int) {}
