// Evaluation of a logic: truths (exactly one candidate true) and links (at most one true) become
// an exact-cover problem whose solutions are the perms; the candidates false in every perm are
// eliminated, those true in every perm assigned.
//
//   rows:    truth  = its open candidates, covered exactly once (set 324: its multiplicity)
//            link   = its base candidates + one slack column, covered exactly once
//   columns: a base candidate (chosen = true), a link's slack (chosen = the link holds none)
//
// A solution without its slack columns is a perm, written into the perm ring from entry 0; the
// result builder reads the ring into the shared result below. Every evaluation rewrites all of
// it; after a failed one the lists and counts are empty and g_result_valid is 0, so a reader
// that checks the outcome never takes an older logic's eliminations for this one's.
#pragma once

#include "engine/core_types.h"

// ---- the shared result ----

// g_result_mark bits (one byte per candidate). Eliminated: mark & 3; assigned: mark & 4.
constexpr u8 MARK_LINK_ELIM = 0x01;   // a link candidate that is no base candidate, false in every perm
constexpr u8 MARK_ELIM = 0x03;        // a base candidate false in every perm, or a candidate assumed false
constexpr u8 MARK_ASSIGNED = 0x04;    // true in every perm
constexpr u8 MARK_ZONE = 0x08;        // (with 0x01) no longer open, but the links would eliminate it
constexpr u8 MARK_IN_LINK = 0x10;     // member of a link of the logic shown (mark mode)
constexpr u8 MARK_IN_TRUTH = 0x20;    // member of a truth of the logic shown (mark mode)

constexpr int ELIM_LIST_SIZE = 300;   // eliminations listed and counted; later ones are only marked
constexpr int ASSIGN_LIST_SIZE = 81;  // assignments listed and counted

extern u8 g_result_mark[NCANDS];
extern i16 g_elim_list[ELIM_LIST_SIZE];    // link eliminations first, then base ones, node order
extern int g_nelims;
extern i16 g_assign_list[ASSIGN_LIST_SIZE];
extern int g_nassigns;
extern int g_result_valid;   // 1 after a successful evaluation, 0 after a failed or stopped one
extern int g_nperms_found;   // perms stored by the last successful enumeration
extern NodeBitset g_perm_mask;        // base candidates: the open candidates of the truths taken
extern NodeBitset g_eval_bits;        // open candidates of the links taken
extern NodeBitset g_elim_base_bits;   // base candidates in no perm (also written by the perm expansion)
extern NodeBitset g_elim_link_bits;   // candidates eliminated through the links
extern NodeBitset g_result_union;     // union of the perms of the last expansion or evaluation
extern NodeBitset g_result_inter;     // their intersection
extern int g_eval_flags;   // 0x1 / 0x2: eliminations / assignments differ with the AUR perms counted in

// ---- per-set words ----

// g_set_role: roles of the last evaluation or analysis.
constexpr u8 SR_TRUTH = 0x01;      // a truth row
constexpr u8 SR_LINK = 0x02;       // a link
constexpr u8 SR_LINK_ROW = 0x08;   // a link row taken into the problem
constexpr u8 SR_TESTED = 0x10;     // tested by a reduction of the base and cover analysis
constexpr u8 SR_LEFT_OUT = 0x20;   // left out of a set-list evaluation
extern u8 g_set_role[NSETS];
extern u8 g_set_base_count[NSETS];   // base candidates per set (count_set_in_perms)

// g_set_flags bits written by count_set_in_perms.
constexpr u16 SETF_ONE_BASE = 0x1000;     // the set holds exactly one base candidate
constexpr u16 SETF_ALL_BASE = 0x2000;     // every open candidate of the set is a base candidate
constexpr u16 SETF_ALWAYS_TRUE = 0x4000;  // the link holds a true candidate in every perm

// Perm statistics of virtual set 324 (set_perm_cover_stats).
extern int g_vset_word;        // 0x1 every perm holds a member, 0x4 no perm holds all; 0 n/a
extern int g_vset_min_true;    // fewest members true in a perm (with 0x1)
extern int g_vset_min_false;   // fewest members false in a perm (with 0x4)

// ---- limits and results ----

constexpr int EVAL_PERM_LIMIT = 0x3ffffe;  // perms one evaluation may store: the ring less two
                                           // entries, so the generation never wraps onto itself
constexpr int VERY_BIG_PERMS = 89999;      // perms past which a "very big" evaluation stops
constexpr int AUR_SET_ASIDE_MAX = 1000;    // solutions kept aside for almost unique rectangles

// Results of the result builder and of dlx_eval_assumption / dlx_enum_perms.
constexpr int EV_HAS_ELIMS = 0x40000000;   // the result has eliminations
constexpr int EV_TOO_MANY = 0x20000000;    // a perm limit was passed
constexpr int EV_VIOLATED = 0x8000000;     // a required result was broken
constexpr int EV_NO_PERM = 0x4000000;      // the problem has no solution
constexpr int EV_EMPTY_LIST = 0x1000000;   // dlx_eval_assumption of an empty list
constexpr int EV_UNCOVERED = 0x8000;       // a base candidate lies in no listed link
constexpr int EV_BAD_ASSUMPTION = -1;      // an assumed-true candidate could not be forced

