/*
 * Runs the engine's cycle of loading a puzzle, making a pass over it and waiting for the next
 * command. What a command asks for travels three ways: the EngineNext result picks the next stage,
 * g_job names the work that engine_pass does and then clears, and singles_mask tells that pass
 * which singles to apply. A load leads to a pass before the first wait, so the candidate model has
 * been built for the new puzzle when its first command is handled.
 */
#include "engine/engine_loop.h"

#include <cstring>

#include "engine/als.h"
#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/log_format.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/entry_ops.h"
#include "files/manual_entry.h"
#include "files/paste_chains.h"
#include "files/paste_eureka.h"
#include "files/paste_grid.h"
#include "files/paste_sets.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/engine_lock.h"
#include "render/cell_commands.h"
#include "render/colour_ramp.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "solver/backtracker.h"
#include "solver/chain_recorder.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/puzzle_maker.h"
#include "solver/random_grid.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

int g_lines_style;

// Main option flags of the options record that the loop reads.
constexpr int OPT_DONT_ASSIGN_SINGLES = 0x0002;
constexpr int OPT_ALWAYS_SOLVE_SINGLES = 0x0004;
constexpr int DISPLAY_GROUP = 0x40000 | 0x80000 | 0x100000 | 0x200000;

void engine_startup() {
  init_view();
  enable_puzzle_edit_items(0);
  init_palette();
  bt_init_box_tables();
  bt_init_mask_tables();
  // The time from here to the end of startup, in time-stamp counter ticks, seeds the random
  // numbers. It varies from run to run, so the seed normally does too.
  uint64_t t0 = read_tsc();
  int ticks = calibrate_clock();
  // The value is in thousands of cycles per second: 3400000 prints as 3.400 GHz.
  log_printf(0, "%5.3f GHz. CPU\n", ticks * 0.000001);
  fill_rect(0, 0, 1249, 949, g_board_colour);
  if (g_cmd_arg[0]) log_printf(0, "cmd=%s\n", g_cmd_arg);
  layout_main_window(1);
  set_stats_labels(0);
  format_status_texts(0);
  enable_top_menus(0xfff, 0xfff);
  build_colour_ramp(3);
  map_method_ids();
  rng_seed64(read_tsc() - t0 - TIMER_READ_COST);
}

void engine_load_puzzle() {
  memset(g_result_mark, 0, sizeof g_result_mark);
  // Cleared at the start, so that a reload requested later in the load is not wiped here and
  // engine_after_wait can still find it.
  g_reload = 0;
  clear_accumulated_marks();
  clear_search_marks();
  g_last_request = 0;
  g_grid_status = 0;
  g_assume_pick = 0;
  enable_top_menus(0xfff, 0xfff);
  set_stats_labels(0);
  reset_edit_buffer();
  // The exchange reads and zeroes the modifiers in one step, so one request opens the dialog once.
  if (int mods = g_load_key_mods.exchange(0)) load_case_dialog(mods);
  // A number out of range only logs a message; the resets below run all the same.
  if (g_puzzle_num >= 0 && g_puzzle_num < g_puzzle_count) {
    if (load_puzzle_entry(g_puzzle_num, g_puzzle_title, g_load_mode)) remember_last_puzzle(1);
  } else {
    log_message("Restore puzzle no.\n", 3);
  }
  if (g_new_puzzle_file) {
    log_message("Loading new puzzle file\n", 3);
    g_new_puzzle_file = 0;
  }
  // At least one bit of this group has to be on, and 0x40000 is the default when none is.
  if (!(g_display_flags & DISPLAY_GROUP)) g_display_flags |= 0x40000;
  g_display_flags |= 0x200;
  // Jobs left from the previous puzzle must not run in the pass that follows the load.
  g_job = 0;
  refresh_child_windows();
  reset_toolbar(0);
  refresh_filter_buttons(0);
  // engine_pass applies singles only while this is set, so the previous puzzle's value must not
  // carry over.
  g_solution_known = 0;
  evaluate_grid(0);
  g_options.image_counter = 0;
  g_chaining = 0;
  g_singles_count = 0;
  g_cursor_mode = 0;
  // Candidate editing survives a load only when it was on by itself; with both modes on, or
  // neither, set editing is chosen.
  bool candidate_edit = (g_logic_mode & LM_CAND_EDIT) && !(g_logic_mode & LM_SET_EDIT);
  g_logic_mode = (g_logic_mode & LM_MODE_CLEAR) | (candidate_edit ? LM_CAND_EDIT : LM_SET_EDIT);
  update_panel_cursor(0);
  reset_assumptions();
  memset(g_can_highlight, 0, sizeof g_can_highlight);
  g_lines_style |= 0x4;
  sync_menu_state(0);
  g_logic_mode &= ~LM_SHOW_ALS;
  history_save(1, 1);
  reset_after_load();
  g_stats_mode |= 0x4;
  g_search_limit = g_search_total = g_search_start = 0.0;
  g_dirty = 1;
  // With the logic kept, the next pass stores the working sets as a path through
  // append_working_as_path; until then edits go to them directly.
  if (g_keep_logic) {
    g_truth_bits = &g_work_truths;
    g_link_bits = &g_work_links;
  }
}

