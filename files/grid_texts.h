// The clipboard text buffer that every copy command fills before the main window hands it to the
// clipboard, its line-by-line append, and the grid texts: the puzzle as one line of 81 digits and
// the boxed pencil-mark grid.
//
// A pencil-mark cell lists its candidates, then "+" and the assigned digits, then "-" and the
// eliminated digits, then in parentheses the digits that belong to the truths of the logic drawn
// last (with their own "+" and "-" parts): 1279, 26-9, 18(3), 4+7, 35(6-2); a placed digit shows
// alone; a cell with nothing to show reads ".".
#pragma once

constexpr int CB_MAX = 8000;   // the clipboard text buffer, NUL included
extern char g_clip_text[CB_MAX];
// Characters appended by add_cb since its last reset; g_cb_pos + 1 never passes CB_MAX.
extern int g_cb_pos;

// Appends text (and "\n" after it when newline is not 0) at g_cb_pos and returns the number of
// characters appended. A null text resets g_cb_pos to 0 and returns 0. An append that would make
// the text longer than CB_MAX - 1 characters changes nothing, logs "add_cb:over\n" (style 3) and
// returns 0. The caller's text is never written.
int add_cb(const char* text, int newline);

// Grid text types.
constexpr int GRID_TEXT_LINE = 1;       // the 81-digit puzzle line and an empty line
constexpr int GRID_TEXT_PM = 2;         // the pencil-mark grid and two empty lines
constexpr int GRID_TEXT_BOTH = 3;       // the line (after the givens when they differ) and the grid
constexpr int GRID_TEXT_PM_BARE = 4;    // the grid alone, ending with its last separator line
// Longest grid text of any type, NUL included: a cell text holds at most 15 characters.
constexpr int GRID_TEXT_MAX = 2600;
constexpr int CELL_TEXT_MAX = 15;
constexpr int COLUMN_WIDTH_MAX = 17;    // a column is never padded wider than this

// GUI thread only (the copy commands, under the engine exclusion): the work tables are static.
// Writes the grid text of the type from g_can_state, g_result_mark, the truth candidates the
// renderer drew last (g_path_ranks) and the puzzle's givens rows into dest (dest_size characters
// with the NUL, cut there when smaller than the text) and returns 0. Another type, a null dest or
// a dest_size below 1 writes nothing. Truth-list entries outside 0..728 are ignored.
int format_grid_text(char* dest, int dest_size, int type);
// format_grid_text into g_clip_text (from its start; g_cb_pos is left alone).
void copy_grid_text(int type);
// The same text into a caller's buffer of at least CB_MAX characters.
void format_grid_text_into(char* dest, int type);
