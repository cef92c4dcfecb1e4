/*
 * Edits a path by hand, either as sets through g_truth_bits and g_link_bits or as candidates
 * through g_cur_mask, depending on the mode bits of g_logic_mode. The mode switches carry the path
 * from one form to the other: truths become a candidate mask, or the lists become set bits again.
 * The low-level toggles take no undo checkpoint; their callers save the history first, toggle, and
 * then let clean_busets remove sets that no longer fit. edit_sets_at_cursor ties this together for
 * the cursor's menu codes and posts JOB_EDITED when something may have changed.
 */
#include "engine/logic_editing.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "render/picking.h"
#include "solver/aur.h"
#include "solver/undo_history.h"

static bool path_slot(int path) { return path >= 0 && path < MAX_PATH; }

// Candidate 40 is bit 8 of word 1. The index is not checked here.
static void set_mask_bit(u32* mask, int can) { mask[can >> 5] |= 1u << (can & 31); }
static void clear_mask_bit(u32* mask, int can) { mask[can >> 5] &= ~(1u << (can & 31)); }
static bool mask_bit(const u32* mask, int can) { return mask[can >> 5] >> (can & 31) & 1; }

// The nodes of a virtual set's bitset as candidates, at most its count; returns how many.
static int virtual_set_candidates(int set, i16* out) {
  int want = g_set_count[set], n = 0;
  for (int node = first_bit(g_set_bits[set]); node >= 0 && n < want; node = next_bit_from(g_set_bits[set], node + 1)) {
    // Bits past the node table would index outside g_node_to_can.
    if (node >= MAX_NODES) break;
    int can = g_node_to_can[node];
    // Nodes without a valid candidate are skipped, so the result can be smaller than the set's
    // count; clean_busets reports that case.
    if (can >= 0 && can < NCANDS) out[n++] = (i16)can;
  }
  return n;
}

// A constraint gives at most 9 candidates, a virtual set up to its count, so out must have room
// for the larger case; the callers here pass NCANDS entries. Members of a virtual set come from
// its node bits and are not tested for CAN_OPEN.
int set_open_candidates(int set, i16* out) {
  if (set < 0 || set >= NSETS) return 0;
  if (set >= NCONSTRAINTS) return virtual_set_candidates(set, out);
  int n = 0;
  for (int p = 0; p < 9; p++) {
    int can = set_member_candidate(set, p);
    if (g_can_state[can] & CAN_OPEN) out[n++] = (i16)can;
  }
  return n;
}

int set_open_count(int set) {
  if (set < 0 || set >= NSETS) return 0;
  // The stored count, which can exceed what set_open_candidates lists.
  if (set >= NCONSTRAINTS) return g_set_count[set];
  int n = 0;
  for (int p = 0; p < 9; p++) n += (g_can_state[set_member_candidate(set, p)] & CAN_OPEN) != 0;
  return n;
}

// Returns the mode bits themselves, not 0 or 1, so compare the result with 0.
int edit_mode_active() { return g_logic_mode & (LM_CAND_EDIT | LM_SET_EDIT); }

void load_path_candidates(int path) {
  if (!path_slot(path)) return;
  u32* mask = g_paths[path].cand_mask;
  for (int can = 0; can < NCANDS; can++) {
    // Works in both directions: the mask sets or clears the state bit of a candidate, but a
    // candidate that is no longer open is removed from the mask instead.
    if (!mask_bit(mask, can)) g_can_state[can] &= (u8)~CAN_IN_PATH;
    else if (g_can_state[can] & CAN_OPEN) g_can_state[can] |= CAN_IN_PATH;
    else clear_mask_bit(mask, can);
  }
  // Must follow the loop, which clears the state bit of candidates outside the mask.
  if (g_naurs && (g_logic_mode & LM_AURS)) mark_aur_candidates(CAN_IN_PATH);
}

// The reverse of load_path_candidates. The mask is rebuilt from nothing, so a candidate without
// the state bit drops out of the path.
void save_path_candidates(int path) {
  if (!path_slot(path)) return;
  u32* mask = g_paths[path].cand_mask;
  memset(mask, 0, CAND_MASK_WORDS * sizeof(u32));
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] & CAN_IN_PATH) set_mask_bit(mask, can);
}

