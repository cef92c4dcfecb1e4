// The virtual set 324: the open candidates the user marked for it (state bit 0x20), rebuilt on
// every engine pass, which also hands the UR markers (state bit 0x10) to the AUR search. And the
// listing of the current logic's set ids.
#pragma once

#include "engine/core_types.h"

// Members the set record of the virtual set holds (its open-node list); marked candidates past
// them are left out with a warning.
constexpr int VSET_MAX_MEMBERS = 9;

extern int g_vset_count;   // members of virtual set 324

// Rebuilds set 324 from the marked open candidates (the first VSET_MAX_MEMBERS in candidate
// order) and runs find_aurs over the UR markers (the first AUR_MAX_MARKERS).
void build_v_set();
// Empties set 324 (its bits, counts, record and member list) and its evaluation statistics.
void clear_v_set();
// Lists into list (room for capacity ids) the set ids 0..325 of the current logic: the truths
// with flags bit 0, the links with bit 1. On the way a set without open members leaves both
// sides and a set that is both leaves the links ("GBS:clear\n"). Returns the number listed.
int GBS(i16* list, int capacity, int flags);
