// The puzzle list: the entries of the current puzzle file in the frame's read-only combo box,
// one row per entry and a last row for a new case.
//   row i:  "%-3d %s" (i + 1, title), "%-3d--> %s" for the current entry, "%-3d*%s" for every
//           row while the current puzzle lives only in the buffer; " &&" after a URL entry
//   last:   "<new case %d>" (count + 1)
#pragma once

constexpr int PUZZLE_ROW_LEN = 112;   // a row: number, marker, a 91-character title and " &&"
constexpr int WIDEN_FIRST_ROW = 4;    // the toolbar rows that a widened list may cover: 4 to 16
constexpr int WIDEN_LAST_ROW = 16;
constexpr int WIDEN_STEP = 24;        // pixels of widening per covered button

// 1 from a click on the list that widened it until the next mouse event on the panel.
extern int g_combo_widened;

// Refills the list and returns the entry count. Mode 1 and 9 keep the known count (9 does
// nothing and returns 0 while the explorer is open); 2 re-reads the index and makes the file's
// current entry the current puzzle; 13 re-reads and selects the new-case row; any other mode
// re-reads the index. While the explorer is open, modes up to 12 refill its list too.
int fill_puzzle_list(int mode);
// Selects the current entry's row, else g_list_sel when it is a row, else the new-case row.
void select_current_in_puzzle_list();
// Grey while the selected row is the current puzzle, light orange while another is selected.
void update_combo_colour();

// Row i of the list into out (cut to size): current is g_puzzle_num, url the entry's URL flag;
// a null title counts as empty.
void format_puzzle_row(char* out, int size, int i, const char* title, int current, int url);

// Puts the list at its layout place in the toolbar's row, between the buttons left of it and the
// Load button; should GTK draw the buttons left of it wider than their places, the list starts
// right of them with its right end kept, so no button covers a row's number or mark.
void place_puzzle_list();
// Scrolls the shown row back to its left end (number and mark).
void show_row_from_left_end();
// The first toolbar row a list widened by widen pixels covers: a button for 1..23 pixels, one
// more for every further 24, never below row 4; WIDEN_LAST_ROW + 1 (none) for widen <= 0.
int first_covered_button(int widen);
// A click on the list: when g_combo_widen is not 0, hides the covered buttons and moves the
// list left and wider by g_combo_widen, keeping its selection.
void widen_puzzle_list();
// The next mouse event on the panel: puts a widened list back and shows the buttons again.
void restore_widened_puzzle_list();