// The mask becomes the union of the truths' candidates; links add nothing. g_can_state is not
// updated, which is why callers go on to load_path_candidates.
void path_candidates_from_truths(int path) {
  if (!path_slot(path)) return;
  u32* mask = g_paths[path].cand_mask;
  memset(mask, 0, CAND_MASK_WORDS * sizeof(u32));
  i16 members[NCANDS];
  const SetBitset& truths = *path_truths(path);
  for (int s = 0; s < NSETS; s++) {
    if (!set_bit_test(truths, s)) continue;
    int n = set_open_candidates(s, members);
    for (int k = 0; k < n; k++) set_mask_bit(mask, members[k]);
  }
}

static void start_mode_switch() {
  g_cursor_mode = 0;
  update_panel_cursor(0);
}

void enter_candidate_mode(int previous_mode) {
  start_mode_switch();
  if (g_npaths <= 0 || !path_slot(g_cur_path)) return;
  // The two branches differ in what the checkpoint holds: coming from set editing it is taken
  // after the new mask is built, coming from the cover view before. In both, the mask must be
  // built before it is loaded. Any other previous mode leaves the candidates alone.
  if (previous_mode & LM_SET_EDIT) {
    path_candidates_from_truths(g_cur_path);
    load_path_candidates(g_cur_path);
    history_save(1, 1);
  } else if (previous_mode & LM_COVER_VIEW) {
    history_save(1, 1);
    path_candidates_from_truths(g_cur_path);
    load_path_candidates(g_cur_path);
  }
}

void enter_set_mode(int previous_mode) {
  start_mode_switch();
  if (g_npaths <= 0 || !path_slot(g_cur_path)) return;
  LogicPath& p = g_paths[g_cur_path];
  i16* tl = path_truth_list(g_cur_path);
  i16* ll = path_link_list(g_cur_path);
  int nt = p.ntruths < 0 ? 0 : p.ntruths > NSETS ? NSETS : p.ntruths;
  int nl = p.nlinks < 0 ? 0 : p.nlinks > NSETS ? NSETS : p.nlinks;
  if (previous_mode & LM_SET_EDIT) {
    history_save(1, 1);
    // Without automatic links the sets stay as they are. With them, listed links that lack
    // SETF_LINK_USED lose their link bit.
    if (!(previous_mode & LM_AUTO_LINKS)) return;
    g_truth_bits = path_truths(g_cur_path);
    g_link_bits = path_links(g_cur_path);
    for (int i = 0; i < nl; i++)
      if (!(g_set_flags[ll[i] & 0x1ff] & SETF_LINK_USED)) set_bit_clear(*g_link_bits, ll[i]);
  } else if (previous_mode & LM_CAND_EDIT) {
    history_save(1, 1);
    // Candidate editing leaves the set bits behind, so both bitsets are rebuilt from the path's
    // lists.
    set_bits_clear(*g_truth_bits);
    set_bits_clear(*g_link_bits);
    for (int i = 0; i < nt; i++) set_bit_set(*g_truth_bits, tl[i]);
    if (g_show_flags & 0x20) {
      for (int i = 0; i < nl; i++) set_bit_set(*g_link_bits, ll[i]);
    } else {
      // Packs the used links to the front of the same list; kept cannot pass i, so no unread entry
      // is overwritten. Links 12, 40, 77 with 40 unused leave 12, 77 and a count of 2.
      int kept = 0;
      for (int i = 0; i < nl; i++) {
        int s = ll[i];
        if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_LINK_USED)) continue;
        set_bit_set(*g_link_bits, s);
        ll[kept++] = (i16)s;
      }
      p.nlinks = (i16)kept;
    }
    // A set listed on both sides stays a truth only.
    for (int i = 0; i < nt; i++) set_bit_clear(*g_link_bits, tl[i]);
  }
}

