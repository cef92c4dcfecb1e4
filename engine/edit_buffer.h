// The edit buffer of logic paths. A path is one logic: truths and links over the 326 set ids,
// the candidates chosen for it, and what evaluation and classifier learned about it. All editing
// goes through g_truth_bits / g_link_bits, which point at the current path's pair in
// g_path_bits or at the working sets.
#pragma once

#include "engine/core_types.h"

constexpr int MAX_PATH = 5000;              // slots of g_paths; slot MAX_PATH - 1 is never filled
constexpr int MAX_PATHS_HELD = MAX_PATH - 1;
constexpr int MAX_ORDERED = 80;             // truths kept in the order they were chosen
constexpr int CAND_MASK_WORDS = 24;         // 768 bits over the 729 candidates
constexpr int PATH_PAIR_BYTES = 84;         // per slot in g_path_bits: truth bitset, link bitset
constexpr int SET_BITSET_BYTES = 42;
constexpr int LIST_POOL = 2000;             // entries of each set-list pool
constexpr int MAX_SET_LIST = 200;           // truths or links a rebuilt list holds
constexpr int PATH_LIST_POS = 200;          // list position of every stored path
constexpr int PANEL_LIST_POS = 1000;        // list position of the logic panel's temporary lists
constexpr int RANK_UNKNOWN = 4096;

// Path flags.
constexpr u32 PATH_KEY_VALID = 0x200;
constexpr u32 PATH_SOLUTION_STEP = 0x800;
constexpr u32 PATH_KIND_BITS = 0x7000;
constexpr u32 PATH_ORDERED = 0x10000;        // ordered_truths is valid
constexpr u32 PATH_SINGLES_STEP = 0x20000;
constexpr u32 PATH_RANK_COMPUTED = 0x40000;
constexpr u32 PATH_KEPT_BITS = 0x90000;      // what an analysis reset keeps
constexpr u32 PATH_CLASSIFIED = 0x100000;
constexpr u32 PATH_BAD_ASSUMPTION = 0x200000;
constexpr u32 PATH_STORED = 0x400000;
constexpr u32 PATH_EVALUATED = 0x1000000;
constexpr u32 PATH_LIMITED = 0x20000000;
constexpr u32 PATH_HAS_ELIMS = 0x40000000;
constexpr u32 PATH_ILLEGAL = 0x80000000u;

// g_set_flags bits owned here.
constexpr u16 SETF_USER_MARK = 0x0001;
constexpr u16 SETF_LINK_USED = 0x8000;

struct LogicPath {
  i16 ordered_truths[MAX_ORDERED];   // valid while flags has PATH_ORDERED
  u32 cand_mask[CAND_MASK_WORDS];    // bit c of word c / 32 for candidate c
  u32 flags;
  i32 link_list_pos;                 // in g_link_lists
  i32 truth_list_pos;                // in g_truth_lists
  i32 truth_bits_pos;                // byte position in g_path_bits: slot * 84
  i32 link_bits_pos;                 // truth_bits_pos + 42
  i16 ntruths;
  i16 nordered;
  i16 nlinks;
  i16 nset_stat;
  i16 nused_links;
  i16 ncands;
  i16 shown_item;
  i16 target;                        // candidate a search found the path for
  i16 nelims;
  i16 nassigns;
  i32 nperms;
  i16 rank;                          // links minus truths; RANK_UNKNOWN when not computed
  i16 search_kind;
  u32 class_flags;
  i32 order_key;
  i16 method_id;
};

extern LogicPath g_paths[MAX_PATH];
extern int g_npaths;
extern int g_cur_path;
extern u32* g_cur_mask;             // cand_mask of the current path
extern SetBitset* g_truth_bits;     // the current truths
extern SetBitset* g_link_bits;      // the current links
extern SetBitset g_work_truths;
extern SetBitset g_work_links;
extern SetBitset g_saved_truths;    // the other side of "Swap path/base"
extern SetBitset g_saved_links;
extern SetBitset g_path_bits[MAX_PATH * 2];   // per slot: truths, links (84 bytes)
extern int g_path_bits_fill;        // byte position just past the last pair written
extern i16 g_truth_lists[LIST_POOL];
extern i16 g_link_lists[LIST_POOL];
extern u64 g_path_signature[MAX_PATH];
extern u16 g_set_flags[NSETS];

