/*
 * Keeps up to 4999 logic paths in fixed slots, each a record in g_paths with a pair of bitsets in
 * g_path_bits, and moves sets between those slots, the working sets and the saved pair. The
 * bitsets hold a path's sets; the id lists are rebuilt from them by GBg or select_path_record, in
 * a place the stored paths share. Editing goes through g_truth_bits and g_link_bits, so a function
 * that calls point_at_pair also changes what later edits touch. A new path is built in slot
 * g_npaths and counts as held only once g_npaths is raised.
 */
#include "engine/edit_buffer.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "render/logic_drawing.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

LogicPath g_paths[MAX_PATH];
int g_npaths;
int g_cur_path;
u32* g_cur_mask = g_paths[0].cand_mask;
SetBitset g_work_truths;
SetBitset g_work_links;
SetBitset g_saved_truths;
SetBitset g_saved_links;
SetBitset* g_truth_bits = &g_work_truths;
SetBitset* g_link_bits = &g_work_links;
SetBitset g_path_bits[MAX_PATH * 2];
int g_path_bits_fill;
// Stored paths share position 200, so rebuilding one path's lists overwrites another's: the
// entries there belong to the path rebuilt last, whatever counts the other records carry.
i16 g_truth_lists[LIST_POOL];
i16 g_link_lists[LIST_POOL];
// The truth_signature that add_path_from_lists stored for a slot; find_duplicate compares it
// before reading whole bitsets.
u64 g_path_signature[MAX_PATH];
u16 g_set_flags[NSETS];

void set_bits_clear(SetBitset& b) { memset(&b, 0, sizeof b); }

bool set_bits_empty(const SetBitset& b) {
  for (int i = 0; i < SET_WORDS; i++)
    if (b.w[i]) return false;
  return true;
}

int set_bits_count(const SetBitset& b) {
  int n = 0;
  for (int i = 0; i < SET_WORDS; i++) n += popcount(b.w[i]);
  return n;
}

// A list position from a record, kept inside the pool with room for every set id.
static int list_position(i32 pos) { return (pos < 0 || pos > LIST_POOL - NSETS) ? PATH_LIST_POS : pos; }

// With 326 set ids the last accepted position is 2000 - 326 = 1674; a larger or negative one falls
// back to 200. Even a list of every set therefore ends inside the pool.
i16* path_truth_list(int path) { return g_truth_lists + list_position(g_paths[path].truth_list_pos); }
i16* path_link_list(int path) { return g_link_lists + list_position(g_paths[path].link_list_pos); }

// Slot 3, for example, gets its truths at byte 252 and its links at 294, and the fill mark moves
// to 336. The mark follows the slot set up last, not the highest one in use.
static void set_positions(int slot) {
  LogicPath& p = g_paths[slot];
  p.truth_bits_pos = slot * PATH_PAIR_BYTES;
  p.link_bits_pos = slot * PATH_PAIR_BYTES + SET_BITSET_BYTES;
  g_path_bits_fill = slot * PATH_PAIR_BYTES + PATH_PAIR_BYTES;
}

// From here on, edits through the current pointers land in this slot's stored pair. g_cur_path and
// g_cur_mask are not touched, so a caller that switches paths sets them itself.
static void point_at_pair(int slot) {
  g_truth_bits = path_truths(slot);
  g_link_bits = path_links(slot);
}

static void clear_user_marks() {
  for (int s = 0; s < NSETS; s++) g_set_flags[s] &= (u16)~SETF_USER_MARK;
}

// Reports the limit of the buffer when the count reaches it.
static void report_full() {
  log_message("MAX_PATHa\n", 3);
  g_stop = 1;
}

// When the rule is off the set leaves the truths, but a link bit it may have stays as it was.
void apply_vset_rule(SetBitset& truths, SetBitset& links) {
  bool on = (g_vset_mode & 0x0F) && g_vset_count && (g_logic_mode & LM_VIRTUAL_SETS) && g_set_count[VSET_MARKED] > 0;
  if (on) {
    set_bit_set(truths, VSET_MARKED);
    set_bit_clear(links, VSET_MARKED);
  } else {
    set_bit_clear(truths, VSET_MARKED);
  }
}

