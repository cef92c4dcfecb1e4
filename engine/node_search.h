// Node and set searches: grow perms set by set from a start, always taking the set that makes the
// ring grow least, until the start is refuted (node search) or some candidate is fixed in every
// perm (set search). With them: the parameter block that steers them, the result fields they
// leave, the two "Marks" procedures, the retrace of a found logic and an all-candidates search.
// Everything runs on the worker thread.
#pragma once

#include "engine/chaos_params.h"
#include "engine/core_types.h"
#include "engine/search_trace.h"

extern double g_search_limit, g_search_total, g_search_start;   // the step solver's search time

// Search flags, above the low 16 bits that go to choose_next_set.
constexpr int SF_TRACE_BRANCHED = 0x20000;   // record the trace; node search ends when its perms
                                             // collapse to one after branching, set search goes on
                                             // past its first result
constexpr int SF_TRACE_EMPTY = 0x40000;      // record the trace; node search ends when no perm is left
constexpr int SF_NO_RESULT_LINE = 0x100000;  // node search writes no result line
constexpr int SF_KEEP_MARKS = 0x200000;      // leave g_marked_nodes as it is

// Numeric ends of the node search (no message).
constexpr int NS_SIZE_LIMIT = 2;
constexpr int NS_LENGTH_LIMIT = 4;
constexpr int NS_RUNNING_LIMIT = 5;

// Results of the last search; all stay until the next search.
extern char g_search_result[2];   // the last result character, "-" at first
extern int g_logic_len;           // step at which the search ended: the logic is g_logic_sets[0..g_logic_len]
extern int g_len_limit;           // running length limit of option 0x80000
extern int g_first_elim_step;     // steps at which the set search first saw an elimination,
extern int g_first_assign_step;   // an assignment; -1 before
extern int g_end_perms;           // perms left when a traced search ended early

// The find record in staging (with g_find_elims, g_find_assigns and g_find_sense of perm_ring.h).
extern int g_find_nres;           // result count: eliminations for sense 0, else assignments
extern int g_find_first_elim;     // node of the first eliminated candidate
extern int g_find_first_assign;   // node of the first assigned candidate
extern int g_find_nelims;
extern int g_find_nassigns;
extern int g_find_max;            // largest generation of the set search
extern int g_find_miss;           // 4 when the set search's first elimination misses cand1, else 0

// Trace results of trace_logic. Seeds past TRACE_MAX_SEEDS are not traced.
constexpr int TRACE_MAX_SEEDS = 64;   // seeds one trace tries: the bits of g_trace_ok_mask
extern int g_trace_best;              // seed of the best success, -2 before
extern int g_trace_last_ok;           // -2 before
extern u64 g_trace_ok_mask;           // bit i: seed i traced successfully
// Whether seed i (any int) traced successfully.
inline bool trace_seed_ok(int i) { return i >= 0 && i < TRACE_MAX_SEEDS && ((g_trace_ok_mask >> i) & 1); }

// Ring indices back to g_perm_start, perm counters 0, covered bitsets empty, g_set_used reduced
// to the empty-set flag: the state a search or listing starts from.
void reset_perm_search_state();

// Assumes node (0..g_inode-1) true (false with options 0x8000 and 0x10000 together) and adds
// truths until no perm is left. Returns 0 when the start is refuted, NS_SIZE_LIMIT,
// NS_LENGTH_LIMIT or NS_RUNNING_LIMIT, or a result character: '[' no set left to take (also when
// every set is taken and perms remain: nothing is proven then), '!' an expansion failed, 't' time
// limit, 'X' stop requested. mode 0 writes the result line, mode 3 does not. A node outside the
// numbering gives '[' without searching.
int node_search(int node, int mode, int flags);
// Starts from set (or the saved base pair, by logic mode) and adds truths until a candidate is
// false or true in every perm. Returns 0 (a result, or a traced search reached its end) or a
// result character: '+' length limit, '-' running length limit, ']' no set left, '!' expansion
// failed, '>' size limit, '*' time limit, 'X' stop, '$' nothing found or more than 20
// eliminations at once. A set outside 0..323 gives ']' without searching.
int set_search(int set, int flags);

// The "Marks" procedures: keep the candidate marks that shorten the search from cand1 (node) or
// from start_set (set). Return 1 when refused, else 0.
int marks_from_node();
int marks_from_set(int set);

// Rebuilds the perms of g_logic_sets[0..n-1] from the seeds of the loaded found logic and measures
// it by trace_mode. Returns 0 or the result character ('&' no seed traced; '!', '#', '@' for the
// builder's 33, 35, 64).
int trace_logic(int n);

// The shortest node search over every candidate: list receives its sets (room for NSETS),
// count_out their number. Returns the node, or -1 when no search succeeded.
int shortest_node_search(i16* list, int* count_out);
