// The set matrix and the logic diagram texts: the renderer's logic diagram (one row per truth and
// the eliminations row, one column per link) as clipboard text.
//
// Set matrix, one "%c%c%c " per cell (third, first, second slot's label; '.' for a blank first):
//       5b1 5c1 5c7
//   5R1  A*  A   *
//   5R4  .   *   *
//
// Logic diagram, layout 2 (labels; '=' joins a row's candidates, '|' a column's):
//       5b1   5c7
//          5c1
//   5R1: A==A==*
//        *  |  |
//   Elim *  *  *
#pragma once

constexpr int DIAG_PAGE_LINES = 200;   // lines of the diagram text's page
constexpr int DIAG_PAGE_WIDTH = 400;   // characters of a page line
// The longest set matrix: a head and a line per row of at most DIAG_MAX_COLS cells.
constexpr int SET_MATRIX_LINE_MAX = 8 + 161 * 4 + 2;
constexpr int SET_MATRIX_MAX = (162 + 4) * SET_MATRIX_LINE_MAX;

// GUI thread only (the copy commands, under the engine exclusion): the work areas are static.
// Writes the set matrix of the renderer's diagram into g_clip_text through add_cb, from its start.
// A matrix that does not fit the clipboard buffer leaves it empty after "add_cb:over\n" (style 3).
// Counts outside the diagram's tables are clamped; slots outside 0..729 read as empty.
void format_set_matrix();

// Diagram text layouts (the width of a column).
constexpr int DIAG_TEXT_NRC = 0;       // 7: 3r1c2 and its label
constexpr int DIAG_TEXT_RCN = 1;       // 5: 312 and its label
constexpr int DIAG_TEXT_SYMBOLS = 2;   // 3: the label alone
// GUI thread only, as format_set_matrix. Appends the logic diagram text in the layout (another
// layout counts as 0) to g_clip_text through add_cb, from its start; a line that does not fit
// is refused with "add_cb:over\n" and the following ones are still tried. A diagram wider or
// longer than the page leaves the text empty after "format_logic_diagram_text: diagram > page\n"
// (style 3).
void format_logic_diagram_text(int layout);
