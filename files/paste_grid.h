// The paste buffer and the paste of puzzles, pencil-mark grids, templates and layers.
//
// Recognised texts:
//   puzzle    81 cells of '1'-'9' givens and '0' or '.' empties, more than 16 givens of at least
//             seven digits, in any layout (blanks, line ends, '|', '-', '+', '=', '*', '#', '!'
//             between them)
//   grid      81 runs of "123456789." separated by "| \r\n\t": a run of one digit is a placed
//             digit, "." an empty cell, a longer run the cell's open candidates
//   layer     81 cells of digits and dots with at most six distinct digits ('.' + givens = 81)
//   template  81 letters and dots, no digit: each distinct letter (at most nine) becomes a digit
// A text holds at most two puzzles and one grid, its blocks separated by empty lines.
#pragma once
#include "engine/core_types.h"

constexpr int PASTE_MAX = 2999;      // the paste buffer: at most 2998 characters and a NUL
extern char g_paste_text[PASTE_MAX];
constexpr int PASTE_MIN = 81;        // a text of fewer characters holds no puzzle or grid
constexpr int TEMPLATE_MAX = 1599;   // a text of this length or more is never a template
constexpr int PASTE_BLOCKS = 3;      // blocks the recogniser reads

// The paste command over g_paste_text (flags are not read): pastes the puzzles it finds, then
// the grid, and logs "Input ..." (style 1). Returns 1, or 0 after "Puzzle not recognized\n"
// (style 4) when the text holds no block. A refused block leaves the grid as before it.
int paste_grid(int flags);
// Parses g_paste_text as one puzzle and installs it with its singles' eliminations. Returns 1,
// or 0 after "Bad Puzzle\n" (not exactly 81 cells) or "No solution.\n" (style 3) with the grid,
// its solution and its givens unchanged. With store_givens and a unique solution the givens are
// stored as the puzzle's givens rows.
int paste_puzzle(int store_givens);
// Parses g_paste_text as a layer: 81 cells, each a '.' (no candidate) or a run of digits (open
// candidates). Returns 1 after "Layer Loaded\n" (style 1), or 0 after "Improper Layer\n" (style
// 3) with the grid unchanged.
int paste_layer();
// Logs "[%d <%s>]" (style 3, no line end) for every truth, then every link, whose set has no
// open candidate, each numbered by its position in its own list; returns how many. Ids outside
// the 326 sets and negative counts are skipped; null lists count as empty.
int report_empty_sets(const i16* truths, const i16* links, int ntruths, int nlinks);
