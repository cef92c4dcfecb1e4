// The logic diagram of the current logic and the accumulated result marks.
//
// One row per truth (base set) and, last, the row of set 325 (the eliminations); one column per
// link (cover set), or per base candidate that lies in no link (id: candidate | 0x1000). Cell
// (row, column) holds up to three candidates (index + 1, 0 empty, filled slots first) that the
// row's set and the column's set share. Label of candidate c at index c + 1: "*" for a candidate
// in one cell, a letter A-Z, a-z (then the following codes, at most 255) for one in several.
#pragma once

#include <atomic>

#include "engine/core_types.h"

extern u8 g_mark_acc[NCANDS];
extern int g_diagram_view;          // 0, 1 or 2
extern int g_saved_nbase;           // base sets of the stored logic diagram
extern int g_saved_ncover;          // cover sets of the stored diagram
extern int g_saved_diag_state;
extern i16 g_saved_base_ids[100];
extern i16 g_saved_cover_ids[100];
extern int g_diag_saved_ok;         // 1 from storing the diagram until the puzzle is written
constexpr int DIAG_MAX_TRUTHS = 161;   // truths a diagram built from the truth list may have
constexpr int DIAG_ORDERED_MAX = 80;   // truths taken from an ordered truth list
constexpr int DIAG_MAX_ROWS = 162;     // the truths and the eliminations row
constexpr int DIAG_MAX_COLS = 161;     // columns; a row that needs a 162nd fails the build
constexpr int DIAG_SLOTS = 3;          // candidates a cell holds; a fourth replaces the third
constexpr int MAX_DIAGRAM_SETS = 100;  // rows or columns of a stored order
constexpr int DIAG_CAN_COLUMN = 0x1000;

extern int g_diag_rows, g_diag_cols;
extern i16 g_diag_row_sets[DIAG_MAX_ROWS + 1];   // one scratch entry
extern i16 g_diag_col_sets[DIAG_MAX_COLS + 1];   // one scratch entry
// DIAG_MAX_ROWS rows and a scratch row, each of DIAG_MAX_COLS columns and a scratch column.
extern i16 g_diag_matrix[DIAG_MAX_ROWS + 1][DIAG_MAX_COLS + 1][DIAG_SLOTS];
extern char g_diag_labels[NCANDS + 1];
extern int g_diag_stamp;                  // incremented by every build
extern int g_diag_row_stamp[NSETS];       // build that made the set a row
extern const i16* g_diag_source;          // the truth list of the current build
// Per cell: 0x01 between the first and last filled cell of its row, 0x02 of its column.
extern u8 g_diag_spans[DIAG_MAX_ROWS][DIAG_MAX_ROWS];
extern int g_diag_cell_w, g_diag_cell_h;   // 8 x 8, or 16 x 16 in view 2
extern int g_diag_text_dx, g_diag_text_dy;
// Drag state: the pressed cell and the cell under the pointer (row -1: none).
extern std::atomic<int> g_diag_pressed;
extern std::atomic<int> g_diag_press_row, g_diag_press_col;
extern std::atomic<int> g_diag_target_row, g_diag_target_col;

extern u8 g_mark_acc[NCANDS];       // 0x4 assigned, 0x2 / 0x1 eliminated by some found logic
extern int g_diagram_view;          // 0 state mark only, 1 small cells, 2 large cells
extern int g_saved_nbase;           // rows of the stored order
extern int g_saved_ncover;          // columns of the stored order
// 0 nothing stored or other sets, 1 same sets in another order, 3 same order.
extern int g_saved_diag_state;
extern i16 g_saved_base_ids[MAX_DIAGRAM_SETS];
extern i16 g_saved_cover_ids[MAX_DIAGRAM_SETS];
extern int g_diag_saved_ok;         // 1 from storing until applied or written to a puzzle file

// Rebuilds the diagram from a logic's truth list (n set ids). With ordered set the rows keep
// the list's order and at most DIAG_ORDERED_MAX truths are taken; otherwise each next row is
// the truth most strongly linked to the rows before it. More than DIAG_MAX_TRUTHS truths, an
// id outside 0-325, or a row needing more than DIAG_MAX_COLS columns leaves an empty diagram
// and forgets the stored order. Nothing while g_ui_level is 0.
void build_logic_diagram(const i16* truths, int n, int ordered);
// The index into list of the next row (the unplaced truth most strongly linked to the row
// before it, or to the eliminations for row 0), or -1.
int pick_next_diagram_row(const i16* list, int n, int i);
// Fills row r from set S; 0, or -1 when the columns overflow.
int add_diagram_row(int set, int r, int n);
// Paints the diagram with its top-left corner at (x, y) into the drawing target.
void draw_logic_diagram(int x, int y);
// Press (release 0): 2 on the header box, 1 on a cell (starts a drag), else 0. Release (1): ends
// a drag, 0. Pointer from g_mouse_x, g_mouse_y. Takes the engine exclusion.
int diagram_hit_test(int release);
// Stores the current order: 1, or 0 with "Save diagram too big\n" past MAX_DIAGRAM_SETS.
int save_diagram();
// 1 when the diagram has the stored sets and is now in the stored order, else 0 (unchanged).
int apply_saved_diagram_order();
int reorder_like_saved(int apply);
// Rebuilds g_diag_spans from the matrix.
void build_diagram_spans();
// Merges the current logic's result marks of open candidates into g_mark_acc.
void merge_result_marks();
void clear_accumulated_marks();
