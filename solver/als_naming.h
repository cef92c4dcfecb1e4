// Naming of logics through their covers by almost locked and almost hidden sets: the cover search,
// the choice of the best cover, the Death Blossom test and the ALS naming stages that the rank
// stages call. All read g_class_stats and write g_class_name, g_class_method_id, als_pick and
// class_flags.
#pragma once

// Searches the ALS covers of the logic with the ALSs of the groups in mask (bit g: group g).
// Returns 1 when covers are available, 0 when the mask is 0, the ALS table is empty or a pick
// list overflowed.
int find_als_covers(int mask);
// Index of the best cover, -1 when none qualifies; fills the als_* fields of g_class_stats.
int best_als_cover();
// 1 when a cover is a Death Blossom (als_pick := that cover), else 0.
int death_blossom();
// Naming stages: 1 when named, 0 when not.
int class_rank1_als_nn();
int class_rank1_als_nn_pro();
int class_rank1_als_rcnb();
// A one-line description of ALS entry index into text (at most size bytes, NUL-terminated).
void describe_als(char* text, int size, int index);
