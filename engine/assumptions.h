// Candidates assumed true or false, honoured by every exact-cover evaluation.
#pragma once

#include "engine/core_types.h"

extern NodeBitset g_mark_on_bits;   // assumed true
extern NodeBitset g_mark_off_bits;  // assumed false
extern int g_assume_flags;          // 0x1 some false, 0x2 some true

void reset_assumptions();
void toggle_assumption(int row, int col, int digit);

// Sets in nodes the selected candidates (g_can_sel) that are base candidates of the last
// evaluation, and tells how they stand in the current perms: bit 0x1 every perm holds one of
// them, bit 0x4 no perm holds all of them.
int candidates_to_highlight(NodeBitset& nodes);
