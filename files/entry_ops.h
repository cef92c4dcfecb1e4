// Operations on puzzle-file entries.
#pragma once

#include "engine/core_types.h"

// The puzzle's givens, per row the sum of digit(c) x 10^c over the columns (0 = empty).
extern u32 g_givens_rows[9];

void remember_last_puzzle(int flag);
// Rebuilds the grid from g_givens_rows: each given true, every other cell all candidates open.
void restore_givens_rows();
