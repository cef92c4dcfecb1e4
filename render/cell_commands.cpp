/*
 * Turns the user's edits into writes on the candidate state bytes, the selections, the assumptions
 * and the cell colour bytes, and compares the grid with the known solution. Commands that depend
 * on the cursor candidate resolve it first and give up before writing when that fails. Where a
 * command can be undone, checkpoint() runs ahead of its first write, and request_rebuild() sets
 * g_job so that the model follows the new state. The colour commands use neither and share the two
 * low-nibble helpers.
 */
#include "render/cell_commands.h"

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/log_format.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"
#include "solver/undo_history.h"

int g_check_result;

constexpr u16 OPT_CHECK_SOLUTION = 0x0010;   // main option flags: check digits against the solution
constexpr int DF_USER_MARK_VIEW = 0x8000000;

static bool user_mark_view() { return (g_display_flags & DF_USER_MARK_VIEW) != 0; }
// The candidate commands are off in the user-mark view of the flat grid only.
static bool user_mark_view_flat() { return user_mark_view() && !g_view3d; }
static bool checking() {
  return g_solution_known == 1 && (g_options.main_flags & OPT_CHECK_SOLUTION);
}

// The cursor candidate, or -1 when the cursor is off the grid.
static int cursor_candidate() {
  int r = g_cursor_row, c = g_cursor_col, d = g_cursor_digit;
  // The digit is an index, so 4 stands for digit 5. The -1 is passed on as it is: is_open tests
  // for it before it indexes the state array.
  if (r < 0 || r > 8 || c < 0 || c > 8 || d < 0 || d > 8) return -1;
  return can_index(r, c, d);
}
static bool is_open(int can) { return can >= 0 && (g_can_state[can] & CAN_OPEN); }

static void checkpoint() { history_save(1, 1); }
static void request_rebuild() { g_job = JOB_EDITED; }

// A candidate out of the grid: false, no accumulated mark, not selected.
static void remove_candidate(int can) {
  // The selection has to go too, because the loops over g_can_sel change a selected candidate's
  // state without testing that it is open.
  g_can_state[can] = 0;
  g_mark_acc[can] = 0;
  g_can_sel[can] = 0;
}

void assign_digit() {
  EngineLockGuard held;
  int can = cursor_candidate();
  if (can < 0) return;
  if (!is_open(can)) {
    if (user_mark_view()) log_message("Impossible Digit\n", 3);
    return;
  }
  checkpoint();
  // The whole byte is replaced, so the X mark, AUR corner and virtual-set bits go together with
  // the open bit. No other candidate of the cell or its houses is written here.
  g_can_state[can] = CAN_TRUE;
  drop_candidate_sets(can);
  g_dirty = 1;
  request_rebuild();
  int r = can_row(can), c = can_col(can), d = can_digit(can) + 1;
  log_printf(1, "Assign r%dc%d=%d\n", r + 1, c + 1, d);
  // g_solution holds digits 1..9, which is why d already has one added: digit index 4 is compared
  // as 5.
  if (checking() && g_solution[cell_index(r, c)] != d) log_message("Wrong Digit...\n", 3);
}

void add_candidate() {
  EngineLockGuard held;
  int can = cursor_candidate();
  if (can < 0 || is_open(can)) return;
  if (user_mark_view()) {
    g_can_state[can] = CAN_OPEN;
    g_dirty = 1;
    return;
  }
  checkpoint();
  request_rebuild();
  g_can_state[can] = CAN_OPEN;
}

void clear_candidate(int) {
  EngineLockGuard held;
  if (user_mark_view_flat()) return;
  int can = cursor_candidate();
  if (!is_open(can)) return;
  checkpoint();
  remove_candidate(can);
  int r = can_row(can), c = can_col(can), d = can_digit(can) + 1;
  log_printf(4, "Clear Candidate %dr%dc%d\n", d, r + 1, c + 1);
  if (checking() && g_solution[cell_index(r, c)] == d) log_message("Wrong Candidate...\n", 3);
  request_rebuild();
}

void apply_to_selected_candidates(int op) {
  EngineLockGuard held;
  if (op < 0 || op > 2 || user_mark_view_flat() || !is_open(cursor_candidate())) return;
  if (op != 1) checkpoint();
  for (int can = 0; can < NCANDS; can++) {
    if (!g_can_sel[can]) continue;
    // The XOR acts on each candidate separately, so a mixed selection stays mixed: marked ones
    // lose the bit while the others gain it.
    if (op == 0) remove_candidate(can);
    else g_can_state[can] ^= op == 1 ? CAN_MARK : CAN_AUR;
  }
  if (op != 1) request_rebuild();
  g_dirty = 1;
}

void toggle_user_mark(int op) {
  EngineLockGuard held;
  if (op < 0 || op > 3 || user_mark_view_flat()) return;
  int cursor = cursor_candidate();
  if (!is_open(cursor)) return;
  // Ops 2 and 3 change the whole grid and do not use the cursor, yet they still need it on an open
  // candidate to get this far.
  checkpoint();
  switch (op) {
    case 0:
      g_can_state[cursor] ^= CAN_VSET;
      break;
    case 1:
      for (int can = 0; can < NCANDS; can++) {
        // Clearing and setting in one pass works because a candidate's new bit depends only on its
        // own selection. With nothing selected the virtual set ends up empty.
        g_can_state[can] &= (u8)~CAN_VSET;
        if (g_can_sel[can]) {
          g_can_state[can] |= CAN_VSET;
          g_can_sel[can] = 0;
        }
      }
      break;
    case 2:
      for (u8& s : g_can_state) s &= (u8)~CAN_VSET;
      break;
    case 3:
      for (u8& s : g_can_state) s &= (u8)~CAN_AUR;
      break;
  }
  request_rebuild();
}

