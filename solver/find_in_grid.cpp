/*
 * Searches the current grid once and leaves the found logics as paths of the edit buffer, sorted
 * for display. The entry point loads the grid, then lets the engine number and the Auto option
 * choose between the shared search schedule, the level schedule here and the size-by-size loop
 * over targets. The searches take their settings from the g_paths globals, so each stage writes
 * these before it searches and restores the ones it borrowed. g_npaths carries the result and
 * g_stop ends the loops early. Sorting runs last, because its keys need the names and methods
 * stored with the paths.
 */
#include "solver/find_in_grid.h"

#include <algorithm>
#include <cctype>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "solver/classifier.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"
#include "solver/step_solver.h"

PathChoice g_path_choice[PATH_CHOICE_MAX];
int g_path_choice_count;

namespace {

constexpr int FIND_PATH_LIMIT = 100;     // paths a find keeps (per search of engines 1 to 3)
constexpr int AUTO_MAX_SIZE = 30;        // sizes the Auto find of engines 1 to 3 tries

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }

// Perm-engine settings of one kind of the find schedule.
struct FindKind {
  int perm_min, perm_max, link_width, forward, all_sets, adapt;
};

// Covers only the settings held in FindKind. Size mask, plane skip, one-digit, second pass and
// whip are not reset here, so a stage that changes them must put them back itself.
void set_find_kind(char letter, const FindKind& k) {
  g_search_kind = letter;
  g_paths_engine = 3;
  g_paths_prefer_few = 0;
  g_paths_perm_min = k.perm_min;
  g_paths_perm_max = k.perm_max;
  g_paths_link_width = k.link_width;
  g_paths_forward = k.forward;
  g_paths_all_sets = k.all_sets;
  g_paths_perm_adapt = k.adapt;
}

// One level of the find schedule. Returns true when the level loop ends here (stop word or
// path limit).
bool run_find_level(int L, int kept_mask, int kept_skip, int kept_one_digit) {
  auto ended = [] { return stop_requested() || g_npaths >= g_paths_limit; };
  // This switch replaces the whole level: no ring, ALS, fish or general stage runs. The kinds add
  // up with size, so L = 9 runs g and v, and L = 16 runs g, m and c.
  if (g_switch_sk) {
    set_find_kind('g', {1, 2, 2, 1, 0, 1});
    search_sizes(L, L);
    if (ended()) return true;
    if (L >= 8 && L <= 11) {
      set_find_kind('v', {3, 33, 3, 2, 0, 1});
      search_sizes(L, L);
      if (ended()) return true;
    }
    if (L >= 12) {
      set_find_kind('m', {3, 33, 3, 3, 0, 1});
      search_sizes(L, L);
      if (ended()) return true;
    }
    if (L >= 16) {
      set_find_kind('c', {12, 188, 3, 2, 0, 1});
      search_sizes(L, L);
      if (ended()) return true;
    }
    return false;
  }
  if (g_switch_rings && L == 3) {
    set_find_kind('r', {3, 4, 3, 2, 1, 1});
    search_sizes(L, L);
    if (ended()) return true;
  }
  // The ALS stage borrows the size mask, plane skip and one-digit settings, so the nodes are
  // rebuilt both after the change and after the restore. The restore comes before the test for the
  // end, so an early return also leaves the caller's settings in place.
  if (g_switch_als && !(kept_skip & 4)) {
    set_find_kind('a', {1, 4, 3, 2, 0, 1});
    g_paths_size_mask = 0x3c;
    g_paths_plane_skip = 11;
    g_paths_one_digit = 0;
    g_paths_second_pass = 1;
    paths_build_nodes();
    search_sizes(L, L);
    g_paths_second_pass = 0;
    g_paths_size_mask = kept_mask;
    g_paths_plane_skip = kept_skip;
    g_paths_one_digit = kept_one_digit;
    paths_build_nodes();
    if (ended()) return true;
  }
  if (g_switch_fish && kept_skip != 11 && L >= 2 && L <= 6) {
    set_find_kind('f', {1, 4, 3, 2, 0, 0});
    g_paths_one_digit = 1;
    g_paths_perm_whip = 1;
    search_sizes(L, L);
    g_paths_perm_whip = 0;
    g_paths_one_digit = kept_one_digit;
    if (ended()) return true;
  }
  if (g_schedule_phase == 0) {
    if (L <= 4) set_find_kind('.', {3, 4, 3, 2, 1, 1});
    else set_find_kind('.', {2, 3, 2, 1, 0, 1});
  } else if (g_schedule_phase == 1) {
    set_find_kind('x', {2, 4, 2, 2, 0, 1});
  } else {
    set_find_kind('y', {3, 4, 2, 2, 0, 1});
  }
  search_sizes(L, L);
  return ended();
}

