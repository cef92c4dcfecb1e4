// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/grid_eval.h"

int g_solution_known;
u8 g_solution[NCELLS];
int g_singles_count;

int apply_singles(int) { return 0; }
int evaluate_grid(int) { return 0; }