// engine_pass calls this a second time when singles have changed the grid, because nodes, links
// and the rest were derived from the earlier candidates.
static void rebuild_model() {
  init_candidate_nodes();
  build_set_records();
  make_all_links();
  prepare_candidates();
  find_all_als();
  g_view_item = 0;
}

static void run_solver_job(int mode) {
  set_stats_labels(1);
  g_chaos_cmd = 0;
  solve_puzzle(mode);
  refresh_solver_window();
}

// Without a solved grid the pass runs at most one job, the first that matches in the order below,
// and then drops the others with g_job.
void engine_pass(int singles_mask) {
  rebuild_model();
  int main_flags = g_options.main_flags;
  int mask = singles_mask;
  if (main_flags & OPT_ALWAYS_SOLVE_SINGLES) mask |= 15;
  // This bit makes the mask non-zero but is cut off by mask & 15 below: with no other bit set,
  // apply_singles is called with 0.
  if (!(main_flags & OPT_DONT_ASSIGN_SINGLES)) mask |= 0x1000;
  // Comes last so that it overrides both the caller's mask and the option to solve singles every
  // time.
  if (g_job & JOB_NO_SINGLES) mask = 0;
  check_against_solution(0);
  int changed = 0;
  if (g_check_result == 0 && mask != 0 && g_solution_known) changed = apply_singles(mask & 15);
  // A solved grid needs no paths, so the buffer is emptied by its counts and the job is skipped.
  if (g_grid_status == SOLVE_SOLVED) {
    g_cur_path = 0;
    g_npaths = 0;
  } else {
    if (mask != 0 && changed != 0) rebuild_model();
    clean_busets();
    int job = g_job;
    if (job & JOB_CHAOS) {
      set_stats_labels(1);
      run_chaos();
      history_reset(1);
    } else if (job & JOB_FIND) {
      run_solver_job(0);
    } else if (job & JOB_SOLVE) {
      run_solver_job(1);
    } else if (job & JOB_SOLVE_MODE2) {
      run_solver_job(2);
    } else if ((job & JOB_EDITED) || g_keep_logic) {
      set_stats_labels(0);
      // With g_keep_logic zero this only marks the current path's rank as unknown; otherwise it
      // stores the working sets as a new path.
      append_working_as_path(g_cur_path, g_keep_logic);
    }
    // An unsolved grid leaves the pass with at least one path, so that editing has a pair to work
    // on.
    if (g_npaths == 0) new_path(1);
  }
  format_status_texts(0);
  gui_notify(104, 1);
  g_stop = 1;
  // Has to come after new_path, which sets JOB_EDITED; otherwise that job would carry over into
  // the next pass.
  g_job = 0;
  sync_menu_state(1);
  derive_digit_grid();
}