void enter_view_mode(int previous_mode) {
  start_mode_switch();
  if (g_npaths <= 0) return;
  // Only posts the job; no groups are computed here.
  g_job = JOB_COVER_GROUPS;
}

int toggle_path_candidate(int candidate) {
  if (candidate < 0 || candidate >= NCANDS) return 0;
  history_save(1, 1);
  // Read before the flip, because the log text depends on the old state. Only the mask changes
  // here, not g_can_state.
  bool was = mask_bit(g_cur_mask, candidate);
  g_cur_mask[candidate >> 5] ^= 1u << (candidate & 31);
  if (g_logic_mode & LM_LOG_EDITS) {
    // Indices count from 0, the log from 1: digit 0, row 3, column 8 prints as (1)r4c9.
    int d = can_digit(candidate) + 1, r = can_row(candidate) + 1, c = can_col(candidate) + 1;
    if (was) log_printf(4, "Cut (%d)r%dc%d\n", d, r, c);
    else log_printf(0, "Put (%d)r%dc%d\n", d, r, c);
  }
  g_job = JOB_EDITED;
  return 1;
}

// Changes g_cur_mask without taking a checkpoint, so callers save the history first. Returns 1 for
// a cut, 0 for a put or a set without candidates.
int cut_put_set_candidates(int set, int picked_only) {
  i16 members[NCANDS];
  int n = set_open_candidates(set, members);
  if (n == 0) return 0;
  auto picked = [picked_only](int can) { return !picked_only || can == g_hover_can || can == g_select_set; };
  int in_mask = 0;
  for (int k = 0; k < n; k++)
    if (picked(members[k]) && mask_bit(g_cur_mask, members[k])) in_mask++;
  // The whole set moves one way. With 5 candidates and no restriction to picked ones, 3 in the
  // mask mean a cut, while 2 mean that the missing ones are put in.
  bool cut = in_mask > n / 2;
  for (int k = 0; k < n; k++) {
    if (!picked(members[k])) continue;
    if (cut) clear_mask_bit(g_cur_mask, members[k]);
    else set_mask_bit(g_cur_mask, members[k]);
  }
  if (g_logic_mode & LM_LOG_EDITS) {
    if (cut) log_printf(4, "Cut %d Can. from %s\n", n, set_name(set).s);
    else log_printf(0, "Put %d Can. in %s\n", n, set_name(set).s);
  }
  return cut ? 1 : 0;
}

void clear_current_sets(int which) {
  if (which & 2) set_bits_clear(*g_link_bits);
  if (which & 1) set_bits_clear(*g_truth_bits);
}

// In candidate mode the call goes to the set's candidates, kind serves as picked_only, and the
// result is 0 either way. In set mode kind 0 toggles a truth, any other value a link, and the
// result tells whether the set is now on.
int toggle_truth_or_link(int set, int kind) {
  if (set < 0 || set >= NSETS) return 0;
  if (g_logic_mode & LM_CAND_EDIT) {
    cut_put_set_candidates(set, kind);
    return 0;
  }
  SetBitset& truths = *g_truth_bits;
  SetBitset& links = *g_link_bits;
  // Bitset words have 16 bits: set 37 is bit 5 of word 2.
  u16 bit = (u16)(1u << (set & 15));
  bool now;
  if (kind == 0) {
    // Leaving the other side first keeps a set from being truth and link at once.
    set_bit_clear(links, set);
    truths.w[set >> 4] ^= bit;
    now = set_bit_test(truths, set);
  } else {
    set_bit_clear(truths, set);
    links.w[set >> 4] ^= bit;
    now = set_bit_test(links, set);
  }
  // Drops the flags of earlier analyses, SETF_LINK_USED among them; the user's mark survives.
  g_set_flags[set] &= SETF_USER_MARK;
  if (kind == 0) {
    if (now) log_printf(0, "Add Truth %s\n", set_name(set).s);
    else log_printf(4, "Sub Truth %s\n", set_name(set).s);
  } else {
    if (now) log_printf(0, "Add Link %s\n", set_name_lower(set).s);
    else log_printf(4, "Sub Link %s\n", set_name(set).s);
  }
  return now ? 1 : 0;
}

