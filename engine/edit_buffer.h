// The edit buffer of logic paths.
#pragma once

#include "engine/core_types.h"

extern int g_npaths;
extern int g_cur_path;
extern SetBitset* g_truth_bits;   // the current truths
extern SetBitset* g_link_bits;    // the current links
extern SetBitset g_work_truths;
extern SetBitset g_work_links;
extern SetBitset g_saved_truths;   // the other side of "Swap path/base"
extern SetBitset g_saved_links;

void reset_edit_buffer();
void new_path(int flag);
void append_working_as_path(int path, int keep);
void cleanup_edit_buffer();
// The cover group that path shows (0 when the path does not exist).
int path_shown_item(int path);

// Stores a path built from a truth list and a link list (16-bit set ids; links may be null).
// Returns 0 when stored, 1 or 2 when the duplicate check of options 1 or 2 refused it.
int add_path_from_lists(const i16* truths, const i16* links, int ntruths, int nlinks, int options);
// Per set id: 0x0001 the user's set mark, 0x8000 a link that takes part in the logic.
extern u16 g_set_flags[NSETS];

// Path slots of the buffer; at most MAX_PATH - 1 paths are held.
constexpr int MAX_PATH = 5000;
constexpr int PATH_ORDERED_MAX = 80;   // truths an ordered truth list keeps
constexpr int PATH_LIST_POOL = 2000;   // set ids of each list pool
constexpr int PATH_MASK_WORDS = 24;    // words of a candidate mask, bit c of word c / 32

// Path flags.
constexpr u32 PF_RERANK = 0x1000;          // rank to recompute (relink the logic)
constexpr u32 PF_ORDERED = 0x10000;        // ordered_truths is valid
constexpr u32 PF_SINGLES_STEP = 0x20000;
constexpr u32 PF_RANK_DONE = 0x40000;      // rank computed by the classifier
constexpr u32 PF_EVALUATED = 0x1000000;
constexpr u32 PF_NAMED = 0x80000000u;      // illegal logic, named by the evaluation

struct LogicPath {
  i16 ordered_truths[PATH_ORDERED_MAX];
  u32 cand_mask[PATH_MASK_WORDS];
  u32 flags;
  i32 link_list_pos;    // of the path's link list in g_link_lists
  i32 truth_list_pos;   // of its truth list in g_truth_lists
  i32 truth_bits_pos;
  i32 link_bits_pos;
  i16 ntruths;
  i16 nordered;
  i16 nlinks;
  i16 nset_stat;
  i16 nused_links;
  i16 ncands;
  i16 shown_item;       // logic item last shown for the path
  i16 target;
  i16 nelims;
  i16 nassigns;
  i32 nperms;
  i16 rank;             // links minus truths; 4096 not computed
  i16 search_kind;
  u32 class_flags;      // the classifier's flags; 0x200: fins found
  i32 order_key;
  i16 method_id;
};

extern LogicPath g_paths[MAX_PATH];
extern u32* g_cur_mask;                      // candidate mask of the current path
extern i16 g_truth_lists[PATH_LIST_POOL];    // truth lists of the paths at their positions
extern i16 g_link_lists[PATH_LIST_POOL];

// Makes the path the analysed one (its mask current, the set flags reduced to the user's marks);
// with option bit 0 also rebuilds its lists. Returns 1 in set-edit mode with bit 0, else 0.
int select_path_record(int path, int options);
// Copies the path's truths and flagged links into the working sets (edit modes); nothing with an
// empty buffer or a current index past the count.
void load_path_into_working(int path);
