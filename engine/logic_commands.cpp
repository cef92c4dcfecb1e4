/*
 * Runs an analysis on a path and writes its verdict into the path's set bitsets and flags.
 * set_path_roles turns the path's lists into g_set_role, the analysis leaves its answer in those
 * roles and the sets concerned in g_eval_list, and an apply function reads both. The commands
 * behind logic_command first copy the path to g_before, so that a failed run can be put back, and
 * they clear the stop word at the start and set it at the end. The two functions for loading, at
 * the end, follow the same steps without a copy or an undo checkpoint.
 */
#include "engine/logic_commands.h"

#include <cstring>

#include "engine/base_cover.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/link_cover.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "solver/undo_history.h"

// GBg options: list order and the flag every listed link gets.
constexpr int LIST_DESCENDING = 0x10000000;

static bool held_path(int path) { return path >= 0 && path < g_npaths && path < MAX_PATH; }
// Ignores g_npaths, so a slot that is not counted yet passes; held_path is the stricter test.
static bool slot_path(int path) { return path >= 0 && path < MAX_PATH; }

static int clamp_count(int n) { return n < 0 ? 0 : (n > NSETS ? NSETS : n); }

// ---- the path as it stood before a command, put back when its analysis fails ----

struct PathCopy {
  LogicPath record;
  SetBitset truths, links;
  i16 truth_list[NSETS];
  i16 link_list[NSETS];
  // The flags are global, so the copy also holds those of sets outside this path.
  u16 set_flags[NSETS];
};

static PathCopy g_before;   // one command runs at a time, on the worker

// Must run before GBg and the analysis, which may rewrite lists and flags. Both lists are copied
// to their full NSETS entries whatever the counts say, and a second call overwrites the first
// copy.
static void keep_path(int path) {
  memcpy(&g_before.record, &g_paths[path], sizeof(LogicPath));
  g_before.truths = *path_truths(path);
  g_before.links = *path_links(path);
  memcpy(g_before.truth_list, path_truth_list(path), sizeof g_before.truth_list);
  memcpy(g_before.link_list, path_link_list(path), sizeof g_before.link_list);
  memcpy(g_before.set_flags, g_set_flags, sizeof g_set_flags);
}

// Expects the path that keep_path was given; nothing here compares the two. g_set_role and
// g_eval_list are not part of the copy and keep the failed run's values.
static void put_path_back(int path) {
  memcpy(&g_paths[path], &g_before.record, sizeof(LogicPath));
  *path_truths(path) = g_before.truths;
  *path_links(path) = g_before.links;
  memcpy(path_truth_list(path), g_before.truth_list, sizeof g_before.truth_list);
  memcpy(path_link_list(path), g_before.link_list, sizeof g_before.link_list);
  memcpy(g_set_flags, g_before.set_flags, sizeof g_set_flags);
}

// A set stop word counts as failure even when a number came back, so a half-finished verdict is
// not applied. The commands leave the word at 1, hence their clear_stop before the next analysis.
static bool analysis_failed(int r) { return r == NONE_FOUND || g_stop != 0; }

// ---- roles and decisions ----

void set_path_roles(int path) {
  if (!slot_path(path)) return;
  select_path_lists(path);
  memset(g_set_role, 0, sizeof g_set_role);
  const LogicPath& p = g_paths[path];
  const i16* tl = path_truth_list(path);
  const i16* ll = path_link_list(path);
  for (int i = 0, n = clamp_count(p.ntruths); i < n; i++)
    if (tl[i] >= 0 && tl[i] < NSETS) g_set_role[tl[i]] = SR_TRUTH;
  // Runs second and assigns instead of or-ing, so a set found in both lists ends as a link.
  for (int i = 0, n = clamp_count(p.nlinks); i < n; i++)
    if (ll[i] >= 0 && ll[i] < NSETS) g_set_role[ll[i]] = SR_LINK | SR_LINK_ROW;
}

void links_to_truths(int path) {
  if (!slot_path(path)) return;
  LogicPath& p = g_paths[path];
  i16* tl = path_truth_list(path);
  const i16* ll = path_link_list(path);
  int nt = clamp_count(p.ntruths);
  // Only the list, the counts and the roles change here; the bitsets wait for
  // apply_converting_decision. Once the truth list is full, the remaining links are dropped,
  // because nlinks becomes 0 anyway.
  for (int i = 0, n = clamp_count(p.nlinks); i < n && nt < NSETS; i++) {
    int s = ll[i];
    tl[nt++] = (i16)s;
    if (s >= 0 && s < NSETS) g_set_role[s] = SR_TRUTH;
  }
  p.ntruths = (i16)nt;
  p.nlinks = 0;
}