// dlx_eval_logic flags.
constexpr int EVF_STATS = 0x01;        // statistics; mark mode with "Show Elimination Zones"
constexpr int EVF_NO_VSET_STATS = 0x08;
constexpr int EVF_VERY_BIG = 0x20;     // stop past VERY_BIG_PERMS
// dlx_eval_assumption flags besides EVF_VERY_BIG.
constexpr int EVA_RECORD = 0x02;       // record the result as the required results
constexpr int EVA_CHECK = 0x04;        // check the perms against the required results
constexpr int EVA_COVERED = 0x10;      // first check that every base candidate lies in a link

constexpr int BUILD_COUNTS_ONLY = 3333;   // build_link_bitsets mode: counts, nothing written

extern int g_toobig_perms;   // perms counted when an evaluation stopped at VERY_BIG_PERMS, else 0
extern NodeBitset g_req_false;   // required results: must stay false in every perm
extern NodeBitset g_req_true;    //                   must stay true in every perm
extern int g_req_count;
extern int g_aur_nelims;     // result counts with the set-aside AUR solutions counted in
extern int g_aur_nassigns;

struct DlxMatrix;

// Evaluates path `path` of the buffer: its truth list and its links with set flag 0x8000.
// Returns 0 when evaluated (also for a path without truths: nothing is built), 1 when the stop
// word was set, NONE_FOUND when the logic is illegal, an assumption fails, a limit is passed, the
// sieve leaves fewer than two truths, or the model holds no logic (more than MAX_NODES open
// candidates). A path outside the slots gives NONE_FOUND and changes nothing. The path is marked
// evaluated on every outcome.
int dlx_eval_logic(int path, int flags);
// Evaluates the list sets[0..nsets-1] with the roles of g_set_role (0x20 left out, 0x01 truth,
// else 0x02 link) on behalf of path. Returns the result builder's word (EV_HAS_ELIMS or 0),
// EV_EMPTY_LIST, EV_UNCOVERED, EV_VIOLATED, EV_TOO_MANY (with EVF_VERY_BIG), the enumeration's code
// when stopped, or NONE_FOUND. Ids outside 0..325 are left out; nsets is clamped to 0..NSETS.
int dlx_eval_assumption(int path, const i16* sets, int nsets, int flags);
// Declares set `set` as a row with its candidates: kind 4 a truth row (every open candidate),
// kind 8 a link row (base candidates). Returns 1 after its message when a declaration fails or
// the build's capacities are reached, else 0.
int dlx_add_set_row(DlxMatrix* m, int set, int kind);
// Builds of the other exact-cover searches with dlx_add_set_row. dlx_begin_build starts one for a
// matrix of rows x cols (the capacities given to dlx_alloc): no row or column declared, a new
// build stamp, required results not checked. The ring, g_perm_mask and g_set_role are the caller's.
void dlx_begin_build(int rows, int cols);
// Gives set, a row of the current build, one column of no candidate (it may hold none true);
// a second call for the same set adds nothing. Returns 1 when it cannot be declared, else 0.
int dlx_add_slack_col(DlxMatrix* m, int set);
// out := the nodes of the candidate columns among a solution's chosen columns (1-based indices
// as dlx_solve_next gives them); slack and unknown columns are skipped.
void dlx_solution_nodes(NodeBitset& out, const int* stack, int len);
int dlx_build_rows();   // rows the current build declared
int dlx_build_cols();   // columns it declared
// Runs the built problem to exhaustion into the perm ring: 0 done (also when stopped),
// EV_BAD_ASSUMPTION, EV_NO_PERM, EV_VIOLATED or EV_TOO_MANY.
int dlx_enum_perms(DlxMatrix* m, int flags);
// Reads the result off the current generation of the ring: mode 0 the result and the path's
// fields, BUILD_COUNTS_ONLY only g_nelims / g_nassigns (nothing else written), any other mode
// also the zone marks of candidates no longer open. Returns EV_HAS_ELIMS or 0. A path outside the
// slots has no fields written.
int build_link_bitsets(int path, int mode);
// Per listed set (low 9 bits of each entry): base count, flags 0x1000 / 0x2000, and 0x4000 for a
// link (flag 0x8000) that holds a true candidate in every perm; returns the number of those.
int count_set_in_perms(const i16* sets, int n);
// Statistics of how the perms hold the members of `set` (g_vset_word ...); returns g_vset_word.
int set_perm_cover_stats(int set);
// bits := union of the nodes of those of the node's four sets that are link rows of the problem,
// minus the node. A node outside the numbering gives an empty bitset.
void link_peers_of_node(NodeBitset& bits, int node);
// The same for candidate (0..728), keeping the candidate's own node; out of range: empty.
void link_cover_of_candidate(NodeBitset& bits, int candidate);
