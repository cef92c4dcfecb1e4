// Search diagram and path listing.
#pragma once

#include "engine/core_types.h"

extern u8 g_can_colour[NCANDS];   // colour level per candidate of the search listings, 0 none

void clear_search_marks();
extern int g_set_list_kind;
void list_paths(int start, int end);   // kind of set list the logic panel shows, 0 none

// Shows the sets selected from the per-set roles in the logic panel for one picture (kind 1: role
// 0x04; kind 2: all but the untested links; kind 3: the tested sets, as truths) with the highlight
// set, then returns the view loop's result.
int show_set_list_and_wait(const u8* roles, int progress, int highlight, int kind);
