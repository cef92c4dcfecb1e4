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
// once the thread's processor clock (thread_cpu_ns) has passed deadline_ns, so that the caller
// evaluates a variant whose searches cost more than its evaluation (LINK_DROP_NO_LIMIT: never; a
// time already past: at the first look at the clock). The clock is looked at every
// LINK_DROP_CLOCK_NODES search nodes; the processor clock, a system call, is read only once the
// latest reading plus the steady clock's time since has reached the deadline. Gives every listed
// link that is not left out the link-row role, as the evaluation does.
int check_links_left_out(const i16* sets, int nsets, int check_flags, int key, u64 deadline_ns);

// Processor time of the calling thread in nanoseconds, a system call: the clock of the checks'
// deadlines, which time spent waiting for a processor does not move.
u64 thread_cpu_ns();
// Reads of it since the program started.
u64 thread_clock_reads();
// Checks that gave up on their deadline since the program started.
u64 link_checks_run_out();

constexpr int LINK_DROP_MAX_TRUTHS = 64;     // truths the check follows in one word
constexpr int LINK_DROP_CLOCK_NODES = 1024;  // search nodes between two looks at the clock
constexpr u64 LINK_DROP_NO_LIMIT = ~0ull;    // deadline_ns of a check that never gives up
// Evaluations of the whole logic that the checks of one needed-links reduction may spend beyond
// the evaluations they spare before one gives up (find_needed_links).
constexpr int LINK_DROP_START_CREDIT = 16;
