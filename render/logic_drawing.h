// The logic drawing of the current path.
#pragma once

extern int g_logic_item;      // the cover group shown, 0..g_cover_group
extern int g_ramp_colouring;  // colour ordered truths along the ramp