// Every set of g_eval_list becomes a link (role 0x08) or a truth, in the path's own pair.
static void apply_converting_decision(int path) {
  SetBitset& truths = *path_truths(path);
  SetBitset& links = *path_links(path);
  for (int i = 0; i < g_eval_count; i++) {
    int s = g_eval_list[i];
    if (s < 0 || s >= NSETS) continue;
    // The role bit is the analysis's answer. Each branch sets one bitset and clears the other, so
    // a listed set cannot end as both truth and link; sets missing from g_eval_list keep their
    // state.
    if (g_set_role[s] & SR_LINK_ROW) {
      set_bit_set(links, s);
      set_bit_clear(truths, s);
      g_set_flags[s] |= SETF_LINK_USED;
    } else {
      set_bit_set(truths, s);
      set_bit_clear(links, s);
      g_set_flags[s] &= (u16)~SETF_LINK_USED;
    }
  }
}

// Needed links (role 0x08) keep their link bit and flag 0x8000; every other set loses both.
static void apply_link_decision(int path) {
  // Truth bits are not touched, so a truth in g_eval_list stays a truth.
  SetBitset& links = *path_links(path);
  for (int i = 0; i < g_eval_count; i++) {
    int s = g_eval_list[i];
    if (s < 0 || s >= NSETS) continue;
    if (g_set_role[s] & SR_LINK_ROW) {
      set_bit_set(links, s);
      g_set_flags[s] |= SETF_LINK_USED;
    } else {
      set_bit_clear(links, s);
      g_set_flags[s] &= (u16)~SETF_LINK_USED;
    }
  }
}

static bool busy_cursor(int path) {
  // 12 truths leave the cursor alone, 13 raise it. The answer goes to busy_cursor_down, which then
  // lowers only a cursor that was raised.
  if (g_paths[path].ntruths <= BUSY_CURSOR_TRUTHS) return false;
  update_panel_cursor(1);
  return true;
}

static void busy_cursor_down(bool busy) {
  if (busy) update_panel_cursor(2);
}

// ---- the commands ----

// Codes 1 and 2: the truths (with all_sets also the former links) that the result does not need
// become links.
static int convert_unused_truths(int path, int reversed, int all_sets) {
  if (all_sets)
    log_message(reversed ? "Find Base/Cover Sets, Rev\n" : "Find Base/Cover Sets\n", 1);
  else
    log_message(reversed ? "Convert Un-Truths, Rev\n" : "Convert Unused Truths\n", 1);
  // Taken before GBg rebuilds the lists and flags the links, so that a failure brings back the old
  // lists and flags too.
  keep_path(path);
  GBg(path, reversed ? (LIST_DESCENDING | SETF_LINK_USED) : SETF_LINK_USED);
  clear_stop();
  bool busy = busy_cursor(path);
  set_path_roles(path);
  // Has to follow set_path_roles, which gives the links their link roles; here those become truth
  // roles, and the analysis can judge them like the other truths.
  if (all_sets) links_to_truths(path);
  int r = find_redundant_truths(path);
  if (analysis_failed(r)) {
    put_path_back(path);
    // A stopped run may have returned another value; the caller gets NONE_FOUND for both kinds of
    // failure.
    r = NONE_FOUND;
  } else {
    // Taken after the analysis, so a failed run adds no checkpoint, and before the decision
    // changes the bitsets.
    history_save(1, 1);
    apply_converting_decision(path);
  }
  busy_cursor_down(busy);
  g_stop = 1;
  return r;
}

int find_all_eliminations(int path) {
  if (!held_path(path)) return NONE_FOUND;
  log_message("Find All Eliminations\n", 1);
  clear_stop();
  keep_path(path);
  // Unlike the other commands, this one takes its checkpoint before the analysis, so a run without
  // result has to remove it again.
  int saved = history_save(1, 1);
  bool busy = busy_cursor(path);
  int r = analyse_base_sets(path, 0);
  if (r == NONE_FOUND) {
    log_message("None found\n", 4);
    // Drop the checkpoint again; a checkpoint that was not written (the state equalled the
    // previous entry) is not there to drop.
    if (saved) {
      history_restore(1, 1);
      history_restore_indexes();
    }
    // Comes after the restore, so the copy has the last word on this path.
    put_path_back(path);
  }
  busy_cursor_down(busy);
  g_stop = 1;
  return r;
}