// The path index, the mask pointer and the set pointers all end up on the new slot. JOB_EDITED
// replaces whatever job was set before instead of joining it.
int new_path(int clear) {
  if (g_npaths >= MAX_PATHS_HELD) return 0;
  int slot = g_npaths;
  g_cur_path = slot;
  g_npaths++;
  LogicPath& p = g_paths[slot];
  g_cur_mask = p.cand_mask;
  // Nothing the slot's last path learned carries over (its truth order above all, which the
  // logic diagram would draw as this path's rows); the candidate mask, the list positions and,
  // without clear, the set pair and its counts stay.
  const LogicPath last = p;
  memset(&p, 0, sizeof p);
  memcpy(p.cand_mask, last.cand_mask, sizeof p.cand_mask);
  p.truth_list_pos = last.truth_list_pos;
  p.link_list_pos = last.link_list_pos;
  p.ntruths = last.ntruths;
  p.nlinks = last.nlinks;
  p.target = -1;
  set_positions(slot);
  point_at_pair(slot);
  if (clear) {
    p.ntruths = p.nlinks = 0;
    set_bits_clear(*g_truth_bits);
    set_bits_clear(*g_link_bits);
    memset(p.cand_mask, 0, sizeof p.cand_mask);
    if (g_solver_open && slot < 100) clear_path_text(slot);
  }
  clear_user_marks();
  g_job = JOB_EDITED;
  return 1;
}

// A fresh record in slot g_npaths with its pair cleared; the caller fills and counts it.
static LogicPath& start_new_record() {
  // g_npaths is not raised here, so a caller may still give the record up without undoing
  // anything.
  int slot = g_npaths;
  LogicPath& p = g_paths[slot];
  memset(&p, 0, sizeof p);
  set_positions(slot);
  p.truth_list_pos = p.link_list_pos = PATH_LIST_POS;
  p.target = -1;
  set_bits_clear(*path_truths(slot));
  set_bits_clear(*path_links(slot));
  return p;
}

int append_working_as_path(int path, int store) {
  if (!store) {
    if (path >= 0 && path < MAX_PATH) g_paths[path].rank = RANK_UNKNOWN;
    return 1;
  }
  if (g_npaths >= MAX_PATHS_HELD) {
    report_full();
    return 0;
  }
  int slot = g_npaths;
  LogicPath& p = start_new_record();
  p.flags = PATH_STORED;
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] & CAN_IN_PATH) p.cand_mask[can >> 5] |= 1u << (can & 31);
  g_npaths++;
  *path_truths(slot) = g_work_truths;
  *path_links(slot) = g_work_links;
  // The pair must be copied before this call, which applies the virtual set rule to it, fills
  // lists and counts from it and marks the listed links as in use. It also leaves the current
  // pointers on this slot, while g_cur_path keeps its value.
  GBg(slot, SETF_LINK_USED);
  p.rank = RANK_UNKNOWN;
  // The last path that fits is stored and still returns 1, but it already raises g_stop.
  if (g_npaths == MAX_PATHS_HELD) report_full();
  return 1;
}

// 63 bits that a set contained in another never has outside the other's: bit i for a non-zero
// word i, bits 21+i and 42+i for the word shifted against its predecessor by 8 and by 12 bits.
static u64 truth_signature(const SetBitset& t) {
  // Looking at the words in three alignments tells apart sets that share a word. Set 20 is bit 4
  // of word 1 and gives bits 1, 22 and 43; set 30, bit 14 of the same word, gives bits 1, 23 and
  // 44. Adding a set can only add bits, and the containment test rests on that.
  u64 sig = 0;
  u32 prev = 0;
  for (int i = 0; i < SET_WORDS; i++) {
    u32 w = t.w[i];
    if (w) sig |= 1ull << i;
    if (((w << 8) | (prev >> 8)) & 0xFFFF) sig |= 1ull << (21 + i);
    if (((w << 4) | (prev >> 12)) & 0xFFFF) sig |= 1ull << (42 + i);
    prev = w;
  }
  return sig;
}

