/*
 * Brings the engine's global variables to a known state and fills the candidate grid from a puzzle
 * string. Since the state is global, a test first resets, then loads a puzzle, then rebuilds the
 * model from the candidates that are left. The rebuild comes last because it works on the
 * candidate states that the two earlier steps write.
 */
#include "engine_reset.h"

#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "fake_window_ops.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/picking.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/search_schedule.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

void reset_engine_state() {
  // Constant tables that the worker builds once at its start.
  bt_init_mask_tables();
  bt_init_box_tables();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  memset(g_cell_colour, 0, sizeof g_cell_colour);
  memset(g_digit_marks, 0, sizeof g_digit_marks);
  memset(g_check_mark, 0, sizeof g_check_mark);
  g_grid_status = 0;
  reset_assumptions();
  g_job = 0;
  g_pending_cmd = 0;
  g_pending_arg = 0;
  g_reload = 0;
  g_posted_key = 0;
  g_key_mods = 0;
  g_posted_key_mods = 0;
  g_assume_pick = 0;
  g_last_request = 0;
  // Not every word rests at zero: this one starts at 1 and g_select_set at -1, so clearing
  // everything to zero would give a different state.
  g_stop = 1;
  forget_stop_request();
  g_dirty = 0;
  g_morph_state = 0;
  g_clear_frame_request = 0;
  g_view_item = 0;
  g_logic_mode = LM_SET_EDIT;
  g_display_flags = 0;
  g_show_flags = g_show_flags2 = 0;
  g_filter = 0;
  g_options = OptionsRecord{};
  g_solution_known = 0;
  memset(g_solution, 0, sizeof g_solution);
  g_singles_count = 0;
  g_bt_result = 0;
  bt_reset();
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_nassigns = 0;
  g_cursor_row = g_cursor_col = g_cursor_digit = 0;
  memset(g_can_sel, 0, sizeof g_can_sel);
  g_hover_can = 0;
  g_select_set = -1;
  g_cursor_mode = 0;
  g_solver_open = 0;
  g_solver_engine = 0;
  g_engine_flags = 0;
  g_unchecked_policy = 0;
  g_solver_sel = 0;
  g_rank0_only = 0;
  g_search_busy = 0;
  g_solver_step_limit = MAX_SOLVER_STEPS;
  g_find_mode = 0;
  g_saved_paths = 0;
  step_set_index(0);
  g_run_flag = 0;
  g_keep_logic = 0;
  g_library_mode = 0;
  g_vset_mode = 0;
  reset_edit_buffer();
  g_ngroups = g_new_groups = g_ncover_sets = g_cover_group = 0;
  // Points the two bit-set pointers back at the work sets, which are then cleared by name, so that
  // a test starts with empty sets whichever ones the pointers were left on.
  g_truth_bits = &g_work_truths;
  g_link_bits = &g_work_links;
  memset(&g_work_truths, 0, sizeof g_work_truths);
  memset(&g_work_links, 0, sizeof g_work_links);
  history_reset(0);
  reset_stats_label_mode();
  g_stats_mode = 0;
  // Comes last so that window calls made by the reset steps above, if there are any, do not show
  // up in the test's record.
  g_fake_windows.clear();
}

// Reads NCELLS characters without looking for a terminator, so the string must be at least that
// long.
void load_puzzle_candidates(const char* puzzle) {
  for (int cell = 0; cell < NCELLS; cell++) {
    char ch = puzzle[cell];
    g_digit_grid[cell] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
  }
  // Must follow the digits and precede the loop below, which only closes candidates and never
  // opens one.
  load_grid_states();
  for (int cell = 0; cell < NCELLS; cell++) {
    int g = g_digit_grid[cell];
    if (!g) continue;
    int row = cell / 9, col = cell % 9, box = cell_box(row, col);
    for (int other = 0; other < NCELLS; other++) {
      int r = other / 9, c = other % 9;
      // Only empty cells lose candidates, so a given's own state stays as loaded, even when two
      // equal givens share a row. A 5 in cell 0 closes digit index 4 in the empty cells of row 0,
      // column 0 and the first box.
      if (other == cell || g_digit_grid[other]) continue;
      if (r == row || c == col || cell_box(r, c) == box) g_can_state[can_index(r, c, g - 1)] = 0;
    }
  }
}

// load_puzzle_candidates does not call this directly; call it again after changing candidate
// states by hand.
void rebuild_candidate_model() {
  init_candidate_nodes();
  build_set_records();
  make_all_links();
  prepare_candidates();
}
