/*
 * Keeps a ring of snapshots of the grid and the current path's logic, so that changes can be
 * undone, redone or cancelled. A checkpoint is written at g_hist_cur, which then steps past it;
 * undo and redo move g_hist_cur between g_hist_oldest and g_hist_newest and copy the entry there
 * back into the globals. An entry holds the state before a change, so the checkpoint has to come
 * first. The return to the original puzzle uses the same ring to back out when the stored givens
 * fail.
 */
#include "solver/undo_history.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/logic_editing.h"
#include "engine/window_ops.h"
#include "files/entry_ops.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"

HistoryEntry g_history[HISTORY_SIZE];
int g_hist_oldest;
int g_hist_cur;
int g_hist_newest;
std::atomic<int> g_hist_count;
int g_hist_pos;
std::atomic<int> g_hist_saved;

// Ring indexes on entry to the latest history_save, even one that wrote nothing. A further save
// overwrites them, so a cancel must come before it.
static int g_prev_cur, g_prev_oldest, g_prev_newest;

// The added HISTORY_SIZE handles negative differences, whose remainder is negative in C++: ring(3
// - 250) takes -247 to 9.
static int ring(int i) { return (i % HISTORY_SIZE + HISTORY_SIZE) % HISTORY_SIZE; }

static void update_counts() {
  g_hist_count = ring(g_hist_cur - g_hist_oldest);
  g_hist_pos = ring(g_hist_newest - g_hist_oldest);
}

static bool current_path_valid() { return g_cur_path >= 0 && g_cur_path < MAX_PATH; }

// States are compared only under CAN_UNDO_MASK, so a change of colours, check marks or path flags
// alone makes no new checkpoint.
bool same_as_previous_state() {
  if (g_hist_cur == g_hist_oldest) return false;
  const HistoryEntry& e = g_history[ring(g_hist_cur - 1)];
  for (int can = 0; can < NCANDS; can++)
    if ((e.states[can] ^ g_can_state[can]) & CAN_UNDO_MASK) return false;
  if (!current_path_valid()) return true;
  return memcmp(&e.set_bits[0], path_truths(g_cur_path), sizeof(SetBitset)) == 0 &&
         memcmp(&e.set_bits[1], path_links(g_cur_path), sizeof(SetBitset)) == 0;
}

int history_save(int update_buttons, int advance) {
  // A dropped checkpoint still counts as the last one, so that a cancel after it (restore, then
  // restore_indexes) leaves the ring as it stands instead of dropping an older checkpoint.
  g_prev_cur = g_hist_cur;
  g_prev_oldest = g_hist_oldest;
  g_prev_newest = g_hist_newest;
  if (advance && same_as_previous_state()) return 0;
  HistoryEntry& e = g_history[g_hist_cur];
  memcpy(e.states, g_can_state, NCANDS);
  memcpy(e.check_marks, g_check_mark, NCELLS);
  memcpy(e.solution, g_solution, NCELLS);
  memcpy(e.cell_colours, g_cell_colour, NCELLS);
  if (current_path_valid()) {
    const LogicPath& p = g_paths[g_cur_path];
    e.path_flags = p.flags;
    int n = p.nordered < 0 ? 0 : p.nordered > MAX_ORDERED ? MAX_ORDERED : p.nordered;
    e.nordered = (i16)n;
    memcpy(e.ordered_truths, p.ordered_truths, n * sizeof(i16));
    e.set_bits[0] = *path_truths(g_cur_path);
    e.set_bits[1] = *path_links(g_cur_path);
  }
  if (advance) {
    g_hist_cur = ring(g_hist_cur + 1);
    // A full ring gives up its oldest entry: with oldest 0 and cur 255, cur wraps to 0 and oldest
    // moves to 1. Otherwise cur would equal oldest, which means nothing to undo.
    if (g_hist_cur == g_hist_oldest) g_hist_oldest = ring(g_hist_oldest + 1);
    // A new checkpoint ends redo, as the states ahead no longer follow from this grid.
    g_hist_newest = g_hist_cur;
  }
  if (update_buttons) {
    enable_redo(0);
    enable_undo(1);
  }
  update_counts();
  return 1;
}

void history_restore(int update_buttons, int back) {
  if (g_hist_cur == g_hist_oldest) return;
  if (back) g_hist_cur = ring(g_hist_cur - 1);
  const HistoryEntry& e = g_history[g_hist_cur];
  memcpy(g_solution, e.solution, NCELLS);
  memcpy(g_cell_colour, e.cell_colours, NCELLS);
  memcpy(g_check_mark, e.check_marks, NCELLS);
  memcpy(g_can_state, e.states, NCANDS);
  if (current_path_valid()) {
    LogicPath& p = g_paths[g_cur_path];
    p.flags = e.path_flags;
    int n = e.nordered < 0 ? 0 : e.nordered > MAX_ORDERED ? MAX_ORDERED : e.nordered;
    p.nordered = (i16)n;
    memcpy(p.ordered_truths, e.ordered_truths, n * sizeof(i16));
    *path_truths(g_cur_path) = e.set_bits[0];
    *path_links(g_cur_path) = e.set_bits[1];
    save_path_candidates(g_cur_path);
  }
  if (update_buttons) {
    enable_redo(1);
    if (g_hist_cur == g_hist_oldest) enable_undo(0);
  }
  update_counts();
}

void history_undo() {
  if (g_hist_cur == g_hist_oldest) return;
  // The live grid may not be in the ring yet. Saving it without advancing gives redo a state to
  // return to.
  if (g_hist_cur == g_hist_newest) history_save(1, 0);
  history_restore(1, 1);
}

void history_redo() {
  if (g_hist_cur == g_hist_newest) return;
  g_hist_cur = ring(g_hist_cur + 1);
  history_restore(1, 0);
  if (g_hist_cur == g_hist_newest) enable_redo(0);
  enable_undo(1);
}

void history_reset(int update_buttons) {
  g_hist_oldest = g_hist_cur = g_hist_newest = 0;
  g_prev_cur = g_prev_oldest = g_prev_newest = 0;
  g_hist_count = g_hist_pos = g_hist_saved = 0;
  if (update_buttons) {
    enable_redo(0);
    enable_undo(0);
  }
}

void history_restore_indexes() {
  g_hist_cur = g_prev_cur;
  g_hist_oldest = g_prev_oldest;
  g_hist_newest = g_prev_newest;
  enable_redo(g_hist_cur != g_hist_newest);
  enable_undo(g_hist_cur != g_hist_oldest);
  update_counts();
}

int restore_original_puzzle() {
  int known_before = g_solution_known;
  history_save(1, 1);
  restore_givens_rows();
  g_solution_known = 1;
  apply_singles(0);
  if (count_solutions(3, 0) == 1) {
    log_message("Original Puzzle Loaded\n", 4);
    // The solution of the restored givens, not the one of the grid before.
    memcpy(g_solution, g_bt_solutions[0], NCELLS);
    g_solution_known = 1;
    return 1;
  }
  log_message("No valid stored puzzle\n", 4);
  // The grid comes back before the indexes, because history_restore itself moves g_hist_cur. This
  // also holds when the checkpoint was dropped as a duplicate: the previous entry then has the
  // same candidates and sets.
  history_restore(1, 1);
  history_restore_indexes();
  g_solution_known = known_before;
  return 0;
}
