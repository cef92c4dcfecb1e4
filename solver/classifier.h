// The logic classifier: names a path's logic after the method table, and the marks it leaves for
// the drawing.
//
// classify_logic builds the statistics record g_class_stats of the logic (how its truths, links
// and eliminations hang together), computes its rank (smallest link cover minus truths), then
// walks a fixed order: special names, one-truth logics, single-candidate truths, one-digit logics,
// pairs, the rank-0/1/2 naming stages, and last a generic name that states the rank. The naming
// stages read g_class_stats and write g_class_name and g_class_method_id.
#pragma once

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

extern u8 g_class_marks[NCELLS];   // per cell (row * 9 + column) the ALS drawn there, 1-9, or 0
extern u8 g_class_sets[NSETS];     // per set the number of the ALS that uses it, 0 none

constexpr int CLASS_NAME_LEN = 100;   // a class name and its NUL
constexpr int CLASS_HIST = 16;        // entries of the histograms and size tables (values mod 16)
constexpr int CLASS_PLANES = 4;       // R, C, N, B (a virtual set counts as B)

// Class flags (g_class_stats.class_flags, stored in the path's class_flags).
constexpr u32 CLASS_FROM_REDUCED = 0x01;    // named by a reduced (rank-1 hint) stage
constexpr u32 CLASS_GROUPED = 0x02;         // ", grouped" was appended
constexpr u32 CLASS_USED_ALS = 0x04;        // a cell ALS of the chosen cover was used
constexpr u32 CLASS_USED_AHS = 0x08;        // an AHS of the chosen cover was used
constexpr u32 CLASS_STATS_BUILT = 0x40;
constexpr u32 CLASS_ONE_DIGIT = 0x2000;
constexpr u32 CLASS_UNCOVERED = 0x40000;    // a truth candidate lies in no link
constexpr u32 CLASS_OVERLAP = 0x20000000;   // truths share candidates

// Method ids the classifier itself gives.
constexpr int METHOD_POINTING = 8;
constexpr int METHOD_CLAIMING = 9;
constexpr int METHOD_NAKED_PAIR = 100;
constexpr int METHOD_HIDDEN_PAIR = 101;
constexpr int METHOD_3WAY_OVERLAP = 196;
constexpr int METHOD_4WAY_OVERLAP = 197;
constexpr int METHOD_RANK_REDUCED = 248;
constexpr int METHOD_CANNIBALIZED = 249;
constexpr int METHOD_UNCOVERED = 250;
constexpr int METHOD_RANK_N = 251;          // also "Overlap Truths"

constexpr int CLASS_LIST_MAX = NSETS;       // counted links a logic can hold (span_links)

// The statistics of the logic being classified, rebuilt by every classify_logic call.
struct ClassStats {
  const i16* truth_list;   // the path's lists
  const i16* link_list;
  int ntruths, nlinks;
  int nused_links;         // links the evaluation used
  int nset_stat;           // links holding a true candidate in every perm
  u8 set_role[NSETS];      // 0x01 truth, 0x02 counted link, 0x04 joins a truth to itself, 0x08 joins two truths
  NodeBitset truth_cands;  // every candidate of every truth
  NodeBitset multi_cands;  // truth candidates in two or more counted links
  u8 truths_in[CLASS_PLANES];
  u8 links_in[CLASS_PLANES];
  u8 truth_sizes[CLASS_HIST];   // truths with n open candidates (n clamped to 15)
  u8 truth_sizes_in[CLASS_PLANES][CLASS_HIST];
  u8 link_load[NSETS];          // truth candidates per counted link
  u8 link_loads[CLASS_HIST];    // counted links with load n (n clamped to 15)
  u8 link_loads_in[CLASS_PLANES][CLASS_HIST];
  u8 max_truth_size;
  u8 bivalue_cells;       // cell truths with 2 candidates
  u8 bilocal_truths;      // other truths with 2 candidates
  u16 row_mask, col_mask, digit_mask, box_mask;   // 9 bits each, of the truth candidates
  u8 nrows, ncols, ndigits, nboxes;
  u8 digit_cands[9];
  u8 one_house;           // nrows, ncols or nboxes is 1
  u8 overlaps;            // truth candidates met again in a later truth
  u8 cand_links[NCANDS];  // counted links per truth candidate
  u8 max_overlap;         // largest cand_links less 1
  i16 span_links[CLASS_LIST_MAX];   // the counted links in link-list order
  int nspan;
  u8 hist_L[CLASS_HIST], hist_R[CLASS_HIST], hist_Q[CLASS_HIST], hist_U[CLASS_HIST], hist_B[CLASS_HIST];
  u8 min_L, max_L;
  u8 min_elim_links, max_elim_links;   // counted links among an eliminated candidate's sets
  u16 elim_digits;
  int rank;               // -1 when no cover was found
  u8 no_min_cover;
  u8 truths_one_plane;
  u8 links_match_truths;  // some plane holds exactly ntruths counted links
  int truth0, truth1;
  u32 signature;
  u8 rank1_hint;
  u32 class_flags;
  i16 als_pick;           // ALS cover row an ALS name was taken from, -1 none

  // Owned by the naming stages; memo_flags and has_fins are cleared on every call, the ALS cover
  // fields keep their values until a stage chooses a cover.
  u32 memo_flags;
  u8 has_fins;
  u8 kraken_ok;
  int extra_links;
  char fish_sets_text[64];
  u8 shoot_lines, row_bands, col_stacks, sdq_result, locked_extra;
  int als_cover_mask;
  int als_form, als_kinds, als_count, als_nsets;
  u32 als_set_sizes;
};

extern ClassStats g_class_stats;
extern char g_class_name[CLASS_NAME_LEN];             // name of the logic classified last
extern int g_class_method_id;                         // its method id, 0 when none was chosen
extern u8 g_class_trace;                              // 1: the classifier logs its stages
extern char g_path_names[MAX_PATH][CLASS_NAME_LEN];   // class name of each path
extern NodeBitset g_method_colour;                    // fin candidates of the logic classified last
extern int g_wing_flags;                              // the wing test's flag word; the solver clears it per step

// Names the path's logic (evaluated just before): the name in g_class_name, and the method id,
// rank, class flags and flags 0x100000 / 0x40000 written into the path. Flags bit 0x1 (the
// drawing) clears the ALS marks, traces when the "Show Logic Classes" option is on and lets the
// marks be drawn. Returns 1 when the path was named, 0 when not (nothing eliminated or assigned,
// "Overlap Truths", a rank above max_rank, or no cover while the solver wants rank 0 only).
// A path outside the buffer's slots returns 0 and changes nothing.
int classify_logic(int path, int max_rank, int flags);

