/*
 * Runs the solver: it turns the option record into search settings, then either finds paths in the
 * present grid or solves step by step. A solve places singles, searches for a path, records it,
 * applies its eliminations to the path engine, and rebuilds the candidate model for the next
 * round. During a search, save_found_path stores each hit, evaluates and names it when small
 * enough, and drops it when the options rule it out. Two views of the grid are kept in step, the
 * engine's cell layer and g_can_state, and each is reloaded from the other at set points. A stop
 * request is checked after each search, before its result is used.
 */
#include "solver/step_solver.h"

#include <cstdio>
#include <cstring>

#include "engine/als.h"
#include "engine/base_cover.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/compact_notation.h"
#include "files/dump_file.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "render/logic_diagram.h"
#include "solver/classifier.h"
#include "solver/find_in_grid.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"

// The candidate a search tries to eliminate. prepare_step_path sets it again from the chosen path,
// and solve_steps removes it when the path has no longer list.
int g_target_cand;
int g_solver_min_level;
int g_solver_max_level;
int g_dump_singles;
// Paths kept since start_run, dropped ones not counted; finish_solve copies it to g_found_count.
int g_saved_paths;
int g_found_count;
int g_find_mode;
// Counts path steps and the singles steps that follow them.
int g_solve_steps;
int g_solver_flag;
double g_solve_time;
std::atomic<int> g_search_busy{0};
char g_path_texts[MAX_NAMED_STEPS][STEP_TEXT_LEN];
char g_path_elim_texts[MAX_NAMED_STEPS][PATH_ELIM_TEXT_LEN];
// The number of truths of the path in each slot.
i16 g_step_paths[MAX_PATH];
int g_solver_step_limit = MAX_SOLVER_STEPS;
// Non-zero makes a solve repeat a search that saved nothing, until a path is held or a stop is
// requested.
std::atomic<int> g_search_repeat{0};

namespace {

// Solver options (offset 724 of the options record).
constexpr int SOLVER_AUTO = 0x1;
constexpr int SOLVER_RANK0_ONLY = 0x2;
constexpr int SOLVER_DUMP_SINGLES = 0x20;
constexpr int PATHS_SAVE_TRACE_MAX = 499;   // paths held while the save trace still logs
constexpr int PATHS_MANY = 500;             // "Saving 500+ paths...\n" when the buffer reaches it

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }

// Copies a NUL-terminated text into dest, cut to size - 1 characters.
void copy_text(char* dest, int size, const char* text) {
  if (size <= 0) return;
  size_t n = text ? strlen(text) : 0;
  if (n > (size_t)size - 1) n = (size_t)size - 1;
  if (n) memcpy(dest, text, n);
  dest[n] = 0;
}

// The model is derived from the candidate states, so solve_steps runs this after each change to
// g_can_state.
void rebuild_model() {
  init_candidate_nodes();
  build_set_records();
  make_all_links();
  prepare_candidates();
  find_all_als();
  g_view_item = 0;
}

bool is_named(const LogicPath& p) { return p.flags & PATH_CLASSIFIED; }

// method_id counts only once the path is classified; an unnamed path has state 0.
int path_method_state(const LogicPath& p) { return is_named(p) ? method_state(p.method_id) : 0; }

// Search time of the run in milliseconds (0 before the clock is calibrated).
double search_ms() { return g_ticks_per_ms > 0 ? g_search_total / g_ticks_per_ms : 0.0; }

// The candidate states from the path engine's cell layer: a digit gives its state 1, an empty
// cell state 2 for each digit of its mask. A cell with neither stops the rebuild there.
void states_from_cell_layer() {
  // Clearing drops all other state bits, such as user marks. Digit 3 in cell 10 then sets
  // candidate 92 (10 * 9 + 2), and mask 0x005 in cell 0 opens candidates 0 and 2. After a cell
  // with neither, the remaining cells stay 0.
  memset(g_can_state, 0, sizeof g_can_state);
  for (int cell = 0; cell < NCELLS; cell++) {
    int digit = g_paths_cell_digit[cell], mask = g_paths_cell_mask[cell] & 0x1ff;
    if (digit) {
      g_can_state[cell * 9 + digit - 1] = CAN_TRUE;
    } else if (mask) {
      for (int d = 0; d < 9; d++)
        if ((mask >> d) & 1) g_can_state[cell * 9 + d] = CAN_OPEN;
    } else {
      log_message("xa_to_g99=0\n", 3);
      return;
    }
  }
}

