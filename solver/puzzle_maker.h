// The random generator and the puzzle maker.
#pragma once

#include "engine/core_types.h"

extern int g_maker_count, g_maker_best, g_maker_tries, g_nasa;
extern double g_maker_rating;

void rng_seed64(u64 seed);
int make_puzzle();
