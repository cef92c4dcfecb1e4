// Grid evaluation and the singles pass.
#pragma once

#include "engine/core_types.h"

extern int g_solution_known;
extern u8 g_solution[NCELLS];
extern int g_singles_count;

int apply_singles(int planes);
int evaluate_grid(int flags);