// The path engine reloaded from the candidate states, timed.
void reload_engine() {
  // Reloading counts as search time, so it is part of g_solve_time.
  timer_b_start();
  paths_read_states();
  paths_load_grid(g_solver_engine == 3 ? 2 : 0);
  g_search_total += (double)timer_b_elapsed();
}

int timed_singles() {
  timer_b_start();
  // A negative result is a contradiction or a stop; otherwise it is the number of solved cells,
  // which solve_steps compares with the earlier count and with NCELLS.
  int r = paths_singles();
  g_search_total += (double)timer_b_elapsed();
  return r;
}

void only_target_eliminated(int target) {
  g_nassigns = 0;
  g_nelims = 0;
  // A target out of range leaves both lists empty.
  if (target >= 0 && target < NCANDS) {
    g_elim_list[0] = (i16)target;
    g_nelims = 1;
  }
}

// Common start of a run (both modes), from clearing the modes to the rank-0 option.
void start_run() {
  const OptionsRecord& o = g_options;
  g_logic_mode &= ~LM_AUTO_LINKS;
  if (!(g_logic_mode & LM_SET_EDIT)) g_logic_mode = (g_logic_mode & ~(LM_CAND_EDIT | LM_COVER_VIEW)) | LM_SET_EDIT;
  clear_stop();
  g_saved_paths = g_schedule_phase = g_find_mode = g_solver_flag = g_found_count = 0;
  reset_working_sets();
  format_status_texts(0);
  gui_notify(104, 1);

  g_paths_engine = g_solver_engine;
  paths_init();
  paths_read_states();
  g_search_busy = 1;
  g_paths_progress = (g_logic_mode & 0x100) && !g_run_flag ? 1 : 0;
  g_paths_perm_min = o.min_perms;
  g_paths_perm_max = o.max_perms;
  g_solve_time = 0;

  int solver_flags = o.solver_options;
  // Only the low four bits choose. Plane skip is a bit mask: 11 skips bits 0, 1 and 3 and leaves
  // bit 2. SOLVER_AUTO further down overrides the choice.
  switch (o.solver_choice & 0x0f) {
    case 1: g_paths_plane_skip = 4, g_paths_one_digit = 1; break;
    case 2: g_paths_plane_skip = 11, g_paths_one_digit = 0; break;
    // Option bits 8 to 11 name the planes to use, so they are inverted into a skip mask: 0x0300
    // gives 0x0c.
    case 3: g_paths_plane_skip = ~(solver_flags >> 8) & 0x0f, g_paths_one_digit = 0; break;
    default: g_paths_plane_skip = 0, g_paths_one_digit = 0; break;
  }
  g_dump_singles = solver_flags & SOLVER_DUMP_SINGLES;
  g_paths_no_single_sets = g_logic_mode & LM_IGNORE_SINGLES;
  g_paths_skip_box_lines = (g_logic_mode & LM_SKIP_BOX_LINE) ? 1 : 0;

  int flags = g_engine_flags;
  g_paths_groups = flags & 0x04;
  // For engine 1 these two bits switch the features off, for the other engines they switch them
  // on.
  if (g_solver_engine == 1) {
    g_paths_revisit = !(flags & 0x08);
    g_paths_whip = !(flags & 0x10);
  } else {
    g_paths_revisit = flags & 0x08;
    g_paths_whip = flags & 0x10;
  }
  // The same bits are read again with the opposite sense. With flags 0x0c groups are on, while
  // g_paths_prefer_few and g_paths_perm_adapt are both 0.
  g_paths_prefer_few = !(flags & 0x04);
  g_paths_perm_adapt = !(flags & 0x08);
  g_paths_all_sets = flags & 0x10;
  g_paths_link_width = (flags & 0x40) ? o.link_width : 0;
  g_paths_forward = (flags & 0x80) ? o.forward_width : 0;

  g_switch_fish = g_switch_rings = g_switch_als = g_switch_rank0 = g_switch_sk = 0;
  if (g_solver_engine == 0) {
    for (int i = 0; i < METHOD_ORDER_LEN; i++) {
      u16 word = g_method_active[i];
      int row = order_word_row(word);
      // Just preferred methods of the active order turn a family on; with none preferred these
      // switches stay 0.
      if (row >= METHOD_END_ROW || order_word_state(word) != METHOD_PREFERRED) continue;
      int category = g_methods[row].category;
      if (category & METHOD_CAT_FISH) g_switch_fish = 1;
      if (category & METHOD_CAT_RINGS) g_switch_rings = 1;
      if (category & METHOD_CAT_ALS) g_switch_als = 1;
      if (category & METHOD_CAT_RANK0) g_switch_rank0 = 1;
      if (category & METHOD_CAT_SK) g_switch_sk = 1;
    }
  }
  // Turns this switch on for any engine, even with no preferred method of that category.
  if (flags & 0x04) g_switch_sk = 1;

  g_solver_min_level = o.min_truths;
  g_solver_max_level = o.max_truths;
  g_paths_size_mask = g_ncand_truth;
  // Must follow the option reads above, as it replaces their results. The user's minimum size is
  // kept.
  if (solver_flags & SOLVER_AUTO) {
    g_solver_max_level = 35;
    g_paths_plane_skip = g_paths_one_digit = 0;
    g_paths_size_mask = g_solver_engine == 1 ? 0xfe : 0x7e;
  }
  if (g_solver_min_level < 1) g_solver_min_level = 1;

  g_npaths = g_cur_path = g_path_bits_fill = 0;
  g_search_kind = ' ';
  // One marked candidate is enough to limit search_one_engine to marked targets.
  g_paths_marked_only = 0;
  for (int c = 0; c < NCANDS; c++)
    if (g_can_state[c] & CAN_MARK) g_paths_marked_only = 1;
  // Rank-0 filtering is ignored in automatic mode.
  g_rank0_only = (solver_flags & SOLVER_RANK0_ONLY) && !(solver_flags & SOLVER_AUTO) ? 2 : 0;
}

