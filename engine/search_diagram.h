// Search diagram and path listing.
#pragma once

#include "engine/core_types.h"

extern u8 g_can_colour[NCANDS];   // colour level per candidate of the search listings, 0 none

void clear_search_marks();
extern int g_set_list_kind;   // kind of set list the logic panel shows, 0 none
