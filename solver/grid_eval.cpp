/*
 * Judges the grid held in g_can_state: checks it, counts the solutions of its givens, and reports
 * whether a unique puzzle is minimal. evaluate_grid saves the candidates in SLOT_SCRATCH, reopens
 * those not placed, lets apply_singles strip the peers of the givens through eliminate_peers, then
 * counts and hands the result to test_minimal. That step reads g_can_state and g_bt_solutions as
 * the count left them, so it has to run before the slot is restored.
 */
#include "solver/grid_eval.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "solver/backtracker.h"
#include "solver/puzzle_maker.h"
#include "solver/state_slots.h"

int g_solution_known;
u8 g_solution[NCELLS];
int g_singles_count;
double g_maker_last_rating;

int eliminate_peers(int candidate) {
  if (candidate < 0 || candidate >= NCANDS) return 0;
  int row = can_row(candidate), col = can_col(candidate), digit = can_digit(candidate);
  int box = cell_box(row, col);
  int n = 0;
  // The loops below reach the same candidate more than once; it is counted only the first time,
  // because its state is 0 afterwards.
  auto turn_off = [&n](int can) {
    if (g_can_state[can] & CAN_OPEN) {
      g_can_state[can] = 0;
      n++;
    }
  };
  for (int d = 0; d < 9; d++) turn_off(can_index(row, col, d));
  for (int k = 0; k < 9; k++) {
    turn_off(can_index(row, k, digit));
    turn_off(can_index(k, col, digit));
    // For box 5 the top left cell is row 3, column 6, so k = 4 gives row 4, column 7.
    turn_off(can_index(box / 3 * 3 + k / 3, box % 3 * 3 + k % 3, digit));
  }
  return n;
}

int apply_singles(int planes) {
  build_set_records();
  g_singles_count = 0;
  g_grid_status = 0;
  bool any_open = false, changed = false;
  for (int p = 0; p < 4; p++) {
    for (int s = p * 81; s < p * 81 + 81; s++) {
      int open = 0, placed = 0, last_open = -1;
      for (int k = 0; k < 9; k++) {
        int can = set_member_candidate(s, k);
        u8 st = g_can_state[can];
        if (st & CAN_OPEN) {
          open++;
          last_open = can;
        }
        if (st == CAN_TRUE) placed++;
      }
      if (open) any_open = true;
      if (placed >= 2) {
        // A later bad set overwrites the finding of an earlier one, so the last in scan order is
        // kept.
        g_singles_count = SINGLES_TWO_PLACED;
      } else if (placed == 0 && open == 0) {
        g_singles_count = SINGLES_EMPTY_SET;
      } else if ((planes >> p & 1) && placed == 0 && open == 1) {
        // Takes effect at once: sets scanned later in this pass already see the candidate as
        // placed. Its peers stay open until the elimination below.
        g_can_state[last_open] = CAN_TRUE;
        changed = true;
      }
    }
  }
  if (g_singles_count) g_grid_status = SOLVE_INVALID;
  else if (!any_open) g_grid_status = SOLVE_SOLVED;
  int result = 0;
  if (g_grid_status == 0) {
    int placed = 0;
    for (int can = 0; can < NCANDS; can++) {
      if (g_can_state[can] != CAN_TRUE) continue;
      placed++;
      if (eliminate_peers(can)) changed = true;
    }
    // any_open was noted before placing, so a grid whose last singles were placed in this very
    // pass is recognised here by its 81 placed candidates.
    if (placed == NCELLS) g_grid_status = SOLVE_SOLVED;
    else if (!changed) g_grid_status = SOLVE_STUCK;
    else result = 1;
  }
  if (g_grid_status == SOLVE_SOLVED) g_singles_count = SINGLES_SOLVED;
  return result;
}

static bool report_allowed(bool new_puzzle) {
  if (new_puzzle) return !g_run_flag;
  return !g_library_mode;
}

