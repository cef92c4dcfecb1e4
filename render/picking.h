// Picking of cells and candidates under the pointer.
#pragma once

#include "engine/core_types.h"

extern int g_cursor_row, g_cursor_col, g_cursor_digit;
extern u8 g_can_sel[NCANDS];
extern int g_hover_set;   // the set under the pointer, 0 when none

int track_hover_candidate();
