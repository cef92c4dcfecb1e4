// Bit-mask backtracking solver: counts the solutions of a grid of 81 cells without allocating,
// and the small lookup tables built with it at engine start.
//
// The solver's input grid is g_bt_value / g_bt_mask, cell = row * 9 + column:
//   g_bt_value[cell]  0 empty, 1..9 the digit placed
//   g_bt_mask[cell]   bit d-1 set: digit d still possible (a placed cell has mask 0)
// The search keeps its own per-level copies and never changes the input grid.
#pragma once

#include "engine/core_types.h"

// Deepest recursion level; one save area per level. Every level places at least one digit, so
// no grid needs more than 81 (the empty grid needs 48).
constexpr int BT_MAXLEVEL = 81;
constexpr int BT_MAX_SOLUTIONS = 99;     // distinct solutions counted; a search ends at this many
constexpr int BT_SOLUTION_SLOTS = 100;   // the last slot only ever holds a solution not counted

// Result flags of bt; also the vocabulary of apply_singles and g_grid_status
// (SOLVE_SOLVED, SOLVE_INVALID, SOLVE_STUCK in engine/candidate_model.h).

extern u8 g_bt_value[NCELLS];
extern u16 g_bt_mask[NCELLS];
extern u8 g_bt_in_use[NCELLS];   // 1 while the cell is the branching cell of an active level
extern u8 g_bt_solutions[BT_SOLUTION_SLOTS][NCELLS];   // digits 1..9, row-major, in order found
extern int g_bt_nsolutions;      // distinct solutions kept, at most BT_MAX_SOLUTIONS
extern int g_bt_max_level;       // deepest level reached
extern int g_bt_calls;           // search nodes visited
extern int g_bt_result;          // solutions of the last saving backtrack request, 0 none

// Lookup tables, built once by bt_init_mask_tables / bt_init_box_tables.
extern u8 g_bitcount9[512];      // set bits of every 9-bit value (the first 256: of every byte)
extern u8 g_bit_digit[513];      // at 1 << k (k = 0..9): k; 0 elsewhere. Digit of a single-bit mask m: g_bit_digit[m] + 1
extern u8 g_lowest_digit[512];   // 1-based position of the lowest set bit, 0 for 0
extern u32 g_box_start[NCELLS];  // first (top-left) cell of the cell's box
extern u32 g_cell_box[NCELLS];   // box of the cell
extern u32 g_box_first[9];       // first cell of box b
extern u32 g_box_offset[9];      // offset of the k-th cell of a box (row by row) from its first cell

void bt_init_mask_tables();
void bt_init_box_tables();

// Clears the solution count, the statistics and the in-use marks.
void bt_reset();

// Searches the grid in g_bt_value / g_bt_mask for at most max_solutions distinct solutions
// (max_solutions above BT_MAX_SOLUTIONS counts to BT_MAX_SOLUTIONS; below 1 counts to 1).
// Returns SOLVE_SOLVED when it stopped at the limit, else SOLVE_INVALID; the count is
// g_bt_nsolutions and the solutions g_bt_solutions. A level below 1 is taken as 1; a level above
// BT_MAXLEVEL logs "BT_MAXLEVEL\n" and returns SOLVE_INVALID. Givens that contradict each
// other, or a value outside 1..9 with an empty mask, give no solution. trace logs every node.
int bt(int level, int max_solutions, int trace);

// Counts the solutions of the candidate states g_can_state (conversion below), up to limit.
int count_solutions(int limit, int trace);
// Counts the solutions of 81 given digits (0 = empty; a value above 9 is taken as empty), up to
// limit; 0 at once, without a search, when an empty cell has no candidate or two givens clash.
// The givens go to g_bt_value and are searched directly (g_bt_mask is not used).
int count_solutions_grid(int limit, const u8* givens);
// Converts 729 candidate states into g_bt_value / g_bt_mask without searching. A state both open
// and true logs "Solve:bad data\n" (style 4); the cell then takes the true digit.
void states_to_bt_cells(const u8* states);
// Reads 81 characters ('1'..'9' givens; any other character, or the end of a shorter text, is an
// empty cell) into g_bt_value and counts the solutions up to 2, as count_solutions_grid.
int bt_solve_string(const char* text);
// Checks a file of 82-byte records (81 puzzle characters and a line end) until g_stop is set or
// the file ends: "puzzle %d+\n" before every 10000th record, "ret!=1\n" for a record without
// exactly one solution. An unreadable file logs "Can't open puzzle\n" (style 4).
void bt_batch_file(const char* path);
// The backtrack request: keeps only the first path, counts the current grid up to limit into
// g_solution_known, and with save appends one empty path per solution and logs
// "Backtrack, Save %d". Returns the count.
int backtrack_save(int limit, int save);
