// The perm-counting path search: assumes a target true and grows, set by set, every consistent
// way of choosing one true candidate per set so far (the perms), branching while their number
// stays under a small limit. A set left with no candidate compatible with any perm proves the
// target false; the sets are then evaluated as a logic without the assumption, and everything
// all its perms agree on is reported. Sets come from the per-node set lists (paths_build_nodes).
#pragma once
#include "engine/core_types.h"

// Perms of the search store, all levels together ("max perms!\n" when full).
constexpr int PATHS_MAX_PERMS = 0x40000;
// Entries of the verification ring, and the most perms one of its levels may hold; a larger
// level makes the report fall back to the target alone.
constexpr int PATHS_VERIFY_RING = 0x40000;
constexpr int PATHS_VERIFY_LEVEL_MAX = 0x3fffc;
// Compatible (perm, member) pairs one set may form; a set with more is never taken, whatever
// the perm limit.
constexpr int PATHS_MAX_BRANCH = 4096;
// Sets listed for one level; later ones are not listed.
constexpr int PATHS_LEVEL_SETS = 199;

// Parameters, set by the solver and the schedule before a search.
extern int g_paths_perm_max;     // perm limit of every level at the start (2)
extern int g_paths_perm_min;     // adapting lowers a limit only to counts at least this (1)
extern int g_paths_link_width;   // most compatible members of one set; 0 means 2, at most perm max
extern int g_paths_forward;      // new true nodes that feed the next set list; 0 means 1
extern int g_paths_all_sets;     // a listed set need not hold a newly eliminated node
extern int g_paths_perm_adapt;   // a set of fewer perms lowers its level's limit (levels above 0)
extern int g_paths_prefer_few;   // a list of more than 4 keeps the sets of few compatible pairs
extern int g_paths_perm_whip;    // true_nodes grows by the new true nodes, not by whole sets
extern int g_paths_second_pass;  // a level whose list is used up tries its parent's list once

// Perms of the logic of the last report (or the count reached when its evaluation overflowed).
extern int g_paths_perm_count;

// Paths of exactly `size` sets for the target = the candidate of `start`, as paths_search_c,
// reporting with the lists filled. Returns g_paths_found_size, or 0 after "max perms!". A start
// outside the node layer or a size outside 1..PATHS_MAX_LEVELS returns 0 at once.
int paths_search_perms(int start, int size, int max_found);
