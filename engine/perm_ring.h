// The perm ring and the per-set member lists that drive perm expansion.
//
// A perm is one consistent assignment of the truths taken so far: the NodeBitset of the nodes
// true in it. Covered nodes (members of the sets taken, and the seeds) that are not in a perm are
// false in it; other nodes are undecided. Each expansion takes one more set as a truth and turns
// every perm of the current generation into the perms that also satisfy it, written as the next
// generation:
//
//        g_perm_start             g_prev_gen_start   g_gen_start      g_perm_next
//   ring:     |  ...  older  ...  |  previous gen    |  current gen   |  free ... | last entry
//             ^-------------------------------------------------------------------- wraps here
//
// An index past the last entry goes on at g_perm_start, so a run uses the ring from g_perm_start
// to the end and then from g_perm_start again. The ring is static and only the entries written
// are ever touched, so it costs memory only where it is used.
#pragma once
#include "engine/core_types.h"

constexpr int PERM_RING_SIZE = 4194304;   // entries of the ring (160 MiB of NodeBitsets)
constexpr int APMAX = 3728270;            // most perms one expansion may make
constexpr int MAX_LOGIC_PERMS = 67890;    // most perms one generation of build_logic_perms may hold
constexpr int SET_MEMBER_MAX = 10;        // room of a member list; constraint sets have at most 9

// A set's open member nodes in node order, as (word index, bit mask) pairs into a NodeBitset.
struct SetMemberList {
  u32 word[SET_MEMBER_MAX];
  u32 mask[SET_MEMBER_MAX];
  u32 count;
};

// g_set_used flags.
constexpr u8 SU_EMPTY = 0x01;      // the set has no open member
constexpr u8 SU_EXPANDED = 0x02;   // expanded in the current build (the recheck: kept)
constexpr u8 SU_DROPPED = 0x04;    // dropped by the recheck
constexpr u8 SU_TAKEN = 0x10;      // taken by the current search, kept across builds
constexpr u8 SU_PREFERRED = 0x20;  // preferred by the set search (scores 1)

// Results of build_logic_perms.
constexpr int BUILD_NO_PERMS = 0;       // an expansion left no perm: the truths kill the seeds
constexpr int BUILD_DONE = 33;          // every truth expanded
constexpr int BUILD_TOO_MANY = 35;      // a generation above MAX_LOGIC_PERMS
constexpr int BUILD_FAILED = 64;        // an expansion failed
// Results of start_perms besides 0.
constexpr int START_RING_FULL = 33;     // the next write would reach the generation being read
constexpr int START_TIME_LIMIT = 42;    // the retrace time limit passed
constexpr int START_STOPPED = 90;       // stop requested

extern NodeBitset g_perms[PERM_RING_SIZE];
extern int g_perm_next;        // where the next perm is written
extern int g_perm_start;       // the wrap target
extern int g_gen_start;        // first perm of the current generation
extern int g_prev_gen_start;   // first perm of the generation the last expansion read

extern NodeBitset g_covered;          // nodes of every set expanded so far, and the seeds
extern NodeBitset g_covered_once;     // covered nodes in exactly one expanded set
extern NodeBitset g_covered_twice;    // in at least two
extern NodeBitset g_covered_thrice;   // in at least three

extern int g_new_perms;     // perms made by the last expansion
extern int g_peak_perms;    // largest g_new_perms since the build or search began
extern int g_false_count;   // nodes of g_elim_base_bits
extern int g_true_count;    // nodes of g_result_inter
extern int g_perm_status;   // progress value of the searches, shown with the status texts

extern SetMemberList g_set_members[NSETS];
extern u8 g_set_used[NSETS];
extern int g_nonempty_sets;   // set ids 0..325 with an open member
extern int g_no_members;      // 1 when the sets 0..323 have no open member at all
extern NodeBitset g_marked_nodes;   // nodes whose candidate carries the mark bit 0x40

