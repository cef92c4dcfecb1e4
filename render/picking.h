// Picking of cells and candidates under the pointer, and the selection.
#pragma once

#include "engine/core_types.h"

extern int g_cursor_row, g_cursor_col, g_cursor_digit;
extern u8 g_can_sel[NCANDS];
extern int g_hover_set;   // the set under the pointer, 0 when none
extern u8 g_cell_sel[NCELLS];   // cell selection, row * 9 + column
extern int g_selection_on;      // 1 while a selection exists
extern int g_hover_can;    // candidate under the pointer
extern int g_select_set;   // candidate of the last selecting click, -1 after a second click on it

int track_hover_candidate();
// Candidates whose selection mark is not 0.
int count_selected_candidates();