// One search of engines 1 to 3, size by size and target by target, ended by the first found
// path. Returns the engine's result.
int search_one_engine() {
  g_paths_mode = PATHS_MODE_SOLVER;
  int style = 1;
  // Sizes grow in the outer loop, so every target is tried at size s before any at s + 1, and the
  // first path found is of the smallest size that succeeds.
  for (int s = 1; s <= g_solver_max_level; s++) {
    if (g_paths_progress && s > 10) {
      log_printf(style, "[%d]", s);
      // The first progress text starts a new entry and the later ones replace it.
      style = LOG_REPLACE | 1;
    }
    for (int k = 0; k < g_inode && k < NCANDS; k++) {
      int c = g_node_to_can[k];
      if (c < 0 || c >= NCANDS) continue;
      if (g_paths_marked_only && !(g_can_state[c] & CAN_MARK)) continue;
      // With a unique solution the true digit of a cell is no target. If cell 10 holds 3,
      // candidate 92 is skipped, since 92 / 9 = 10 and 92 % 9 + 1 = 3.
      if (g_solution_known == 1 && g_solution[c / 9] == c % 9 + 1) continue;
      int start = g_paths_can_node[c];
      if (start == PATHS_NO_NODE) continue;
      g_target_cand = c;
      timer_b_start();
      int r = g_solver_engine == 1 ? paths_search_c(start, s, 1)
              : g_solver_engine == 2 ? paths_search_b(start, s, 1)
                                     : paths_search_perms(start, s, 1);
      g_search_total += (double)timer_b_elapsed();
      if (stop_requested()) return r;
      if (r) return r;
    }
  }
  return 0;
}

}  // namespace

