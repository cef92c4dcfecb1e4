/*
 * Builds a random full solution by filling boxes 0, 4 and 8 freely, since they share no row or
 * column, then completing the other six at the cell with the fewest candidates, with forced cells
 * cascading. Only the three free boxes draw from the generator, 27 draws in all; the rest is
 * deterministic. g_digit_grid and g_gen_mask change together: a filled cell has mask 0, and an
 * empty cell with mask 0 is a dead end. There is no backtracking, so a dead end abandons the
 * attempt, and a new call continues from the advanced generator state.
 */
#include "solver/random_grid.h"

#include <cstdio>
#include <initializer_list>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "solver/backtracker.h"

u64 g_rand_state = 1;
i32 g_gen_mask[NCELLS];
int g_gen_placed;

void rng_seed64(u64 seed) { g_rand_state = seed; }

void rng_seed(i32 value) { g_rand_state = (u64)(i64)value; }

u32 rng_next() {
  g_rand_state = g_rand_state * RNG_MULTIPLIER + 1;
  // The low bits of a congruential generator modulo a power of two have short periods (bit 0
  // simply alternates here), so the draw is taken from higher up.
  return (u32)(g_rand_state >> 21);
}

int rng_below(int n) {
  u32 value = rng_next();
  return n < 1 ? 0 : (int)(value % (u32)n);
}

static void drop_digit(int cell, int bit) {
  int row = cell / 9, col = cell % 9, first = (int)g_box_start[cell];
  for (int k = 0; k < 9; k++) {
    g_gen_mask[row * 9 + k] &= ~bit;
    g_gen_mask[k * 9 + col] &= ~bit;
    g_gen_mask[first + (int)g_box_offset[k]] &= ~bit;
  }
}

static void place_if_single(int cell) {
  // Mask 0 means filled or without candidates, and neither is placed. Mask 0x10 has one bit, so
  // digit 5 goes in and may force further cells through the recursion.
  int mask = g_gen_mask[cell];
  if (mask && !clear_low_bit((u32)mask)) gen_place_digit(cell / 9, cell % 9, g_lowest_digit[mask]);
}

// The cells of `row` in column group `cgroup`, then those of `col` in row group `rgroup`.
static void place_singles_near(int row, int col, int cgroup, int rgroup) {
  for (int k = 0; k < 3; k++) place_if_single(row * 9 + cgroup * 3 + k);
  for (int k = 0; k < 3; k++) place_if_single((rgroup * 3 + k) * 9 + col);
}

int gen_place_digit(int row, int column, int digit) {
  if (row < 0 || row > 8 || column < 0 || column > 8 || digit < 1 || digit > 9) return 0;
  int cell = row * 9 + column;
  if (g_digit_grid[cell]) {
    printf("SUD[%d][%d]=%d --> %d\n", row, column, g_digit_grid[cell], digit);
    return 0;
  }
  // The cell is filled and its mask cleared before the cascade below, so nested placements find it
  // taken.
  g_gen_mask[cell] = 0;
  g_digit_grid[cell] = (u8)digit;
  drop_digit(cell, 1 << (digit - 1));
  place_singles_near(row, column, row < 3 ? 1 : 0, column < 3 ? 1 : 0);
  place_singles_near(row, column, row < 6 ? 2 : 1, column < 6 ? 2 : 1);
  g_gen_placed++;
  return 0;
}

static void fill_box_at_random(int box) {
  u8 pool[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  int n = 9;
  for (int k = 0; k < 9; k++) {
    int r = rng_below(n);
    g_digit_grid[g_box_first[box] + g_box_offset[k]] = pool[r];
    // The last unused digit fills the gap, so none repeats: with n 9 and r 2, digit 3 is placed
    // and 9 moves to index 2.
    pool[r] = pool[n - 1];
    n--;
  }
}

static int absent_digits(int cell) {
  int row = cell / 9, col = cell % 9, first = (int)g_box_start[cell];
  int seen = 0;
  for (int k = 0; k < 9; k++) {
    int digits[3] = {g_digit_grid[row * 9 + k], g_digit_grid[k * 9 + col], g_digit_grid[first + (int)g_box_offset[k]]};
    for (int d : digits)
      if (d) seen |= 1 << (d - 1);
  }
  return ~seen & 0x1ff;
}

// The empty cell of the box with the fewest candidates (the first such; one candidate ends the
// scan); -1 when the box is full, -2 when an empty cell has no candidate.
static int fewest_candidates_cell(int box) {
  int best = -1, best_count = 10;
  for (int k = 0; k < 9; k++) {
    int cell = (int)(g_box_first[box] + g_box_offset[k]);
    if (g_digit_grid[cell]) continue;
    int count = g_bitcount9[g_gen_mask[cell] & 0x1ff];
    if (count == 0) return -2;
    if (count < best_count) best = cell, best_count = count;
    if (count == 1) break;
  }
  return best;
}

int gen_random_grid() {
  for (int cell = 0; cell < NCELLS; cell++) g_digit_grid[cell] = 0;
  for (int box : {0, 4, 8}) fill_box_at_random(box);
  g_gen_placed = 27;
  for (int cell = 0; cell < NCELLS; cell++) g_gen_mask[cell] = g_digit_grid[cell] ? 0 : absent_digits(cell);
  for (int box : {2, 1, 5, 3, 7, 6}) {
    // Nine turns suffice, as each one fills at least one cell of this box or ends the loop.
    for (int n = 0; n < 9 && g_gen_placed <= 80; n++) {
      int cell = fewest_candidates_cell(box);
      if (cell == -2) return 0;
      if (cell < 0) break;
      gen_place_digit(cell / 9, cell % 9, g_lowest_digit[g_gen_mask[cell]]);
    }
    if (g_gen_placed > 80) break;
  }
  load_grid_states();
  return 1;
}

int grid_is_solution() {
  for (int unit = 0; unit < 9; unit++) {
    int row = 0, col = 0, box = 0;
    for (int k = 0; k < 9; k++) {
      int cells[3] = {unit * 9 + k, k * 9 + unit, (int)(g_box_first[unit] + g_box_offset[k])};
      int* seen[3] = {&row, &col, &box};
      for (int i = 0; i < 3; i++) {
        int d = g_digit_grid[cells[i]];
        if (d >= 1 && d <= 9) *seen[i] |= 1 << (d - 1);
      }
    }
    // Nine cells set all nine bits only when no digit repeats, so one full mask proves both
    // completeness and uniqueness.
    if (row != 0x1ff || col != 0x1ff || box != 0x1ff) return 1;
  }
  return 0;
}
