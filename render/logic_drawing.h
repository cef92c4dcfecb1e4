// The logic drawing of the current path: before every picture draw_logic brings the path's
// analysis up to date when it changed (through the logic engine, the classifier and the solver
// window) and draws its truths, links, marked candidates and unique-rectangle lines over the cube
// or the flat grid, and formats the path label. Also the stepping through paths, puzzles and
// logic items, and the count filter's house painter.
#pragma once

#include "engine/core_types.h"

extern int g_logic_item;      // the cover group shown, 0..g_cover_group
extern int g_ramp_colouring;  // colour ordered truths along the ramp
extern int g_last_item_drawn; // the logic item of the last analysis; -1 when the view loop starts

// The open candidates of every truth of the path drawn last, in truth order (the base candidates).
constexpr int PATH_RANKS_MAX = 2600;   // 200 truths of 9 candidates and a full virtual set
extern i16 g_path_ranks[PATH_RANKS_MAX];
extern int g_path_rank_sum;
// The links actually drawn, in drawing order, for the label and the clipboard.
constexpr int LEGEND_TEXT_MAX = 160;
extern i16 g_legend_text[LEGEND_TEXT_MAX];
extern int g_legend_count;
// The path label: row 0 the path counter, row 1 rank and perm counter, row 2 the truths and links;
// rows 0-2 are also the status bar's three texts.
constexpr int PATH_LABEL_ROWS = 5;
constexpr int PATH_LABEL_LEN = 250;
extern char g_path_label[PATH_LABEL_ROWS][PATH_LABEL_LEN];
extern int g_path_named;      // the drawn path is an illegal logic named by the evaluation

// Colours by set plane R, C, N, B and the virtual plane.
extern const int TRUTH_PLANE_COLOURS[5];
extern const int LINK_PLANE_COLOURS[5];
extern const int AUR_LINE_COLOURS[8];
extern const int DIGIT_MARK_COLOURS[9];   // by digit index

// Once per picture with g_cur_path and the view loop's mode: re-analyses the path when it changed
// and draws it (mode 3 only draws). Nothing but clearing the marks with no paths or a path index
// outside the buffer.
void draw_logic(int path, int mode);
// Draws path; with show 0 it only marks and lists (no drawing into the frame).
void draw_logic_path(int path, int show);
// One truth of the path; order is its position in the ordered truth list or -1, count the number
// of truths. Set ids outside 0..325 do nothing.
void draw_truth_or_link_set(int path, int set, int order, int count, int show);
// One set of the count filter (ids 0..323).
void draw_house_set(int set, int style, int size, int emphasised);
// Fills g_path_label and draws the class name.
void format_path_label(int path, const i16* links, int nlinks);
// g_link_bend: the mean digit of the first open candidates of the path's truths and links above
// 242 (boxes and virtual sets) plus 0.001, or 9.9 when at most one such set exists.
void sum_set_ranks(int path, int ntruths, const i16* links, int nlinks);
// Step g_logic_item through 0..g_cover_group with wrap-around and set g_dirty.
void prev_logic_item();
void next_logic_item();
// puzzles != 0: the previous or next puzzle of the open file (wrapping) is requested for loading
// and selected in the puzzle list; 0: g_cur_path steps back or forward with wrap-around.
void prev_puzzle_or_path(int puzzles);
void next_puzzle_or_path(int puzzles);