// The lowest key wins and ties go to the earlier path. Paths without a key, those named "Complex
// Logic", are passed over; if no path has a key, path 0 is taken.
int choose_step_path() {
  if (g_npaths == 1) return 0;
  int best = -1;
  u32 best_key = 0;
  for (int k = 0; k < g_npaths; k++) {
    const LogicPath& p = g_paths[k];
    if (!(p.flags & PATH_KEY_VALID)) continue;
    // Compared unsigned because a path of 64 or more truths sets bit 31, which would make the
    // stored i32 negative and sort it first.
    u32 key = (u32)p.order_key;
    if (best < 0 || key < best_key) best = k, best_key = key;
  }
  return best < 0 ? 0 : best;
}

// Leaves the path current, with its target and its elimination list ready for record_step and for
// the eliminations that follow.
void prepare_step_path(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  g_cur_path = path;
  bool small = is_small_logic(p.ntruths, p.flags);
  if (g_solver_engine == 0) {
    // Drops every set flag except the user's marks, so that GBg starts without those of another
    // path.
    for (int s = 0; s < NSETS; s++) g_set_flags[s] &= SETF_USER_MARK;
    GBg(path, SETF_LINK_USED);
    g_target_cand = p.target;
    // A large path is never evaluated: its one elimination is its target, whatever path
    // reported last.
    if (!small || dlx_eval_logic(path, 9) == NONE_FOUND) only_target_eliminated(p.target);
  } else {
    g_step_paths[path] = p.ntruths;
    if (p.target >= 0) g_target_cand = p.target;
    if (g_solver_engine == 1) {
      only_target_eliminated(g_target_cand);
      // Makes fill_step_result take an ordered path's eliminations from the lists, which now hold
      // just the target.
      p.flags &= ~PATH_HAS_ELIMS;
    } else if (small && !is_named(p)) {
      only_target_eliminated(g_target_cand);
    }
  }
}