// 1: an earlier path has the same truths; 2: an earlier path's truths are contained in these.
static int find_duplicate(const SetBitset& truths, int ntruths, u64 sig) {
  // The newest path is tried first and the first hit decides, so the answer can be 2 even when an
  // older path has exactly the same truths.
  for (int k = g_npaths - 1; k >= 0; k--) {
    const LogicPath& q = g_paths[k];
    const SetBitset& other = *path_truths(k);
    // Different sets can share a signature, so a match only earns the full comparison.
    if (q.ntruths == ntruths && g_path_signature[k] == sig) {
      if (memcmp(&other, &truths, sizeof truths) == 0) return 1;
    } else if (q.ntruths < ntruths && (g_path_signature[k] & ~sig) == 0) {
      // The signature can only rule containment out; the words settle it. A path without truths is
      // contained in any longer one.
      bool inside = true;
      for (int i = 0; i < SET_WORDS && inside; i++) inside = (other.w[i] & ~truths.w[i]) == 0;
      if (inside) return 2;
    }
  }
  return 0;
}

// With PATH_ORDERED the truths array needs one entry more than ntruths, because the target is read
// from behind the list. Counts and rank come from the list lengths: 9 links over 8 truths give
// rank 1.
int add_path_from_lists(const i16* truths, const i16* links, int ntruths, int nlinks, u32 options) {
  if (g_npaths >= MAX_PATHS_HELD) {
    report_full();
    return -1;
  }
  if (ntruths < 0 || !truths) ntruths = 0;
  if (nlinks < 0 || !links) nlinks = 0;
  int slot = g_npaths;
  LogicPath& p = start_new_record();
  SetBitset& tb = *path_truths(slot);
  SetBitset& lb = *path_links(slot);
  // Links go in first, so that a set named in both lists ends as a truth only.
  for (int i = 0; i < nlinks; i++) set_bit_set(lb, links[i]);
  for (int i = 0; i < ntruths; i++) {
    set_bit_set(tb, truths[i]);
    set_bit_clear(lb, truths[i]);
  }
  p.ntruths = (i16)ntruths;
  if (options & PATH_ORDERED) {
    int n = ntruths < MAX_ORDERED ? ntruths : MAX_ORDERED;
    for (int i = 0; i < n; i++) p.ordered_truths[i] = truths[i];
    p.nordered = (i16)n;
    p.target = truths ? truths[ntruths] : -1;
  }
  u64 sig = truth_signature(tb);
  g_path_signature[slot] = sig;
  // Either bit turns on both tests, and the returned 1 or 2 tells which one hit. The refused
  // record stays uncounted and the next path overwrites it.
  if (options & 3) {
    int dup = find_duplicate(tb, ntruths, sig);
    if (dup) return dup;
  }
  g_eval_flags = 0;
  p.nlinks = (i16)nlinks;
  p.flags = (options & ~3u) | PATH_STORED;
  g_npaths++;
  p.rank = (i16)(nlinks - ntruths);
  if (g_npaths == MAX_PATHS_HELD) report_full();
  return 0;
}

