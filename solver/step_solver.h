// The step solver.
#pragma once

int solve_puzzle(int mode);
// Empties the printed text of a path slot in the solver window's list (slots below 100).
void clear_path_text(int slot);