// Set bitset helpers; ids outside 0..325 are never set and test false.
inline bool set_bit_test(const SetBitset& b, int s) {
  return s >= 0 && s < NSETS && (b.w[s >> 4] >> (s & 15) & 1);
}
inline void set_bit_set(SetBitset& b, int s) {
  if (s >= 0 && s < NSETS) b.w[s >> 4] |= (u16)(1u << (s & 15));
}
inline void set_bit_clear(SetBitset& b, int s) {
  if (s >= 0 && s < NSETS) b.w[s >> 4] &= (u16)~(1u << (s & 15));
}
void set_bits_clear(SetBitset& b);
bool set_bits_empty(const SetBitset& b);
int set_bits_count(const SetBitset& b);

// The pair of a slot (0..MAX_PATH-1; callers keep to that range).
inline SetBitset* path_truths(int path) { return &g_path_bits[path * 2]; }
inline SetBitset* path_links(int path) { return &g_path_bits[path * 2 + 1]; }
// The path's rebuilt lists (ntruths / nlinks entries).
i16* path_truth_list(int path);
i16* path_link_list(int path);

// Appends a path and makes it current. It starts clean: nothing of what the slot's last path
// held (truth order, flags, analysis, names) carries over but its sets, counts and candidates,
// which clear non-zero empties too. Returns 0 (nothing changes) when MAX_PATHS_HELD paths are
// held, else 1.
int new_path(int clear);
// store 0: marks path (when it exists) for a new rank. store non-zero: stores the working sets
// and the grid's path marks (state bit 0x80) as a new path. Returns 1, or 0 when the buffer is full.
int append_working_as_path(int path, int store);
// Builds a path from truth and link lists (16-bit set ids; links may be null; ids outside
// 0..325 are skipped). Options: 0x10000 keeps the first 80 truths in order and the entry after
// the truths as target; 1 or 2 refuses a path whose truths equal (1) or contain (2) an earlier
// path's; the other bits go into the flags. Returns 0 stored, 1 or 2 refused, -1 buffer full.
int add_path_from_lists(const i16* truths, const i16* links, int ntruths, int nlinks, u32 options);
// Makes path the analysed one (see edit_buffer.cpp); path outside the slots does nothing.
int select_path_record(int path, int options);
// Rebuilds the path's lists from its bitsets (ascending ids; descending with 0x10000000) and
// ORs the low 16 bits of options into the flags of every listed link.
void GBg(int path, int options);
// Loads the path's listed truths and its listed links in use (flag 0x8000) into the working
// sets, then points the current pointers back at the path. Nothing for a path not held.
void load_path_into_working(int path);
// Copies the path's own truth and link bitsets into the working sets, which a puzzle's settings
// store. Nothing for a path outside the slots.
void working_sets_from_path(int path);
// Exchanges the current sets with the saved base pair; an empty buffer first counts one path.
void swap_path_base();
// Current pointers at the working sets, both emptied; result marks and their counts, path marks
// (state bit 0x80) and user set marks cleared.
void reset_working_sets();
// After a checkpoint: as reset_working_sets, and the current path's sets and candidates emptied
// (edited non-zero asks for a rebuild).
void reset_current_path(int edited);
// Keeps only the current path, moved to slot 0; nothing with one path or fewer.
void cleanup_edit_buffer();
// Empties the buffer and every set flag.
void reset_edit_buffer();
// 0 when exactly one path is held and it has no truths, else 1.
int edit_buffer_nonempty();
// Open candidates with an elimination mark become 0, with an assignment mark 1.
void apply_result_marks();
// Loads the current pair from lists; with mask non-zero only the links whose set flags share a
// bit with it. Returns the number of links set.
int load_sets_from_lists(const i16* truths, int ntruths, const i16* links, int nlinks, int mask);
// Set 324 becomes a truth (and leaves the links) when the virtual sets are on and it has
// candidates; otherwise it leaves the truths.
void apply_vset_rule(SetBitset& truths, SetBitset& links);
// The cover group that path shows (0 when the path does not exist).
int path_shown_item(int path);