// Works on the stored pair itself, so the virtual set rule changes the path and not just its
// lists. Flags are only added: links marked by an earlier call keep their bits unless the caller
// clears them first, as select_path_record does.
void GBg(int path, int options) {
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  point_at_pair(path);
  apply_vset_rule(*g_truth_bits, *g_link_bits);
  i16* tl = path_truth_list(path);
  i16* ll = path_link_list(path);
  int nt = 0, nl = 0;
  bool more_truths = false, more_links = false;
  bool down = options & 0x10000000;
  for (int i = 0; i < NSETS; i++) {
    int s = down ? NSETS - 1 - i : i;
    // A set present in both bitsets is listed as a truth only. Beyond 200 entries a set keeps its
    // bit but is left out of list and count.
    if (set_bit_test(*g_truth_bits, s)) {
      if (nt < MAX_SET_LIST) tl[nt++] = (i16)s;
      else more_truths = true;
    } else if (set_bit_test(*g_link_bits, s)) {
      if (nl < MAX_SET_LIST) ll[nl++] = (i16)s;
      else more_links = true;
    }
  }
  if (more_truths) log_message("GBg:sets>max sets\n", 3);
  if (more_links) log_message("GBg:lets>max lets\n", 3);
  p.ntruths = (i16)nt;
  p.nlinks = (i16)nl;
  for (int k = 0; k < nl; k++) g_set_flags[ll[k]] |= (u16)(options & 0xFFFF);
}

// With bit 0 of options clear, only the mask pointer and the set flags change. In set editing mode
// all listed links count as in use and the result is 1; otherwise only the truths are listed, no
// link is marked and the result is 0.
int select_path_record(int path, int options) {
  if (path < 0 || path >= MAX_PATH) return 0;
  LogicPath& p = g_paths[path];
  g_cur_mask = p.cand_mask;
  for (int s = 0; s < NSETS; s++) g_set_flags[s] &= SETF_USER_MARK;
  if (!(options & 1)) return 0;
  if (g_logic_mode & LM_SET_EDIT) {
    GBg(path, SETF_LINK_USED);
    return 1;
  }
  point_at_pair(path);
  apply_vset_rule(*g_truth_bits, *g_link_bits);
  i16* tl = path_truth_list(path);
  // There is no cap of 200 here; list_position guarantees room for all 326 ids.
  int nt = 0;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(*g_truth_bits, s)) tl[nt++] = (i16)s;
  p.ntruths = (i16)nt;
  return 0;
}

// Reads the lists and not the bitsets, so this path's lists must be the ones rebuilt last, with
// the link flags of that rebuild still standing. working_sets_from_path copies the bitsets and has
// no such need.
void load_path_into_working(int path) {
  if (g_npaths <= 0 || g_cur_path >= g_npaths || path < 0 || path >= g_npaths) return;
  const LogicPath& p = g_paths[path];
  set_bits_clear(g_work_truths);
  set_bits_clear(g_work_links);
  g_truth_bits = &g_work_truths;
  g_link_bits = &g_work_links;
  const i16* tl = path_truth_list(path);
  const i16* ll = path_link_list(path);
  for (int i = 0; i < p.ntruths && i < NSETS; i++) {
    int s = tl[i];
    // Toggling equals setting as long as no id is listed twice, which holds for rebuilt lists.
    if (s >= 0 && s < NSETS) g_work_truths.w[s >> 4] ^= (u16)(1u << (s & 15));
  }
  for (int i = 0; i < p.nlinks && i < NSETS; i++) {
    int s = ll[i];
    if (s >= 0 && s < NSETS && (g_set_flags[s] & SETF_LINK_USED)) set_bit_set(g_work_links, s);
  }
  point_at_pair(path);
}

void working_sets_from_path(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  g_work_truths = *path_truths(path);
  g_work_links = *path_links(path);
}

void swap_path_base() {
  log_message("Swap path/base\n", 1);
  if (g_npaths == 0) g_npaths = 1;
  SetBitset t = *g_truth_bits, l = *g_link_bits;
  *g_truth_bits = g_saved_truths;
  *g_link_bits = g_saved_links;
  g_saved_truths = t;
  g_saved_links = l;
}

// The stored pair of the current path is left alone here; reset_current_path empties that too.
void reset_working_sets() {
  g_truth_bits = &g_work_truths;
  g_link_bits = &g_work_links;
  set_bits_clear(g_work_truths);
  set_bits_clear(g_work_links);
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_nelims = g_nassigns = 0;   // the counts of the emptied results, as the panel's figures show them
  for (int can = 0; can < NCANDS; can++) g_can_state[can] &= (u8)~CAN_IN_PATH;
  clear_user_marks();
}