namespace {

// Ends a solve: back at the step where it started (the recorded steps follow it), the model
// rebuilt, the logic mode put back.
void finish_solve(int start_step, int saved_mode) {
  // Comes before rebuild_model because going to a step can replace the grid the model is built
  // from.
  if (g_solver_open) step_goto(start_step);
  g_found_count = g_saved_paths;
  rebuild_model();
  g_logic_mode = saved_mode;
  g_cur_path = 0;
  g_view_item = 0;
  // Marks the run as ended; start_run clears the request again.
  g_stop = 1;
  g_search_busy = 0;
}

// Singles that met a contradiction end the run; a placement refused for a stop request ends it
// as a stop.
void singles_failed() {
  if (stop_requested()) record_step("Exit...", 0, 1);
  else log_message("Fail at Singles\n", 4);
}

void record_solution() {
  g_view_item = 0;
  g_solve_time = search_ms();
  record_step("Solution", PATH_SOLUTION_STEP, 1);
}

// Returns the last result of the singles or of the search: negative after failed singles, 0 when a
// search found nothing.
int solve_steps() {
  g_paths_no_single_sets = 0;
  paths_load_grid(3);
  if (g_solution_known != 1) log_message("Multi-solution puzzle\n", 4);
  const int saved_mode = g_logic_mode, start_step = g_step_cur;
  g_logic_mode &= ~LM_IGNORE_SINGLES;
  step_set_index(g_step_cur);
  // Cutting at 0 also forgets step 0, so the start grid is stored again. From a later step the cut
  // keeps that step's grid, and finish_solve returns to it.
  if (g_step_cur == 0) step_push(0);
  g_path_bits_fill = 0;
  clear_stop();
  g_solve_steps = 0;
  g_search_start = g_search_total = g_search_limit = 0;
  g_npaths = g_cur_path = g_paths_single_pending = 0;
  g_nelims = g_nassigns = 0;
  g_paths_mode = g_solver_engine == 0 ? 4 : 0;
  rebuild_model();

  // Taken before the singles run, so a different result shows that cells were placed.
  int before = g_paths_nsolved;
  int r = timed_singles();
  if (r < 0) {
    singles_failed();
    finish_solve(start_step, saved_mode);
    return r;
  }
  if (r != before) {
    copy_text(g_path_text, sizeof g_path_text, "Single assignments");
    new_path(1);
    // Recorded while g_can_state still holds the grid from before the singles; the placements are
    // so far in the engine's cell layer alone.
    bool stored = record_step("Singles...", PATH_SINGLES_STEP, 0);
    states_from_cell_layer();
    reload_engine();
    rebuild_model();
    // Tested after the reload, so the grid and engine agree even when the history was full.
    if (!stored) {
      finish_solve(start_step, saved_mode);
      return r;
    }
    if (r == NCELLS) {
      record_solution();
      finish_solve(start_step, saved_mode);
      return r;
    }
  }

  // A private copy, because record_step zeroes the list counts before the eliminations are
  // applied.
  i16 eliminations[ELIM_LIST_SIZE];
  for (g_solve_steps = 0;;) {
    g_nassigns = g_nelims = g_npaths = g_cur_path = g_path_bits_fill = 0;
    g_search_kind = ' ';
    g_wing_flags = 0;
    do {
      r = g_solver_engine == 0 ? search_schedule(0) : search_one_engine();
    } while (g_search_repeat && g_npaths <= 0 && !stop_requested());
    g_solve_time = search_ms();
    // Tested before r, because an interrupted search may have returned any result.
    if (stop_requested()) {
      record_step("Exit...", 0, 1);
      break;
    }
    if (r <= 0 || g_npaths <= 0) {
      record_step("No Path...", 0, 1);
      log_message("No Path \n", 4);
      break;
    }
    // Engines 1 to 3 stop at their first path, the last one held; the schedule of engine 0 may
    // leave several to choose from.
    int path = g_solver_engine == 0 ? choose_step_path() : g_npaths - 1;
    prepare_step_path(path);
    // g_class_name may still belong to a path saved after the chosen one.
    copy_text(g_class_name, CLASS_NAME_LEN, g_path_names[path]);
    int n = g_nelims < ELIM_LIST_SIZE ? g_nelims : ELIM_LIST_SIZE;
    memcpy(eliminations, g_elim_list, n * sizeof(i16));
    const int target = g_target_cand;
    // Cleared just before the eliminations, so that when it is tested below it speaks for these
    // alone.
    g_paths_single_pending = 0;
    if (!record_step(nullptr, 0, 0)) break;

    // Assignments are not placed here: they follow as singles.
    if (n <= 1 || g_solver_engine == 1) {
      // Also serves a path whose list is empty: its target is still removed, so the round makes
      // progress.
      paths_eliminate(target);
    } else {
      for (int i = 0; i < n; i++) paths_eliminate(eliminations[i]);
    }
    if (g_paths_single_pending) {
      copy_text(g_path_text, sizeof g_path_text, "Single assignments");
      // fill_counts takes the record's method state from this id.
      g_paths[0].method_id = 1;
      g_solve_steps++;
      if (!record_step("Singles...", PATH_SINGLES_STEP, 0)) break;
      r = timed_singles();
      if (r < 0) {
        singles_failed();
        break;
      }
      states_from_cell_layer();
      if (g_dump_singles) {
        char line[32];
        snprintf(line, sizeof line, "%3d Singles.. \n", g_solve_steps + 1);
        dump_append(line);
      }
    }
    // The engine reads the states again before the model is rebuilt, so both start the next round
    // from the same grid.
    reload_engine();
    rebuild_model();
    if (g_nplaced == NCELLS) {
      record_solution();
      break;
    }
    // A round with singles counts twice, so the count can jump past the limit; hence the test is
    // not for equality.
    if (++g_solve_steps >= g_solver_step_limit) break;
  }
  finish_solve(start_step, saved_mode);
  return r;
}

// The effort of a save trace line: millions above 100000000, plain up to 100000, else thousands.
void format_effort(char* out, int size, int effort) {
  // 100000 prints as it is, 100001 as "100k", 100000000 as "100000k" and 250000000 as "250m".
  if (effort > 100000000) snprintf(out, size, "%dm", effort / 1000000);
  else if (effort <= 100000) snprintf(out, size, "%d", effort);
  else snprintf(out, size, "%dk", effort / 1000);
}

// The result marks from the elimination and assignment lists: 1 per elimination, 4 per
// assignment.
void marks_from_lists() {
  memset(g_result_mark, 0, sizeof g_result_mark);
  int ne = g_nelims < ELIM_LIST_SIZE ? g_nelims : ELIM_LIST_SIZE;
  int na = g_nassigns < ASSIGN_LIST_SIZE ? g_nassigns : ASSIGN_LIST_SIZE;
  for (int i = 0; i < ne; i++)
    if (g_elim_list[i] >= 0 && g_elim_list[i] < NCANDS) g_result_mark[g_elim_list[i]] |= 1;
  for (int i = 0; i < na; i++)
    if (g_assign_list[i] >= 0 && g_assign_list[i] < NCANDS) g_result_mark[g_assign_list[i]] |= 4;
}

// A find keeps the texts of paths 0..99, accumulates every path's marks and records the grid
// with the first path as step 0 when no step is recorded yet.
void keep_find_results(int path) {
  marks_from_lists();
  char elims[1024];
  format_compact_candidates(g_result_mark, elims, sizeof elims, COMPACT_ELIMS | COMPACT_ASSIGNS);
  elims[COMPACT_RECORD_CHARS] = 0;
  if (g_nsteps == 0 && g_solver_open) {
    // record_step zeroes the counts but not the list entries, so restoring the counts brings the
    // lists back. step_goto(0) then makes the recorded path the edit buffer's path 0 again.
    int ne = g_nelims, na = g_nassigns;
    copy_text(g_class_name, CLASS_NAME_LEN, g_path_names[path]);
    record_step(nullptr, 0, 0);
    step_goto(0);
    g_solver_sel = 0;
    g_nelims = ne, g_nassigns = na;
  }
  if (path < MAX_NAMED_STEPS) {
    copy_text(g_path_texts[path], STEP_TEXT_LEN, g_path_text);
    copy_text(g_path_elim_texts[path], PATH_ELIM_TEXT_LEN, elims);
  }
  merge_result_marks();
}

// Drops the path just stored.
int drop_stored_path() {
  // Returns 0 so that save_found_path can pass it straight on as "not kept".
  if (g_npaths > 0) g_npaths--;
  g_cur_path = g_npaths > 0 ? g_npaths - 1 : 0;
  return 0;
}

}  // namespace

