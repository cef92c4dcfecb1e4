// Grid evaluation and the singles pass: whether a grid is valid, solved or stuck, how many
// solutions its givens have, its solution when unique, and whether it is minimal.
#pragma once

#include "engine/core_types.h"

extern int g_solution_known;      // solutions of the last count of the current grid (1: unique)
extern u8 g_solution[NCELLS];     // solution digit per cell, valid while g_solution_known is 1
extern int g_singles_count;       // finding of the singles pass about the sets (below)
extern double g_maker_last_rating;   // rating of the last made puzzle, printed by the "New" report

// g_singles_count values.
constexpr int SINGLES_EMPTY_SET = 0x100;   // a set holds neither a placed nor an open candidate
constexpr int SINGLES_TWO_PLACED = 0x200;  // a set holds two or more placed candidates
constexpr int SINGLES_SOLVED = 0x800;

// Evaluation modes.
constexpr int EVAL_LOADED = 0, EVAL_MADE = 1, EVAL_PASTED_GRID = 2, EVAL_PASTED_PUZZLE = 3, EVAL_EDITED = 9;

// One singles pass over g_can_state. planes: bit 0 row-digit, 1 column-digit, 2 cell, 3 box-digit
// sets whose single open candidate is placed; every placed candidate then removes its peers.
// Returns 1 when the grid changed and is neither solved, invalid nor stuck; else 0 with the
// reason in g_grid_status. Bits above 3 of planes are ignored.
int apply_singles(int planes);
// Turns off every open candidate in the candidate's cell and every open candidate of its digit
// in its row, column and box; returns how many. A candidate outside 0..728 changes nothing.
int eliminate_peers(int candidate);
// The evaluation of a grid that has just arrived (mode EVAL_...): counts the solutions of its
// givens, keeps a unique solution, reports and tests minimality. Leaves g_can_state as it was.
void evaluate_grid(int mode);
// The closing report of an evaluation: label, the count just made and the count's limit.
void test_minimal(const char* label, int solutions, int limit);
