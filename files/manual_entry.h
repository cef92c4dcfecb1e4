// Manual puzzle entry: the user types a puzzle or edits the grid cell by cell on the flat grid
// picture while the worker runs a loop of its own. The loop polls the mouse words, the posted key
// and the job word, redraws the cells that change and hands every changed picture to the GUI
// (g_paint_request), waiting until it is shown. It ends on Enter (accept), Shift+Enter (accept
// and add every candidate no given sees) or Esc (abort: back to the grid entry began with), or on
// the entry job bits of the main window's menu.
//
// Mouse, over a candidate (the sub-cell of the cell under the pointer):
//   left button   a given of the cell is removed; then the candidate toggles open / eliminated
//   right button  the cell's candidates all go; the candidate becomes a given (a given clicked
//                 again leaves the cell empty)
// Keys: '1'-'9' open the digit's 81 candidates when at most 40 of them are open, else clear them
// all (givens of the digit too).
#pragma once
#include <atomic>

constexpr int ENTRY_HOVER_INK = 0xa0a0a0;   // ink of the candidate under the pointer
constexpr int ENTRY_OPEN_INK = 0x4040ff;    // ink of an open candidate
constexpr int ENTRY_GIVEN_INK = 0x000000;   // ink of a given
constexpr int ENTRY_PLANE_LIMIT = 40;       // open candidates of a digit up to which its key opens the plane
constexpr int ENTRY_POLL_MS = 5;            // idle pause of the loop, without the engine exclusion
constexpr int ENTRY_KEEP_OPTIONS = ~0x0200; // main option flags kept while entry runs

extern std::atomic<int> g_entry_mode;   // 1 while manual puzzle entry runs
extern int g_entry_saved;   // 0 exactly while manual puzzle entry runs, else 1
// Ink of a candidate by its state byte while entry runs: givens, open candidates, and for every
// other state the colour that erases a glyph, (g_board_colour / 2 + g_board_shade) / 2.
extern int g_entry_colours[256];

// The entry loop (worker thread, engine exclusion held; released during every wait). fresh 1
// (CMD_ENTRY_NEW) starts from an empty grid without candidates, 0 (CMD_ENTRY_EDIT) from the
// current grid. Either way an undo checkpoint holds the grid entry began with. Leaves the job
// JOB_EDITED; returns 0.
int run_puzzle_entry(int fresh);
// on 1: entry mode on, the view state saved and cleared (option bit 0x0200, g_entry_saved,
// g_bar_overlap), toolbar off, only the top menus 2, 10 and 11 on, the puzzle-edit menu items
// on, the grid picture as drawing target, entry palette. on 0: all of it back. Sets g_dirty.
void set_entry_mode(int on);
// The cell under the pointer (column, row; each -1 off the grid) and the sub-cell 1-9 row by
// row as the candidates lie in a cell; a pointer left of or above the grid may give 0 or less.
int hit_test_entry_cell(int* column, int* row);
// Enter (10 or 13) becomes 'S' with Shift held, else 's'; '0'-'9' and Esc (27) stay; any other
// key becomes 0.
int map_entry_key(int key);
// Hands the grid picture to the GUI and waits until it is shown; with wait_release also until no
// mouse button is held. The engine exclusion is released while it waits; at shutdown it returns.
void request_repaint_and_wait(int wait_release);