bool is_small_logic(int ntruths, u32 flags) {
  if (ntruths <= SMALL_LOGIC_TRUTHS) return true;
  // Above the first limit a logic counts as small only if its lists are filled and neither the
  // many-perms nor the target-only flag is set.
  return ntruths <= SMALL_LOGIC_TRUTHS_LISTED && (flags & PATH_FLAG_LISTS_FILLED) &&
         !(flags & (PATH_FLAG_MANY_PERMS | PATH_FLAG_TARGET_ONLY));
}

u32 path_order_key(int path) {
  if (path < 0 || path >= MAX_PATH) return 0;
  const LogicPath& p = g_paths[path];
  // From the top bits down: size, method state, optional counts, then list position. A preferred
  // 4-truth path at position 12, without the optional counts, gets 0x08C0040C, from 4 << 25, 3 <<
  // 22, 1 << 10 and 12.
  u32 key = (u32)(p.ntruths & 0x7f) << 25;
  key |= (u32)(path_method_state(p) == METHOD_PREFERRED ? 3 : 4) << 22;
  if (g_logic_mode & LM_FAVOUR_ELIMS) {
    key |= (u32)(p.nassigns & 15) << 18;
    key |= (u32)(p.nelims & 127) << 11;
  }
  key |= 1u << 10;
  // The mask keeps a position within the low 8 bits, clear of the fields above.
  key |= (u32)(is_named(p) ? method_position(p.method_id) & 0xff : METHOD_POSITION_UNNAMED);
  return key;
}