// Keeps a copy of the path, raises the busy cursor and finds the links the logic needs; a failed
// or stopped analysis puts the copy back and gives NONE_FOUND.
static int needed_links_on_copy(int path, bool& busy) {
  keep_path(path);
  // Handed back through the reference because the caller must lower the cursor after a failure as
  // well.
  busy = busy_cursor(path);
  set_path_roles(path);
  int r = find_needed_links(path);
  if (!analysis_failed(r)) return r;
  put_path_back(path);
  return NONE_FOUND;
}

int remove_excess_links(int path) {
  if (!held_path(path)) return NONE_FOUND;
  log_message("Remove Excess Links\n", 1);
  clear_stop();
  bool busy = false;
  int r = needed_links_on_copy(path, busy);
  if (r != NONE_FOUND) {
    history_save(1, 1);
    apply_link_decision(path);
  }
  busy_cursor_down(busy);
  g_stop = 1;
  return r;
}

int get_cover_set_groups(int path) {
  if (!held_path(path)) return NONE_FOUND;
  log_message("Get Cover Set Groups\n", 1);
  clear_stop();
  g_cover_group = 0;
  bool busy = false;
  int r = needed_links_on_copy(path, busy);
  if (r != NONE_FOUND) {
    // Writes the verdict to the flags alone. The link bits stay, unlike in apply_link_decision, so
    // the unneeded links remain part of the path.
    for (int i = 0; i < g_eval_count; i++) {
      int s = g_eval_list[i];
      if (s < 0 || s >= NSETS) continue;
      if (g_set_role[s] & SR_LINK_ROW)
        g_set_flags[s] |= SETF_LINK_USED;
      else
        g_set_flags[s] &= (u16)~SETF_LINK_USED;
    }
    load_path_into_working(path);
    if (GBc(path, 3, 0, r) == 0) {
      log_message("No cover found\n", 1);
      // Clears all three mode bits before setting one, so the panel falls back to set editing
      // alone.
      g_logic_mode = (g_logic_mode & ~(LM_COVER_VIEW | LM_CAND_EDIT | LM_SET_EDIT)) | LM_SET_EDIT;
      g_job = JOB_EDITED;
    }
  }
  busy_cursor_down(busy);
  // A cover needs at least one link; with no rank there is nothing to count.
  if (r != NONE_FOUND) logic_min_link_cover(g_paths[path], r);
  // Set only after the minimum-cover search, which would end early on a set stop word. That search
  // takes r as its slack: with 5 truths and r = 1 it accepts covers of up to 6 links.
  g_stop = 1;
  return r;
}

int logic_command(int code) {
  if (g_npaths <= 0 || !held_path(g_cur_path)) return 0;
  int path = g_cur_path;
  // Makes the current-set pointers and the path's bitsets the same storage, so what the apply
  // functions write is also what the editing code sees.
  g_truth_bits = path_truths(path);
  g_link_bits = path_links(path);
  clear_set_flag_bits(0);
  int reversed = (g_key_mods.load() & 1) ? 1 : 0;
  int r = 0;
  switch (code) {
    case LC_CONVERT_TRUTHS:
      r = convert_unused_truths(path, reversed, 0);
      break;
    case LC_FIND_BASE_COVER:
      r = convert_unused_truths(path, reversed, 1);
      break;
    case LC_REMOVE_LINKS:
      r = remove_excess_links(path);
      break;
    case LC_COVER_GROUPS:
      r = get_cover_set_groups(path);
      break;
    case LC_FIND_ALL_ELIMS:
      r = find_all_eliminations(path);
      break;
    default:
      break;
  }
  g_paths[path].flags &= ~PATH_EVALUATED;
  g_dirty = 1;
  return r;
}

int find_logic_eliminations(int path, int reduce, int with_assumptions) {
  if (!slot_path(path)) return NONE_FOUND;
  select_path_record(path, 1);
  // The result is not looked at; the reductions asked for run whatever it was.
  analyse_base_sets(path, with_assumptions);
  int r = 0;
  if (reduce & 1) {
    set_path_roles(path);
    r = find_redundant_truths(path);
    if (!analysis_failed(r)) apply_converting_decision(path);
  }
  if (reduce & 2) {
    // The first reduction may have changed g_set_role, so the roles are built afresh from the
    // lists.
    set_path_roles(path);
    r = find_needed_links(path);
    if (!analysis_failed(r)) apply_link_decision(path);
  }
  return r;
}

int analyse_loaded_logic(int path, int reduce) {
  if (!slot_path(path)) return NONE_FOUND;
  // The link bitset decides, not the record's link count, since the lists are only rebuilt from
  // the sets further down.
  if (set_bits_empty(*path_links(path))) return find_logic_eliminations(path, reduce, 0);
  select_path_record(path, 0);
  GBg(path, SETF_LINK_USED);
  return 0;
}
