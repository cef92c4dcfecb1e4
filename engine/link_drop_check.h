// The test of the needed-links reduction decided without enumerating the perms.
//
// Leaving links out only adds perms, so a variant keeps the recorded result exactly when no perm
// of it breaks a required result (g_req_false / g_req_true): no recorded base elimination is true
// in a perm, no recorded assignment false in one, and no recorded link elimination is free of
// every true candidate of its links in one, and each recorded link elimination still lies in a
// link. Each of those questions is one search for a single perm with a candidate forced or a few
// candidates forbidden, which answers at once where the enumeration would list every perm. Where
// the perms are few and the searches meet dead ends deep down, the searches cost more than the
// enumeration: the check is bounded in time and leaves such a variant to the evaluation.
#pragma once

#include "engine/core_types.h"

constexpr int LINK_DROP_UNDECIDED = 0;   // the check does not apply: evaluate the variant
constexpr int LINK_DROP_SAME = 1;        // the variant keeps the recorded result
constexpr int LINK_DROP_CHANGED = 2;     // it breaks a required result or its counts differ

// Decides the variant that dlx_eval_assumption(path, sets, nsets, check_flags) would check
// against the required results recorded last, with key = nelims + 65536 x nassigns of that
// record. The list must be the recorded one with links left out: the same truths, no new link.
// UNDECIDED whenever the evaluation could end otherwise than with the verdict alone:
// assumptions, almost unique rectangles, virtual sets or strong links in use, a virtual set in the
// list, more than LINK_DROP_MAX_TRUTHS truths, or more perms than the evaluation may store; and
// once its searches have taken more than max_ns of the thread's processor time (read every
// LINK_DROP_CLOCK_NODES search nodes), so that the caller evaluates a variant whose searches
// cost more than its evaluation. Gives every listed link that is not left out the link-row role,
// as the evaluation does.
int check_links_left_out(const i16* sets, int nsets, int check_flags, int key, u64 max_ns);

// Processor time of the calling thread in nanoseconds: the measure of the check and of the
// evaluations it is weighed against, which time spent waiting for a processor does not inflate.
u64 thread_cpu_ns();

constexpr int LINK_DROP_MAX_TRUTHS = 64;     // truths the check follows in one word
constexpr int LINK_DROP_CLOCK_NODES = 1024;  // search nodes between two looks at the clock
constexpr u64 LINK_DROP_NO_LIMIT = ~0ull;    // max_ns of a check that never gives up
// Evaluations of the whole logic that the checks of one needed-links reduction may spend beyond
// the evaluations they spare before one gives up (find_needed_links).
constexpr int LINK_DROP_START_CREDIT = 16;
