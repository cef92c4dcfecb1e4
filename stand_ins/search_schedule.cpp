// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/search_schedule.h"

int g_paths_engine;
int g_paths_step;
