// The step solver.
#pragma once

int solve_puzzle(int mode);
