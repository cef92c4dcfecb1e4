// Cover-set groups: choices of links that together hold every candidate of a logic's truths.
//
// A depth-first search with its own stack picks, for one still uncovered candidate, each link
// that holds it, and records every choice that covers all of g_perm_mask as a group: a bit mask
// over the positions of the searched list. PBC searches lists of up to 64 sets, PBC4 up to 128.
// GBc lists the groups of a path into the table for the cover-group view; find_cover_groups_by_size
// gives the classifier the fewest links that cover a logic, searching apart from the table.
#pragma once
#include "engine/core_types.h"

constexpr int MAX_COVER_SETS = 200;     // links a listing may search (longer lists are cut)
constexpr int NARROW_COVER_SETS = 64;   // sets PBC searches with 64-bit group masks
constexpr int WIDE_COVER_SETS = 128;    // sets PBC4 searches with 128-bit group masks
constexpr int MAX_COVER_GROUPS = 999;   // highest table index a search stores before it stops
constexpr int COVER_GROUP_ROOM = MAX_COVER_GROUPS + 2;  // 1000 groups and the fill group behind
constexpr int PBC_STEP_LIMIT = 1999999;     // pushes of one PBC run
constexpr int PBC4_STEP_LIMIT = 3999999;    // pushes of one PBC4 run
constexpr int NO_COVER_GROUP = 999;         // search result when no group was found
constexpr int COVER_GROUP_WORDS = 4;        // 256 bits: every position of a listed link

// Bit i of a group: position i of the list the search ran over. Searches use the low 64 or 128
// bits; only the fill group of a longer listing reaches the higher ones.
struct CoverGroupMask {
  u64 w[COVER_GROUP_WORDS];
};

extern i16 g_cover_sets[MAX_COVER_SETS];   // the links GBc listed, in link-list order
extern int g_ncover_sets;
extern CoverGroupMask g_cover_groups[COVER_GROUP_ROOM];
extern int g_ngroups;       // groups in the table (the fill group behind them is not counted)
extern int g_new_groups;    // groups stored by the last PBC / PBC4 run
extern int g_best_group;    // index of that run's group with the fewest sets
extern int g_groups_wide;   // 1 when the last listing searched 64 or more links
extern int g_cover_group;   // groups of the last listing; that index is the fill group ("All")

// Searches groups among the n sets of the list (set ids; an id outside 0..325 holds nothing) that
// cover g_perm_mask with at most max_sets sets, appending new groups behind the g_ngroups in the
// table (a mask already there is not stored again) until max_new are stored or index 999 is.
// Returns the size of the smallest group stored (NO_COVER_GROUP when none), -1 when g_stop was
// set or the step limit passed ("PBC over\n" style 1 / "PBC4:limit\n" style 4); groups stored
// before that stay. More than 64 (PBC) or 128 (PBC4) sets store nothing: "PBC > 64\n" style 3 /
// "PBC4 > 128\n" style 4, NO_COVER_GROUP. A negative n counts as 0.
int PBC(const i16* sets, int n, int max_sets, int max_new);
int PBC4(const i16* sets, int n, int max_sets, int max_new);

// Lists the cover groups of a held path into the table, sizes (sets beyond the truth count) lo to
// hi, or lo up to 2 stopping at the first size that adds groups when hi is negative. Option 0x1
// searches only the path's links flagged SETF_LINK_USED, 0x2 writes the fill group (every listed
// link) behind the groups. Returns g_ngroups; 0 for a path not held (the table is left alone).
// A search that ends with -1 returns at once without its groups and without a fill group.
int GBc(int path, int options, int lo, int hi);
// The classifier's count of the links that cover cands: the fewest truths + size, size from lo
// to hi, for which a group of the n listed sets exists; 0 when none (also when hi < lo or the path
// is outside the slots), -1 when a search was stopped or passed its limit. The table, its counts
// and g_best_group stay as they were; g_perm_mask := cands.
int find_cover_groups_by_size(int path, const NodeBitset& cands, const i16* sets, int n, int lo,
                              int hi);
// Flags the sets of group k (0..g_ngroups) SETF_LINK_USED and unflags the other listed links;
// any other k does nothing.
void select_cover_group(int k);
// Makes group k the current links of path: the current links are cleared and the group's sets
// become links, flagged and listed in order. With an empty table ("Using fill sets\n", style 4)
// only the listed links already flagged stay. Returns 1; a path outside the slots or a k outside
// 0..g_ngroups changes nothing.
int use_cover_group(int path, int k);
// The pending command of the cover-group view: with PENDING_APPLY_COVER_GROUP (or
// PENDING_APPLY_COVER_GROUPS over an empty table) group k becomes the path's links; with
// PENDING_APPLY_COVER_GROUPS every listed group and the fill group become the links of new paths
// that take path's truths, until the buffer is full. Nothing is applied for a path not held or a
// k outside 0..g_ngroups. Always returns the editor to set-edit mode; returns 1.
int apply_cover_groups(int path, int k);
