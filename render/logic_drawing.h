// The logic drawing of the current path.
#pragma once

constexpr int PATH_LABEL_ROWS = 5;
constexpr int PATH_LABEL_LEN = 250;

extern int g_logic_item;      // the cover group shown, 0..g_cover_group
extern int g_ramp_colouring;  // colour ordered truths along the ramp
// The path label: rows 0-2 are also the status bar's three texts.
extern char g_path_label[PATH_LABEL_ROWS][PATH_LABEL_LEN];

// Step g_logic_item through 0..g_cover_group with wrap-around and set g_dirty.
void prev_logic_item();
void next_logic_item();
// puzzles != 0: the previous or next puzzle of the open file (wrapping) is requested for loading
// and selected in the puzzle list; 0: g_cur_path steps back or forward with wrap-around.
void prev_puzzle_or_path(int puzzles);
void next_puzzle_or_path(int puzzles);