void assume_selected_candidates(int op) {
  EngineLockGuard held;
  if (user_mark_view_flat()) return;
  if (op == 9) {
    reset_assumptions();
    for (u8& sel : g_can_sel) sel = 0;
  } else {
    for (int can = 0; can < NCANDS; can++) {
      if (!g_can_sel[can]) continue;
      // The selection is cleared as it is consumed; op goes on to set_assumption unchanged.
      set_assumption(can, op);
      g_can_sel[can] = 0;
    }
  }
  request_rebuild();
}

int clear_eliminations(int remove) {
  EngineLockGuard held;
  int cursor = cursor_candidate();
  if (!is_open(cursor) || !(g_result_mark[cursor] & 3)) return 0;
  // Counted before anything is removed and with the same test as the removal below, so the result
  // is also the number removed.
  int count = 0;
  for (int can = 0; can < NCANDS; can++)
    if ((g_can_state[can] & CAN_OPEN) && (g_result_mark[can] & 3)) count++;
  if (remove) {
    checkpoint();
    for (int can = 0; can < NCANDS; can++)
      if ((g_can_state[can] & CAN_OPEN) && (g_result_mark[can] & 3)) remove_candidate(can);
    request_rebuild();
  }
  return count;
}

static int colour_mark(int cell) { return g_cell_colour[cell] & 0xF; }
static void set_colour_mark(int cell, int v) {
  // The upper four bits survive: byte 0x35 with v = 9 becomes 0x39.
  g_cell_colour[cell] = (u8)((g_cell_colour[cell] & 0xF0) | (v & 0xF));
}

void set_cell_colour(int colour) {
  if (colour < 1 || colour > 15) return;
  EngineLockGuard held;
  for (int cell = 0; cell < NCELLS; cell++)
    if (g_cell_sel[cell]) set_colour_mark(cell, colour);
}

void clear_cell_colour() {
  EngineLockGuard held;
  for (int cell = 0; cell < NCELLS; cell++)
    if (g_cell_sel[cell]) set_colour_mark(cell, 0);
}

void remove_cell_colour_everywhere() {
  EngineLockGuard held;
  int r = g_cursor_row, c = g_cursor_col;
  if (r < 0 || r > 8 || c < 0 || c > 8) return;
  // Read once before the loop, which also clears the cursor cell; reading it again there would
  // compare later cells with 0.
  int v = colour_mark(cell_index(r, c));
  if (v == 0) return;
  for (int cell = 0; cell < NCELLS; cell++)
    if (colour_mark(cell) == v) set_colour_mark(cell, 0);
}

void mark_houses_of_selection(int colour) {
  if (colour < 1 || colour > 15) return;
  EngineLockGuard held;
  for (int sel = 0; sel < NCELLS; sel++) {
    if (!g_cell_sel[sel]) continue;
    int r = sel / 9, c = sel % 9, box = cell_box(r, c);
    for (int cell = 0; cell < NCELLS; cell++) {
      int r2 = cell / 9, c2 = cell % 9;
      if (r2 != r && c2 != c && cell_box(r2, c2) != box) continue;
      int mark = colour_mark(cell);
      // With colour 3, a cell reached from two selected cells gets 3 and then keeps it, so
      // overlapping houses do not turn into 9. A cell that carried 5 becomes 9.
      set_colour_mark(cell, (mark == 0 || mark == colour) ? colour : 9);
    }
  }
}

int count_cells_with_mark(int value) {
  int n = 0;
  for (u8 mark : g_cell_colour) n += mark == value;
  return n;
}

void check_against_solution(int) {
  if (g_solution_known != 1) return;
  // Done before the option is tested, so a check with the option off wipes the old marks and
  // leaves a result of 0.
  clear_check_marks();
  int result = 0;
  if (g_options.main_flags & OPT_CHECK_SOLUTION) {
    for (int r = 0; r < 9; r++)
      for (int c = 0; c < 9; c++) {
        int cell = cell_index(r, c), solution = g_solution[cell];
        for (int d = 1; d <= 9; d++) {
          int s = g_can_state[can_index(r, c, d - 1)];
          // Digits run upwards and a later write replaces the earlier one. With solution 4 gone
          // and 7 placed, the cell gets 0x46, then 0x87, while result collects both as 0xC7.
          if (d == solution && !(s & (CAN_TRUE | CAN_OPEN))) g_check_mark[cell] = CHECK_SOLUTION_GONE;
          else if (d != solution && (s & CAN_TRUE)) g_check_mark[cell] = CHECK_WRONG_DIGIT;
          else continue;
          result |= g_check_mark[cell];
        }
      }
  }
  g_check_result = result;
  if (result) g_dirty = 1;
}