// The checkpoint comes first because it has to hold the state that is about to be emptied. When no
// path is held, the current pointers stay on the working sets.
void reset_current_path(int edited) {
  history_save(1, 1);
  reset_working_sets();
  if (g_npaths <= 0 || g_cur_path < 0 || g_cur_path >= MAX_PATH) return;
  if (edited) g_job = JOB_EDITED;
  point_at_pair(g_cur_path);
  set_bits_clear(*g_truth_bits);
  set_bits_clear(*g_link_bits);
  memset(g_paths[g_cur_path].cand_mask, 0, sizeof g_paths[g_cur_path].cand_mask);
}

void cleanup_edit_buffer() {
  if (g_npaths <= 1) return;
  int cur = (g_cur_path >= 0 && g_cur_path < g_npaths) ? g_cur_path : 0;
  if (cur != 0) {
    g_paths[0] = g_paths[cur];
    *path_truths(0) = *path_truths(cur);
    *path_links(0) = *path_links(cur);
    g_path_signature[0] = g_path_signature[cur];
  }
  // The copied record still carries the byte positions of its old slot.
  g_paths[0].truth_bits_pos = 0;
  g_paths[0].link_bits_pos = SET_BITSET_BYTES;
  g_npaths = 1;
  g_cur_path = 0;
  g_path_bits_fill = PATH_PAIR_BYTES;
  point_at_pair(0);
  g_cur_mask = g_paths[0].cand_mask;
  g_dirty = 1;
  log_message("Cleaup Edit buffer\n", 0);
}

// Old records and bitsets stay in their slots until a new path takes them over, and the current
// set pointers are not moved.
void reset_edit_buffer() {
  g_npaths = 0;
  g_cur_path = 0;
  g_path_bits_fill = 0;
  g_logic_item = 0;
  g_view_item = 0;
  g_cur_mask = g_paths[0].cand_mask;
  memset(g_set_flags, 0, sizeof g_set_flags);
  g_nelims = 0;
  g_perm_status = 0;
}

int edit_buffer_nonempty() {
  if (g_npaths == 1 && set_bits_empty(*path_truths(0))) return 0;
  return 1;
}

// Elimination wins when a candidate has both marks. The new state replaces the whole byte, so
// CAN_IN_PATH goes as well. The marks themselves stay in g_result_mark.
void apply_result_marks() {
  for (int can = 0; can < NCANDS; can++) {
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    u8 mark = g_result_mark[can];
    if (mark & 0x03) g_can_state[can] = 0;
    else if (mark & 0x04) g_can_state[can] = CAN_TRUE;
  }
  g_nelims = 0;
  g_nassigns = 0;
}

// Fills whatever pair the current pointers show. The result counts distinct links before the
// truths take theirs out: links 5, 5, 9 with truth 9 return 2, and 5 remains as a link.
int load_sets_from_lists(const i16* truths, int ntruths, const i16* links, int nlinks, int mask) {
  set_bits_clear(*g_truth_bits);
  set_bits_clear(*g_link_bits);
  int n = 0;
  for (int i = 0; links && i < nlinks; i++) {
    int s = links[i];
    if (s < 0 || s >= NSETS) continue;
    if (mask && !(g_set_flags[s] & mask)) continue;
    if (!set_bit_test(*g_link_bits, s)) n++;
    set_bit_set(*g_link_bits, s);
  }
  for (int i = 0; truths && i < ntruths; i++) {
    set_bit_set(*g_truth_bits, truths[i]);
    set_bit_clear(*g_link_bits, truths[i]);
  }
  return n;
}

int path_shown_item(int path) {
  if (path < 0 || path >= g_npaths) return 0;
  return g_paths[path].shown_item;
}
