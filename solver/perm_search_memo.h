// What a perm-counting search of one target keeps for the search of the same target at the next
// size. A search of size S and one of size S+1 scan and push the same levels in the same order
// down to level S-1, the last level of the smaller one, where the larger one also pushes. So the
// smaller search keeps, for each level it reached at its last level (a frontier level) whose
// scan saw a set with compatible pairs, the sets of its path, the listed sets whose pairs that
// scan took (the larger search would skip the others there again) and the expansions that the
// levels above counted since the frontier level kept before it. The larger search then
// pushes only those paths again, one after the other (each from where it parts from the one
// before), and scans only their last levels and the new levels below them. A level whose scan
// saw no set with pairs changes nothing for the larger search and is not kept.
//
// A frontier record, in ints:
//   length | expansions before | depth | shared | list length | path after the shared part... |
//   the level's kept sets...
// where `shared` counts the leading sets of the path that equal those of the record before it.
// The records of one size fill one of two pools, the sizes taking turns. A full pool only means
// that the next size searches that target in full.
#pragma once
#include "engine/core_types.h"

// Ints of one pool of frontier records (16 MiB); there are two.
constexpr int PERM_MEMO_POOL = 1 << 22;

enum { MEMO_LENGTH, MEMO_EXPANSIONS, MEMO_DEPTH, MEMO_SHARED, MEMO_NLIST, MEMO_HEAD };

// A search of `size` for node `start` begins. Returns the first frontier record kept by the
// search of size-1 for the same target, node layer and parameters, and their number in *count
// (nullptr and 0 when there is none); each record's length leads to the next.
const i32* perm_memo_begin(int start, int size, int* count);
// Keeps a record of `length` ints; returns where to write it, nullptr when the pool is full (the
// search's records are then dropped).
i32* perm_memo_add(int length);
// Shortens the record added last to `length` ints.
void perm_memo_shrink_last(int length);
// Drops the record added last (its level pushed nothing at the last level).
void perm_memo_drop_last();
// The search ran to its end (no report limit, stop or full store cut it short): its records
// serve the next size.
void perm_memo_complete(int start);