void test_minimal(const char* label, int n, int limit) {
  g_maker_tries = 0;
  g_nasa = 0;
  for (int can = 0; can < NCANDS; can++) {
    int s = g_can_state[can] & 3;
    if (s == 2) g_maker_tries++;
    if (s == 1) g_nasa++;
  }
  bool new_puzzle = strcmp(label, "New") == 0;
  // No solution and several are handled alike. A count of 3 with a limit of 3 prints as 3+, since
  // there may be more.
  if (n != 1) {
    memset(g_solution, 0, sizeof g_solution);
    if (!report_allowed(new_puzzle)) return;
    if (new_puzzle) log_printf(3, "New puzzle %4.2f\n", g_maker_last_rating);
    else log_printf(3, "Puzzle %d%c Solutions\n", n, n >= limit ? '+' : ' ');
    return;
  }
  memcpy(g_solution, g_bt_solutions[0], NCELLS);
  u8 givens[NCELLS];
  for (int cell = 0; cell < NCELLS; cell++) {
    givens[cell] = 0;
    for (int d = 0; d < 9; d++)
      if (g_can_state[cell * 9 + d] == CAN_TRUE) {
        givens[cell] = (u8)(d + 1);
        break;
      }
  }
  bool minimal = true;
  // Removes one given at a time. If the count is still 1 without it, the given was redundant; a
  // limit of 2 is enough to tell one solution from several.
  for (int cell = 0; cell < NCELLS && minimal; cell++) {
    u8 g = givens[cell];
    if (!g) continue;
    givens[cell] = 0;
    if (count_solutions_grid(2, givens) == 1) minimal = false;
    givens[cell] = g;
  }
  if (!report_allowed(new_puzzle)) return;
  if (new_puzzle) log_printf(4, minimal ? "New puzzle %4.2f, minimal\n" : "New puzzle %4.2f\n", g_maker_last_rating);
  else log_printf(4, minimal ? "%s, minimal\n" : "%s\n", label);
}

static const char* eval_label(int mode) {
  if (g_keep_logic) return "Load Grid";
  switch (mode) {
    case EVAL_MADE: return "New";
    case EVAL_PASTED_PUZZLE: return "Paste Puzzle";
    case EVAL_PASTED_GRID: return "Paste Grid";
    case EVAL_EDITED: return "Edit Grid";
  }
  return "Eval";
}

void evaluate_grid(int mode) {
  g_solution_known = 0;
  int placed = 0;
  for (int can = 0; can < NCANDS; can++) placed += g_can_state[can] & CAN_TRUE;
  if (placed <= 14) return;
  init_candidate_nodes();
  build_set_records();
  for (int s = 0; s < NCONSTRAINTS; s++) {
    int n = 0;
    for (int k = 0; k < 9; k++) n += g_can_state[set_member_candidate(s, k)] & CAN_TRUE;
    if (n >= 2) {
      log_message("Invalid grid\n", 3);
      g_stop = 1;
      g_grid_status = 0;
      return;
    }
  }
  save_state_slot(SLOT_SCRATCH);
  int pre_count = 0;
  // Counted with the candidates as they arrived, before the closed ones are reopened below, so
  // eliminations in the grid can narrow it to one solution.
  if (mode == EVAL_PASTED_GRID || g_keep_logic) {
    apply_singles(0);
    pre_count = count_solutions(3, 0);
    restore_state_slot(SLOT_SCRATCH);
  }
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] != CAN_TRUE) g_can_state[can] |= CAN_OPEN;
  // Planes 0 places no singles, so the placed candidates are still exactly the givens when
  // test_minimal collects them.
  apply_singles(0);
  int limit = mode == EVAL_EDITED ? 99 : 3;
  int n = count_solutions(limit, 0);
  g_solution_known = n;
  test_minimal(eval_label(mode), n, limit);
  if (n > 1 && pre_count == 1) log_message("(grid has 1 solution!)\n", 0);
  restore_state_slot(SLOT_SCRATCH);
  g_stop = 1;
  g_grid_status = 0;
}