int toggle_set_and_clean(int set, int kind) {
  history_save(1, 1);
  // The result is from before the cleaning: a new link that shares no candidate with a truth gives
  // 1 although clean_busets then removes it.
  int result = toggle_truth_or_link(set, kind);
  clean_busets();
  return result;
}

// The set of a plane (0 row-digit, 1 column-digit, 2 cell, 3 box-digit) through a candidate.
static int plane_set(int can, int plane) {
  int r = can_row(can), c = can_col(can), d = can_digit(can);
  switch (plane) {
    case 0: return set_id_r(r, d);
    case 1: return set_id_c(c, d);
    case 2: return set_id_n(r, c);
    default: return set_id_b(cell_box(r, c), d);
  }
}

void toggle_selected_sets(int plane, int kind) {
  if (plane < 0 || plane > 3) return;
  // One checkpoint covers the whole selection, so the toggles are undone together.
  history_save(1, 1);
  for (int can = 0; can < NCANDS; can++)
    if (g_can_sel[can]) toggle_truth_or_link(plane_set(can, plane), kind);
  // Cleaned once at the end; in between, a link could be dropped before the truth that supports it
  // has been added.
  clean_busets();
}

// Takes the candidate's four constraints off both sides. No checkpoint and no cleaning happen
// here, and virtual sets are left alone.
void drop_candidate_sets(int candidate) {
  if (candidate < 0 || candidate >= NCANDS) return;
  for (int plane = 0; plane < 4; plane++) {
    int s = plane_set(candidate, plane);
    set_bit_clear(*g_truth_bits, s);
    set_bit_clear(*g_link_bits, s);
  }
}

void select_path_sets(int path) {
  if (g_npaths <= 0 || !path_slot(path)) return;
  // The pointers must move first, because clean_busets works through them. Selecting a path can
  // therefore remove sets from it.
  g_truth_bits = path_truths(path);
  g_link_bits = path_links(path);
  clean_busets();
}

void clear_set_flag_bits(int mask) {
  for (int s = 0; s < NSETS; s++) g_set_flags[s] &= (u16)~mask;
}

// The first part marks the candidates of all truths, the second removes sets that do not fit. One
// pass is enough: a truth removed here has no candidates and so marked none, and links mark
// nothing.
void clean_busets() {
  u8 marked[NCANDS] = {};
  i16 members[NCANDS];
  SetBitset& truths = *g_truth_bits;
  SetBitset& links = *g_link_bits;
  for (int s = 0; s < NSETS; s++) {
    // Skipped because its candidates are marked below whether or not it is a truth.
    if (s == VSET_MARKED || !set_bit_test(truths, s)) continue;
    int n = set_open_candidates(s, members);
    for (int k = 0; k < n; k++) marked[members[k]] = 1;
  }
  int vcount = g_set_count[VSET_MARKED];
  if (vcount > 0) {
    int n = virtual_set_candidates(VSET_MARKED, members);
    for (int k = 0; k < n; k++) marked[members[k]] = 1;
    if (n < vcount) log_message("clean_busets: cbit\n", 3);
  }
  for (int s = 0; s < NSETS; s++) {
    bool truth = set_bit_test(truths, s), link = set_bit_test(links, s);
    if (!truth && !link) continue;
    int n = set_open_candidates(s, members);
    if (n == 0) {
      set_bit_clear(truths, s);
      set_bit_clear(links, s);
    } else if (truth && link) {
      // The truth wins over a link of the same set.
      set_bit_clear(links, s);
    } else if (link) {
      bool shared = false;
      // With a truth on candidates 10 and 19, a link on 19 and 28 stays, while a link on 28 and 37
      // goes if no other truth marks them.
      for (int k = 0; k < n && !shared; k++) shared = marked[members[k]];
      if (!shared) set_bit_clear(links, s);
    }
  }
}

