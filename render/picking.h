// Picking of cells and candidates under the pointer, and what clicks, double clicks, drags and
// the wheel do with them: the cursor, the candidate under the pointer, the cell and candidate
// selections, the user marks of the user-mark view, the truth, link and candidate toggles of the
// current path, the grid's context menu, the rubber band of a region to save, the row and column
// drag of the grid transforms, the 3D steering and the 2D/3D switch.
//
// The panel's mouse handler stores the pointer (g_mouse_x, g_mouse_y, panel pixels), the
// modifier keys (g_key_mods: Shift 1, Alt 2, Ctrl 4) and the buttons, then calls one entry point
// on the GUI thread:
//   left down              mouse_press_select      (any single modifier too)
//   left up                diagram_mouse_up
//   left double click      mouse_double_click      (with a single modifier: mouse_press_select)
//   right down             mouse_drag_select
//   right double click     toggle_3d_view          (no modifier only)
//   Alt+Ctrl left down/up  mouse_drag_candidate (1) / (0)
//   wheel                  mouse_wheel_step (rotation); pass the event on when it returns 0
// Every entry point takes the engine exclusion; a click on the grid writes g_stop = 1 before it
// waits for it. The worker's view loop calls track_hover_candidate and draw_rubber_band.
//
// Pointer geometry: relative to the flat grid's top-left corner the pointer is at
//   gx = g_mouse_x + 60 + g_view_left - (g_grid_side / 2 + g_panel_x)
//   gy = g_mouse_y + 60 + g_view_top - (g_grid_side / 2 + g_panel_y);
// for the cube, relative to the grid's centre with y upward: (gx - side/2, side/2 - gy).
#pragma once

#include <atomic>

#include "engine/core_types.h"

// The cursor: the item last pointed at by a click or a drag, each 0..8.
extern int g_cursor_row, g_cursor_col, g_cursor_digit;
extern u8 g_can_sel[NCANDS];    // candidate selection, non-zero = selected
extern int g_hover_set;         // the set under the pointer, 0 when none
extern u8 g_cell_sel[NCELLS];   // cell selection, row * 9 + column
extern int g_selection_on;      // 1 while the click handling has left a selection in place
extern int g_hover_can;         // candidate under the pointer
// Digit mask of the hovered cell: bit HOVER_OPEN << k while digit k + 1 is open, bit
// HOVER_TRUE << k when it is the cell's true digit.
constexpr int HOVER_OPEN = 0x4;
constexpr int HOVER_TRUE = 0x40000;
extern int g_hover_cell;
extern int g_last_hover;        // g_hover_can at the previous pick
extern int g_select_set;        // candidate of the last selecting click, -1 after a second click on it
// The last clicked item; digit -1 for a cell. g_anchor_row is ANCHOR_NONE after a deselect and
// ANCHOR_OUTSIDE after a click outside the grid.
constexpr int ANCHOR_NONE = -1;
constexpr int ANCHOR_OUTSIDE = -2;
extern int g_anchor_row, g_anchor_col, g_anchor_digit;
extern int g_click_button;      // 1 left (press and double click), 2 right

// The rubber band of a region of the frame to save as an image (frame pixels). A corner taken
// from the pointer is (g_mouse_x + g_band_x + 93, g_mouse_y + g_band_y + 104).
constexpr int BAND_COLOUR = 0x505050;
extern std::atomic<int> g_band_state;   // 1 while the band is shown
extern int g_band_x0, g_band_y0, g_band_x1, g_band_y1;

// The morph drag (g_morph_state of requests.h: 0 none, 1 button held, 2 released): the row and
// the column of the candidate where it started; the release position is the cursor.
extern int g_drag_from, g_drag_to;

// 3D picking: a recorded candidate farther than this (squared, in pixels) is not picked.
constexpr int PICK_RANGE_SQ = 100;
// Right button within this squared distance of the grip point starts steering.
constexpr int GRIP_RANGE_SQ = 29;
// g_list_pos while a path listing waits for the wheel.
constexpr int LIST_WAITS_FOR_WHEEL = 99;

// Picking, no side effects. 2D: the digit 1..9 under the pointer; column and row -1 when the
// pointer is outside the grid (the digit is then meaningless). In the set-track layout
// (g_bar_overlap) the offsets the painter gave the candidates are undone.
int pick_candidate_2d(int* column, int* row);
// 3D: the candidate recorded by the last cube picture nearest to the pointer (the first of equal
// distances in candidate order) when it lies within PICK_RANGE_SQ: its digit 0..8; else -1 with
// column and row -1.
int pick_candidate_3d(int* column, int* row);
// By the view: the 3D pick, or the 2D pick with the digit less one (digit 0..8, -1 outside).
int pick_candidate(int* column, int* row);
// Whether a press at the pointer is the stop of a running pass: one on the grid's square (flat
// grid or cube), unless the solver searches (a press then does nothing), the rubber band is shown
// or assumptions are picked. Reads only the GUI thread's layout and pointer words and atomic
// ones, so the GUI may ask it while the worker holds the exclusion.
bool press_stops_command();

// Entry points (GUI thread).
// Left button down: g_click_button = 1, mouse_select (0), restarts the blink.
void mouse_press_select();
// Right button down: in the flat view (g_view_flags bit 0x1) a right click; in 3D steering
// starts near the grip point, a right click elsewhere, and while steering it stops steering and
// moves the grip point to the pointer.
void mouse_drag_select();
// Left double click without modifiers: the diagram's header box cycles the diagram view, a
// diagram cell does nothing; in candidate-edit mode or with automatic links the second click is
// a click; otherwise the click role g_cursor_mode switches between truth and link.
void mouse_double_click();
// Left button up: ends a drag on the logic diagram.
void diagram_mouse_up();
// Alt+Ctrl left button: press 1 starts a row and column drag at the candidate under the pointer
// (after an undo checkpoint), press 0 releases it.
void mouse_drag_candidate(int press);
// 1 when the wheel was used, else 0 (the caller passes the event on).
int mouse_wheel_step(int rotation);
// While the set listing waits for the wheel: answers it (a turn up steps back) and returns true;
// needs no exclusion.
bool listing_wheel_step(int rotation);
// Right double click: switches between the flat view and the cube.
void toggle_3d_view();
// The click handling; menu 1 for a right click, which never deselects: on the grid it opens the
// context menu on the selection.
void mouse_select(int menu);
// Shows the band with its first corner at the pointer.
void start_rubber_band();

// Selection queries and reset.
// Bit 0 of flags clears every cell and candidate selection.
void clear_selection(int flags);
// 3 when the candidate is selected, else 2 when its cell is selected, else 0 (also for
// coordinates outside 0..8).
int selection_state(int row, int column, int digit);
// Candidates whose selection mark is not 0.
int count_selected_candidates();
int count_selected_cells();

// View loop (worker thread).
// Picks by the view; over a candidate sets the cursor, g_hover_can and g_hover_cell (g_dirty
// when the hovered candidate changed) and returns 1; outside the grid changes nothing, 0.
int track_hover_candidate();
// While the band is shown: its second corner follows the pointer and its four sides are drawn
// into the frame.
void draw_rubber_band();