// The logic being built, searched or traced: one entry per set id at most.
extern i16 g_logic_sets[NSETS];
extern i16 g_truth_order[NSETS];   // truths in the order build_logic_perms expanded them
extern int g_truth_order_len;
extern i32 g_gen_last[NSETS];           // per expanded truth: last perm of the generation it made
extern i32 g_gen_count[NSETS];          // its number of perms
extern NodeBitset g_gen_covered[NSETS]; // g_covered right after it was expanded

// Seeds and results of the logic found last: eliminations are assumed true as seeds, assignments
// assumed false. g_find_sense: 0 eliminations, 1 assignments, 2 both.
extern NodeBitset g_find_elims;
extern NodeBitset g_find_assigns;
extern int g_find_sense;
extern NodeBitset g_subset_exclude;   // nodes start_perms leaves out of the set it expands

// Ring indices. ring_advance gives i + 1, or g_perm_start after the last entry.
inline int ring_advance(int i) { return i == PERM_RING_SIZE - 1 ? g_perm_start : i + 1; }
// The index n entries after i in ring order (n >= 0).
int ring_index_after(int i, int n);
// Entries from `from` up to, not including, `to` in ring order.
int ring_span(int from, int to);
// Perms in the current generation (g_gen_start up to g_perm_next).
int current_generation_size();

// Set counts, empty flags and member lists from g_set_bits; a list is built only for a set whose
// members fit its SET_MEMBER_MAX entries (a larger virtual set gets an empty list). Called on
// every engine pass.
void rebuild_set_members();

// The set (0..323) the node and set searches expand next: the one that makes the ring grow least.
// mask: g_set_used bits that exclude a set; flags bits 0-1 choice mode, bit 2 weight sets with
// marked nodes by 5. Returns -1 when no set qualifies.
int choose_next_set(int mask, int flags);
// The truth of g_logic_sets[0..n-1] that build_logic_perms expands next, -1 when none; n is
// clamped to 0..NSETS.
int choose_next_truth(int mask, int n, int mode);

// Expands the current generation by set s (0..323; any other id returns 0 and changes nothing).
// Returns 1 when the expansion failed: the generation it would read was empty ("(zero perms)\n"),
// it passed APMAX ("APMAX\nn"), or the next write would reach the generation being read
// ("PERM_RING_SIZE\n"); all logged in style 3.
int expand_perms(int s);
// Expands the current generation by the node set nodes minus g_subset_exclude, keeping only the
// nodes of mask in every new perm. Returns 0, START_RING_FULL ("PERM_RING_SIZE\n" in style 3),
// START_TIME_LIMIT or START_STOPPED.
int start_perms(const NodeBitset& nodes, const NodeBitset& mask);
// Rebuilds the perms of the truths g_logic_sets[0..n-1] from the seeds (k picks the seed when one
// is traced). Returns BUILD_DONE, BUILD_NO_PERMS, BUILD_TOO_MANY or BUILD_FAILED. Every build
// sets g_trace_last_ok to -2: only the caller knows whether the ring now holds a usable trace.
int build_logic_perms(int n, int k);

// Ring steps the searches share.
void clear_next_perm(int advance);
void add_seed_perm(int node, int in_perm);
void collect_marked_nodes();
// g_elim_base_bits := g_covered minus g_result_union; recounts g_false_count and g_true_count;
// returns g_true_count when g_find_sense is not 0, else g_false_count; with check 1 it returns 0
// unless that count equals g_find_nres.
int count_fixed_nodes(int check);
// 1 when some perm of the generation of truth g_truth_order[i - 1], restricted to the nodes
// covered both then and now, equals some perm of the current generation restricted the same way.
// i outside 1..g_truth_order_len gives 0, and so does a stop request during the comparison (the
// caller tests g_stop next).
int generation_matches(int i);
// Writes the current generation into the grid after an undo checkpoint: a covered node true in
// every perm is placed, one in no perm eliminated, one in some perms left an open candidate; an
// uncovered node is left as it is. An empty generation eliminates every covered node.
void apply_perms_to_states();
