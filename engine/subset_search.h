// Reduction of a found logic to the truths it needs. After trace_logic has rebuilt a found logic's
// perms from one seed, the reduction walks the traced truths backwards from the last one and keeps
// a truth only when some perm still alive before it was expanded agrees with a perm of the kept
// truths; it then rebuilds the perms of the kept list from scratch to confirm that the list alone
// proves the result, and with "Do Recheck" tries the left-out truths one by one. Worker thread.
//
//   ring: | trace generations (0 .. end of trace) | reduction run: g_perm_start .. wraps here |
//
// The reduction starts its own run behind the trace, so the generations it compares against stay
// intact; the confirmation and the recheck restart at that run's start.
#pragma once

#include "engine/core_types.h"

constexpr int SUBSET_LIST_MAX = 200;          // sets of a reduced list (a found logic holds at most 199)
constexpr int SUBSET_STEP_PERMS = 3500000;    // most perms one reduction step may make
constexpr int SUBSET_PROGRESS_MS = 1500;      // the reduction shows its progress after this long

// Result of a reduction that built and reported its list.
constexpr int SUBSET_REPORTED = ' ';

extern i16 g_subset_list[SUBSET_LIST_MAX];   // the reduced list being built, last traced truth first
extern int g_subset_len;
extern i16 g_reduced_sets[SUBSET_LIST_MAX];  // the list as last reported
extern int g_reduced_len;
extern int g_subset_step_perms;              // perms of the last reduction step, for the report

// Reduces the found logic of n sets in g_logic_sets traced from seed. Returns SUBSET_REPORTED
// when a reduced list was built and reported (also when it no longer proves the result: then it
// is reported in style 3), else a result character: '<' the trace of that seed failed, '&' the
// perms of the reduced list were not built, ']' the recheck failed, '*' retrace time limit, '+'
// retrace length limit, '!' a step made more than SUBSET_STEP_PERMS perms or the ring has no room
// behind the trace, '>' a step made more than retrace_kperms x 1000 perms, 'X' or 'Z' stop.
int search_set_subsets(int n, int seed);

// Builds the perms of the n sets of list (n clamped to 0..SUBSET_LIST_MAX) from one empty perm at
// g_perm_start. Returns 0 when every set was taken with perms left, -1 when an expansion failed,
// -2 when no perm is left or no set could be picked.
int perms_for_set_list(const i16* list, int n);

// Extends g_subset_list by the left-out traced truths the result needs. Returns 0, '&' when a
// build failed, 'X' on stop.
int recheck_logic();

// Progress of the reduction in the status texts: g_perm_status := value, the "Subpaths" counter
// := the reduced list's length and the "Searchs" counter := g_new_perms, then the GUI is asked to
// show the values.
void publish_perm_status(int value);