void set_path_order_key(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  g_paths[path].order_key = (i32)path_order_key(path);
  // choose_step_path ignores a path without this flag. Call this after classification, as the key
  // reads the method id.
  g_paths[path].flags |= PATH_KEY_VALID;
}

void clear_path_text(int slot) {
  if (slot >= 0 && slot < MAX_NAMED_STEPS) g_path_texts[slot][0] = 0;
}

// Returns 1 when the path was kept and 0 when it was refused or dropped. Reaching the path limit
// also ends the run through g_stop.
int save_found_path(int target, int options, int perms, int effort, int eliminations, int assignments) {
  if (g_npaths >= MAX_PATHS_HELD) {
    log_printf(4, "Paths limit is %d\n", MAX_PATHS_HELD);
    g_stop = 1;
    return 0;
  }
  // g_paths_depth counts from 0, so depth 3 means four truths.
  int ntruths = g_paths_depth + 1;
  if (ntruths < 1 || ntruths > PATHS_MAX_LEVELS) return 0;
  if (add_path_from_lists(g_paths_set_list, nullptr, ntruths, 0, (u32)options | 0x10002) != 0) return 0;
  int path = g_npaths - 1;
  g_cur_path = path;
  LogicPath& p = g_paths[path];
  p.search_kind = (i16)g_search_kind;
  g_path_names[path][0] = 0;

  // Other paths are neither evaluated nor given an order key, so choose_step_path prefers any path
  // that was.
  if ((g_paths_mode & PATHS_MODE_SOLVER) && is_small_logic(ntruths, p.flags)) {
    select_path_record(path, 1);
    if (analyse_base_sets(path, 0) == NONE_FOUND) return 0;
    if (dlx_eval_logic(path, 9) == NONE_FOUND) return 0;
    // Runs after the evaluation, and must precede the tests below, which read the class flags and
    // method id of the path.
    classify_logic(path, 99, 2);
    bool engine0 = g_solver_engine == 0;
    if (engine0 && (p.class_flags & CLASS_UNCOVERED)) return drop_stored_path();
    // method_id 0 has no method to look up, so such a path passes this test.
    if (engine0 && g_unchecked_policy == 1 && p.method_id != 0 && method_state(p.method_id) == METHOD_UNCHECKED)
      return drop_stored_path();
    if (g_rank0_only && p.rank != 0) return drop_stored_path();
    set_path_order_key(path);
    copy_text(g_path_names[path], CLASS_NAME_LEN, g_class_name);
  } else {
    // The rank of a path that was not evaluated is unknown, so rank-0 mode cannot accept it.
    if (g_rank0_only) return drop_stored_path();
    copy_text(g_path_names[path], CLASS_NAME_LEN, "Complex Logic");
  }
  g_step_paths[path] = (i16)ntruths;

  if (g_find_mode) keep_find_results(path);
  g_saved_paths++;
  if (g_paths_progress && g_npaths <= PATHS_SAVE_TRACE_MAX) {
    char work[24];
    format_effort(work, sizeof work, effort);
    log_printf(g_schedule_phase, "(%d)save[%d]%c %s\n", path + 1, ntruths + 1, (char)g_search_kind, work);
  }
  // Tests equality so that the message appears when the count reaches 500 and not for each path
  // after it.
  if (g_npaths == PATHS_MANY && !g_run_flag) log_message("Saving 500+ paths...\n", 4);
  return 1;
}

int solve_puzzle(int mode) {
  // A full grid leaves nothing to search; the flags are set as at the end of a run, without
  // touching the history.
  if (g_nplaced == NCELLS) {
    g_stop = 1;
    g_search_busy = 0;
    return 0;
  }
  start_run();
  if (mode == 0) return find_in_grid();
  return solve_steps();
}
