// The search schedule and the rating: the words the path engines read from it.
#pragma once

#include "engine/core_types.h"

extern int g_paths_engine;   // engine the size searches run: 1 paths, 2 paths with pairs, 3 perms
extern int g_paths_step;     // current step of a rating or a solve

// Rates a unique puzzle (solution: its 81 digits 1..9) by the largest path a step of its solution
// needs: 0.0 when singles alone solve it; a negative value when it cannot be rated (the solution
// is not known, a step found nothing, or a stop came).
double rate_puzzle(const u8* solution);