// Engines 1 to 3: every target, size by size; with Auto the sizes stop at the first size that
// found something (two more with the engine option 0x10).
void run_engine_find(bool automatic) {
  g_paths_mode = PATHS_MODE_SOLVER | PATHS_MODE_KEEP_STEP;
  int first = automatic ? 1 : g_solver_min_level;
  int bound = automatic ? AUTO_MAX_SIZE : g_solver_max_level;
  bool found_any = false;
  int style = 1;
  for (int s = first; s <= bound; s++) {
    if (g_paths_progress && s > 10) {
      log_printf(style, "[%d]", s);
      style = LOG_REPLACE | 1;
    }
    for (int k = 0; k < g_inode && k < NCANDS; k++) {
      int c = g_node_to_can[k];
      if (c < 0 || c >= NCANDS) continue;
      if (g_paths_marked_only && !(g_can_state[c] & CAN_MARK)) continue;
      // A candidate that is its cell's known solution digit cannot be eliminated, so it is no
      // target. For c = 40 the cell is 4 and the digit 5.
      if (g_solution_known == 1 && g_solution[c / 9] == c % 9 + 1) continue;
      int start = g_paths_can_node[c];
      if (start == PATHS_NO_NODE) continue;
      g_target_cand = c;
      timer_b_start();
      int r = g_solver_engine == 1 ? paths_search_c(start, s, FIND_PATH_LIMIT)
              : g_solver_engine == 2 ? paths_search_b(start, s, FIND_PATH_LIMIT)
                                     : paths_search_perms(start, s, FIND_PATH_LIMIT);
      g_search_total += (double)timer_b_elapsed();
      if (stop_requested()) return;
      if (automatic && r && !found_any) {
        found_any = true;
        // The first hit alone moves the bound, and the remaining targets of the current size are
        // still searched. With r = 5 and option 0x10 the sizes go on to 7.
        bound = r + ((g_engine_flags & 0x10) ? 2 : 0);
        if (bound > AUTO_MAX_SIZE) bound = AUTO_MAX_SIZE;
      }
    }
  }
}

// Packs two upper-cased letters into 14 bits: "X-" gives 88 * 128 + 45 = 11309. An empty name
// gives 0 without reading a second character.
int name_code(const char* name) {
  int first = (unsigned char)name[0];
  int second = first ? (unsigned char)name[1] : 0;
  return (toupper(first) & 0x7f) * 128 + (toupper(second) & 0x7f);
}

}  // namespace

void run_find_schedule() {
  g_paths_mode = 0x0d;  // solver, rating bit clear
  g_paths_progress_style = 0;
  g_schedule_phase = 0;
  if (g_switch_sk) g_paths_progress = 1;
  const int kept_mask = g_paths_size_mask, kept_skip = g_paths_plane_skip, kept_one_digit = g_paths_one_digit;
  g_search_start = 0;
  paths_build_nodes();
  int first = g_solver_min_level < 1 ? 1 : g_solver_min_level;
  for (;;) {
    g_paths_limit = FIND_PATH_LIMIT;
    int L;
    for (L = first; L <= g_solver_max_level; L++)
      if (run_find_level(L, kept_mask, kept_skip, kept_one_digit)) break;
    if (stop_requested() || g_switch_sk) break;
    bool again = false;
    if (g_schedule_phase == 0) {
      // L is the level that ended the pass, or one above the maximum when none did. Only a pass
      // that got beyond level 21 is repeated in phase 1, and one beyond 27 in phase 2.
      again = L > 21;
      if (again) g_schedule_phase = 1;
    } else if (g_schedule_phase == 1) {
      if (L <= 18) g_schedule_phase = 0;
      again = L > 27;
      if (again) g_schedule_phase = 2;
    } else {
      g_schedule_phase = L <= 18 ? 0 : L <= 24 ? 1 : 2;
    }
    if (!again) break;
    // Makes room under the path limit; a full buffer would end the next pass after its first
    // search.
    if (g_npaths > 0) g_npaths--;
  }
  g_found_count = g_npaths;
  g_paths_progress = 0;
}

u64 path_choice_key(int path) {
  if (path < 0 || path >= MAX_PATH) return 0;
  u64 key = (u64)path_order_key(path) << 32;
  key |= (u64)name_code(g_path_names[path]) << 16;
  // The offset makes signed targets sort correctly as unsigned bits: -1 becomes 0x7fff, just below
  // 0 at 0x8000.
  key |= (u16)(g_paths[path].target + 0x8000);
  return key;
}

void order_found_paths() {
  int n = g_npaths < PATH_CHOICE_MAX ? g_npaths : PATH_CHOICE_MAX;
  if (n < 0) n = 0;
  g_path_choice_count = n;
  for (int k = 0; k < n; k++) {
    const LogicPath& p = g_paths[k];
    g_path_choice[k] = {path_choice_key(k), (i16)k, p.target,
                        (u16)((p.flags & PATH_CLASSIFIED) ? method_state(p.method_id) : 0)};
  }
  if (n > 1)
    std::sort(g_path_choice, g_path_choice + n,
              [](const PathChoice& a, const PathChoice& b) { return a.sort_key < b.sort_key; });
}

int find_in_grid() {
  g_paths_no_single_sets = g_logic_mode & LM_IGNORE_SINGLES;
  if (g_paths_no_single_sets) g_paths_size_mask &= 0xffc;
  g_find_mode = 1;
  paths_load_grid(3);
  bool automatic = g_options.solver_options & 0x1;
  do {
    if (g_solver_engine == 0) {
      if (automatic) search_schedule(1);
      else run_find_schedule();
    } else {
      run_engine_find(automatic);
    }
  } while (g_search_repeat && g_npaths <= 0 && !stop_requested());
  g_found_count = g_npaths;
  g_path_choice_count = 0;
  if (g_npaths > 1) {
    order_found_paths();
    if (g_path_choice[0].path < g_npaths) g_cur_path = g_path_choice[0].path;
  } else if (g_npaths == 1) {
    order_found_paths();
  }
  g_find_mode = 0;
  // Set only after the searches, since their loops take a nonzero g_stop as a request to end.
  g_stop = 1;
  g_search_busy = 0;
  return g_npaths;
}
