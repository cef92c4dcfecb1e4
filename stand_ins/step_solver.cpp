// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/step_solver.h"

int solve_puzzle(int) { return 0; }

void set_path_order_key(int) {}