// The cursor's plane items: type 0 RC, 1 RCB, 2 RN, 3 CN. The plane is switched off when both
// of its defining sets through the cursor are truths, else on.
static void set_plane_at_cursor(int type) {
  int r = g_cursor_row, c = g_cursor_col, d = g_cursor_digit;
  int first = type == 3 ? set_id_c(c, d) : set_id_r(r, d);
  int second = type <= 1 ? set_id_c(c, d) : set_id_n(r, c);
  // A plane with just one of the two sets as truth is completed first; the next call switches it
  // off.
  bool on = !(set_bit_test(*g_truth_bits, first) && set_bit_test(*g_truth_bits, second));
  history_save(1, 1);
  // 27 is the RCB case, three kinds of nine sets; the other planes use 18.
  int sets[27], n = 0;
  for (int k = 0; k < 9; k++) {
    switch (type) {
      case 0:
      case 1:
        sets[n++] = set_id_r(k, d);
        sets[n++] = set_id_c(k, d);
        if (type == 1) sets[n++] = set_id_b(k, d);
        break;
      case 2:
        sets[n++] = set_id_r(r, k);
        sets[n++] = set_id_n(r, k);
        break;
      case 3:
        sets[n++] = set_id_c(c, k);
        sets[n++] = set_id_n(k, c);
        break;
    }
  }
  for (int i = 0; i < n; i++) {
    int s = sets[i];
    if (set_open_count(s) == 0) continue;
    // The link bit goes in both directions, so switching on cannot leave a set on both sides.
    set_bit_clear(*g_link_bits, s);
    if (on) set_bit_set(*g_truth_bits, s);
    else set_bit_clear(*g_truth_bits, s);
  }
  static const char* const k_plane_text[4] = {"Set RC plane %d ", "Set RCB plane %d ", "Set RN plane %d ",
                                              "Set CN plane %d "};
  int number = type <= 1 ? d + 1 : type == 2 ? r + 1 : c + 1;
  int style = on ? 0 : 4;
  log_printf(style, k_plane_text[type], number);
  log_message(on ? "on\n" : "off\n", style);
}

void edit_sets_at_cursor(int code) {
  if (code < 0 || code > 24) return;
  // Code 7 is type 2 with action 1: toggle the cell's set as a link. Actions 0 and 1 toggle a
  // truth or a link, 2 flips the user mark, 4 switches a plane, and type 4 clears instead.
  int type = code % 5, action = code / 5;
  bool editing = edit_mode_active() != 0;
  if (type == 4) {
    if (action == 0 && editing) {
      history_save(1, 1);
      clear_current_sets(3);
    } else if (action == 1 && editing) {
      history_save(1, 1);
      clear_current_sets(2);
    } else if (action == 2) {
      clear_set_flag_bits(SETF_USER_MARK);
    }
    g_job = JOB_EDITED;
    return;
  }
  int r = g_cursor_row, c = g_cursor_col, d = g_cursor_digit;
  // The cursor may stand outside the grid, so this must precede can_index.
  if (r < 0 || r > 8 || c < 0 || c > 8 || d < 0 || d > 8) return;
  int set = plane_set(can_index(r, c, d), type);
  // The first edit needs a path to go into: the working sets are emptied and appended as one.
  if (g_npaths == 0 && action <= 1) {
    clear_current_sets(3);
    memset(g_result_mark, 0, sizeof g_result_mark);
    append_working_as_path(0, 1);
  }
  int selected = count_selected_candidates();
  if (selected == 1) {
    switch (action) {
      case 0:
      case 1:
        if (editing) {
          history_save(1, 1);
          toggle_truth_or_link(set, action);
          clean_busets();
        }
        break;
      case 2:
        // A mark is no edit of the logic: it works outside the edit modes and takes no checkpoint.
        g_set_flags[set] ^= SETF_USER_MARK;
        break;
      case 3:
        return;
      case 4:
        if (editing) set_plane_at_cursor(type);
        break;
    }
  } else if (selected > 1) {
    // With several candidates selected only the two toggles apply; other actions return without
    // posting a job.
    if (action > 1) return;
    if (editing) toggle_selected_sets(type, action);
  }
  g_job = JOB_EDITED;
}
