// The random generator and random full solution grids.
//
// The generator is a 64-bit linear congruential one: each draw steps
//   state := state * 6364136223846793005 + 1   (mod 2^64)
// and yields bits 21..52 of the new state as an unsigned 32-bit number; an index below n is that
// number mod n. One draw is one step, so a seed fixes every draw that follows.
#pragma once

#include "engine/core_types.h"

constexpr u64 RNG_MULTIPLIER = 6364136223846793005ull;

extern u64 g_rand_state;        // 1 until seeded
extern i32 g_gen_mask[NCELLS];  // digits still possible in each empty cell (bit d-1 = digit d)
extern int g_gen_placed;        // cells of g_digit_grid holding a digit

// g_rand_state := seed.
void rng_seed64(u64 seed);
// g_rand_state := value sign-extended to 64 bits.
void rng_seed(i32 value);
// The next draw.
u32 rng_next();
// The next draw mod n; n below 1 is taken as 1 (the draw still happens and 0 is returned).
int rng_below(int n);

// A random solution grid in g_digit_grid, loaded into the candidate states (givens everywhere).
// Returns 1, or 0 when the fill ran into a cell without candidates (call again; the states are
// then untouched).
int gen_random_grid();
// Places digit (1-9) at (row, column) of the grid being built, takes it out of the masks of the
// row, column and box, and places at once each of twelve nearby cells left with one digit. A
// cell already holding a digit is left alone with a trace line on the standard output.
// Coordinates outside 0-8 or a digit outside 1-9 do nothing. Returns 0.
int gen_place_digit(int row, int column, int digit);
// 0 when every row, column and box of g_digit_grid holds the digits 1 to 9, else 1.
int grid_is_solution();
