// The step solver.
#pragma once

int solve_puzzle(int mode);

// Recomputes the path's ordering key.
void set_path_order_key(int path);
