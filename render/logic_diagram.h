// The logic diagram and the accumulated result marks.
#pragma once

#include "engine/core_types.h"

extern u8 g_mark_acc[NCANDS];
extern int g_diagram_view;          // 0, 1 or 2
extern int g_saved_nbase;           // base sets of the stored logic diagram
extern int g_saved_ncover;          // cover sets of the stored diagram
extern int g_saved_diag_state;
extern i16 g_saved_base_ids[100];
extern i16 g_saved_cover_ids[100];
extern int g_diag_saved_ok;         // 1 from storing the diagram until the puzzle is written

void clear_accumulated_marks();
