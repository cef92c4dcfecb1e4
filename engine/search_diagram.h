// Search diagram and path listing.
#pragma once

#include "engine/core_types.h"

extern u8 g_can_colour[NCANDS];   // colour level per candidate of the search listings, 0 none

void clear_search_marks();