EngineNext engine_dispatch(int code, int* singles_mask) {
  *singles_mask = 0;
  switch (code) {
    case CMD_RECOMPUTE:
      // The bit is added to g_job, so a job already requested still runs, only without singles.
      g_job |= JOB_NO_SINGLES;
      return NEXT_PASS;
    case CMD_GENERATE:
      set_stats_labels(2);
      make_puzzle();
      clear_current_sets(3);
      reset_edit_buffer();
      // Set after make_puzzle and the resets, replacing any job left in g_job, so that the pass
      // treats the new grid as edited.
      g_job = JOB_EDITED;
      set_stats_labels(0);
      return NEXT_PASS;
    case CMD_WAIT:
      return NEXT_WAIT;
    case CMD_EXIT:
    case CMD_QUIT:
      // The program closes through its windows, so the settings are saved on the way out.
      request_app_close();
      return NEXT_WAIT;
    case CMD_RELOAD:
      return NEXT_LOAD;
    case CMD_REBUILD:
      return NEXT_PASS;
    case CMD_SINGLES:
      // The checkpoint is taken before the pass fills in singles, so it holds the grid without
      // them.
      history_save(1, 1);
      *singles_mask = 15;
      return NEXT_PASS;
    case CMD_ENTRY_NEW:
      run_puzzle_entry(1);
      return NEXT_PASS;
    case CMD_ENTRY_EDIT:
      run_puzzle_entry(0);
      return NEXT_PASS;
    case CMD_ASSUME_AT_CURSOR:
      // The first command only turns picking on; a candidate is toggled when the last request
      // already carried the pick bit.
      if (g_last_request & JOB_ASSUME_PICK) toggle_assumption(g_cursor_row, g_cursor_col, g_cursor_digit);
      g_assume_pick = 1;
      update_panel_cursor(0);
      g_job = JOB_EDITED;
      return NEXT_PASS;
  }
  bool paste = true;
  switch (code) {
    case CMD_PASTE_GRID: paste_grid(0); break;
    case CMD_PASTE_NRCZT: paste_nrczt(0); break;
    case CMD_PASTE_SETS: paste_sets(0); break;
    case CMD_PASTE_NICE_LOOP: paste_nice_loop(0); break;
    case CMD_PASTE_RIBBON: paste_ribbon(0); break;
    default:
      // Four consecutive codes select variants 0 to 3: CMD_PASTE_EUREKA + 2 calls paste_eureka(2).
      // A code that matches nothing still leads to a plain pass.
      if (code >= CMD_PASTE_EUREKA && code <= CMD_PASTE_EUREKA + 3) paste_eureka(code - CMD_PASTE_EUREKA);
      else paste = false;
  }
  // Keeps the following pass from applying singles to what was just pasted.
  if (paste) g_job |= JOB_NO_SINGLES;
  return NEXT_PASS;
}

EngineNext engine_after_wait(int code, int* singles_mask) {
  // A reload wins over the command, whose code is dropped. The mask is zeroed because the pass
  // after the load receives it.
  if (g_reload == 1) {
    *singles_mask = 0;
    return NEXT_LOAD;
  }
  return engine_dispatch(code, singles_mask);
}

// The exclusion is kept from the pass into the wait step and back: its entry drops the request
// words, so a window that took the exclusion in between would lose the request it wrote there.
int engine_wait_step() {
  EngineBusyMark step(WORK_STEP);
  return run_view_loop(0);
}

void engine_main() {
  EngineLockGuard held;
  EngineBusyMark running(WORK_PASS);   // all but the wait step may run long
  engine_startup();
  int singles_mask = 0;
  while (!g_quit) {
    {
      EngineBusyMark loading(WORK_LOAD);
      engine_load_puzzle();
    }
    EngineNext next = NEXT_PASS;
    // NEXT_WAIT falls through to the wait step without a pass, and NEXT_LOAD leaves this loop for
    // the outer one.
    while (next != NEXT_LOAD && !g_quit) {
      if (next == NEXT_PASS) engine_pass(singles_mask);
      int code = engine_wait_step();
      // Tested before the dispatch, so that a command returned while quitting is not carried out.
      if (g_quit) break;
      next = engine_after_wait(code, &singles_mask);
    }
  }
}
