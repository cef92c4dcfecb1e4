/*
 * Searches for elimination paths in rising size, and separately rates a puzzle by solving it step
 * by step. search_schedule runs the level loop in up to three phases; at each level the enabled
 * kinds load their engine settings with apply_kind, set g_paths_limit and call search_sizes, which
 * tries the candidates one by one through run_engine. The kinds share one running total, g_npaths,
 * so paths stored by an earlier kind use up the room of a later one. rate_puzzle bypasses the
 * schedule: it calls one engine directly, applies each elimination and records its size.
 */
#include "solver/search_schedule.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "platform/clock.h"
#include "solver/grid_eval.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "solver/step_solver.h"

int g_paths_engine;
int g_paths_limit;
int g_paths_marked_only;
int g_paths_progress;
int g_paths_progress_style;
int g_search_kind = ' ';
int g_switch_fish;
int g_switch_rings;
int g_switch_als;
int g_switch_rank0;
int g_switch_sk;
int g_paths_step;
int g_schedule_phase;
int g_rank0_only;
int g_rate_sizes[SIZE_HISTOGRAM_LEN];

namespace {

// Differs from a plain 1 so that sk_switches_off can clear what sk_switches_on set and leave a
// switch that was already 1 alone.
constexpr int MARKER = 2;            // a switch the SK kinds turned on for themselves
constexpr int FAMILY_LIMIT = 3;      // paths of a family kind with flag 0
constexpr int KIND_LIMIT = 100;      // paths of 'r', and of 'f' with flag 1
constexpr int FISH_MAX_SIZE = 6;

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }

// Engine parameters of one search kind; every parameter not named is 0.
struct KindSetting {
  int engine, size_mask, plane_skip, one_digit, all_sets, adapt, link_width, forward, perm_min, perm_max;
  int second_pass, perm_whip, groups;
};

// Writes every engine setting, so nothing leaks from the previous kind, and calls
// paths_build_nodes only once they are all in place. The path limit is not part of a kind; callers
// set it after this call.
void apply_kind(char letter, const KindSetting& k) {
  g_search_kind = letter;
  g_paths_engine = k.engine;
  g_paths_size_mask = k.size_mask;
  g_paths_plane_skip = k.plane_skip;
  g_paths_one_digit = k.one_digit;
  g_paths_all_sets = k.all_sets;
  g_paths_perm_adapt = k.adapt;
  g_paths_link_width = k.link_width;
  g_paths_forward = k.forward;
  g_paths_perm_min = k.perm_min;
  g_paths_perm_max = k.perm_max;
  g_paths_second_pass = k.second_pass;
  g_paths_perm_whip = k.perm_whip;
  g_paths_groups = k.groups;
  g_paths_revisit = g_paths_whip = g_paths_prefer_few = 0;
  paths_build_nodes();
}

// The return value is used by search_sizes as the size of the path found, with 0 for none. An
// engine number outside 1 to 3 finds nothing.
int run_engine(int node, int size, int max_found) {
  switch (g_paths_engine) {
    case 1: return paths_search_c(node, size, max_found);
    case 2: return paths_search_b(node, size, max_found);
    case 3: return paths_search_perms(node, size, max_found);
    default: return 0;
  }
}

void sk_switches_on() {
  if (!g_paths_skip_box_lines) g_paths_skip_box_lines = MARKER;
  if (!g_paths_progress) g_paths_progress = MARKER;
}

void sk_switches_off() {
  if (g_paths_skip_box_lines == MARKER) g_paths_skip_box_lines = 0;
  if (g_paths_progress == MARKER) g_paths_progress = 0;
}

// One run of the level loop. Returns the level at which it ended: the level whose kind reached
// its path limit or saw the stop word, or one past the last level when it ran through.
int run_levels(int flag) {
  const bool wide = g_engine_flags & 0x08, further = g_engine_flags & 0x10;
  // Path limit for an ordinary kind on levels 1 to 9; from level 10 on a single path is enough.
  int L = wide ? 100 : 10;
  int last = SCHEDULE_LAST_LEVEL;
  int i;
  for (i = 1; i <= last; i++) {
    if (i >= 10) L = 1;
    // After a kind: true to leave the level loop; the first level that stores paths becomes the
    // last one (two more with option 0x10).
    auto done = [&](int limit) {
      if (stop_requested() || g_npaths >= limit) return true;
      // Comparing with the full range lets the end be pulled in once: first paths at level 5 make
      // 5 the last level, or 7 with the further option, capped at the schedule's end.
      if (g_npaths > 0 && last == SCHEDULE_LAST_LEVEL) {
        last = further ? i + 2 : i;
        if (last > SCHEDULE_LAST_LEVEL) last = SCHEDULE_LAST_LEVEL;
      }
      return false;
    };
    if (g_switch_rings && i == 3) {
      apply_kind('r', {3, 0x7e, 0, 0, 1, 1, 3, 2, 3, 4, 0, 0, 0});
      g_paths_limit = KIND_LIMIT;
      search_sizes(3, 3);
      if (done(KIND_LIMIT)) break;
    }
    if (g_switch_fish && i > 1) {
      apply_kind('f', {3, 0x3c, 4, 1, 0, 0, 3, 2, 1, 4, 0, 1, 0});
      g_paths_limit = flag ? KIND_LIMIT : FAMILY_LIMIT;
      // The final level looks two sizes further when the option is on: at level 5 the top is 7,
      // cut to 6. Above level 6 the first size exceeds the top and the search does nothing.
      int e = further && i == last ? 2 : 0;
      int top = i + e < FISH_MAX_SIZE ? i + e : FISH_MAX_SIZE;
      search_sizes(i, top);
      g_paths_perm_whip = 0;
      g_paths_limit = L;
      if (done(flag ? KIND_LIMIT : L)) break;
    }
    if (g_switch_als && i > 2) {
      apply_kind('a', {3, 0x3c, 11, 0, 0, 1, 3, 2, 1, 4, 1, 0, 0});
      // With flag 0 the search stops at a total of 3 paths, but done compares with L, so below
      // level 10 the other kinds of the level still get their turn.
      g_paths_limit = flag ? L : FAMILY_LIMIT;
      search_sizes(i, i);
      g_paths_second_pass = 0;
      g_paths_limit = L;
      if (done(L)) break;
    }
    if (g_switch_rank0 && i > 2) {
      apply_kind('o', {2, 0x7c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
      g_paths_limit = flag ? L : FAMILY_LIMIT;
      // The bit is raised only around this search, and the other bits of the word are kept.
      g_rank0_only |= 1;
      search_sizes(i, i);
      g_rank0_only &= ~1;
      g_paths_limit = L;
      if (done(L)) break;
    }
    if (g_schedule_phase == 0) {
      if (wide && (i == 3 || i == 4)) apply_kind('.', {3, 0x7e, 0, 0, 1, 1, 3, 2, 3, 4, 0, 0, 0});
      else if (wide) apply_kind('.', {3, 0x3e, 0, 0, 0, 1, 2, 1, 1, 3, 0, 0, 0});
      else apply_kind('.', {3, 0x3e, 0, 0, 0, 1, 2, 1, 1, 2, 0, 0, 0});
      g_paths_limit = L;
      search_sizes(i, i);
      if (done(L)) break;
    }
    bool sk_level = g_switch_sk && i > 7;
    if (sk_level) {
      sk_switches_on();
      // The permutation range moves with the level: level 8 gives 1 to 10, level 14 gives 2 to 16.
      apply_kind('h', {3, 0x3c, 0, 0, 0, 1, i >= 13 ? 3 : 2, 2, i / 14 + 1, i + 2, 0, 0, 0});
      // The limit counts paths already stored, so one found by an earlier kind makes this search
      // return at once and done(1) end the loop.
      g_paths_limit = 1;
      search_sizes(i, i);
      bool leave = done(1);
      if (!leave && i <= 19) {
        apply_kind('c', {3, 0x3c, 11, 0, 0, 1, 3, 2, 6, 88, 0, 0, 0});
        g_paths_limit = 1;
        search_sizes(i, i);
        leave = done(1);
      }
      // The switches and the limit are restored before the break, so leaving early does not carry
      // them out of the loop.
      sk_switches_off();
      g_paths_limit = L;
      if (leave) break;
    } else if (g_schedule_phase == 1) {
      apply_kind('x', {3, 0x3e, 0, 0, 0, 1, 2, 2, 2, 4, 0, 0, 0});
      g_paths_limit = L;
      search_sizes(i, i);
      if (done(L)) break;
    } else if (g_schedule_phase == 2) {
      apply_kind('y', {3, 0x3c, 0, 0, 0, 1, 2, 2, 3, 4, 0, 0, 0});
      g_paths_limit = L;
      search_sizes(i, i);
      if (done(L)) break;
    }
  }
  // After a break this is the level that stopped; otherwise it is last + 1, where last may have
  // been lowered. search_schedule compares it with its phase thresholds.
  return i;
}

}  // namespace

int search_sizes(int first, int last) {
  bool found_before = false;
  for (int k = first; k <= last; k++) {
    if (g_paths_progress && k > 10) {
      log_printf(g_paths_progress_style | 1, "[%d]", k);
      g_paths_progress_style = LOG_REPLACE;
    }
    for (int node = 0; node < g_inode && node < NCANDS; node++) {
      int c = g_node_to_can[node];
      if (c < 0 || c >= NCANDS) continue;
      g_target_cand = c;
      if (g_paths_marked_only && !(g_can_state[c] & CAN_MARK)) continue;
      // A candidate that belongs to the solution cannot be eliminated, so it is no target. Index
      // 40 is cell 4, digit 5.
      if (g_solution_known == 1 && g_solution[c / 9] == c % 9 + 1) continue;
      // Checked before the engine call so that the remaining room passed to it is at least 1.
      if (g_npaths >= g_paths_limit) return g_npaths;
      int start = g_paths_can_node[c];
      if (start == PATHS_NO_NODE) continue;
      timer_b_start();
      int found = run_engine(start, k, g_paths_limit - g_npaths);
      g_search_total += (double)timer_b_elapsed();
      if (stop_requested()) return g_npaths;
      if (found > 0 && !found_before) {
        found_before = true;
        // The first path found caps the size range, while the rest of the candidates are still
        // tried at the current size. Searching 2 to 6 with a first hit of size 4 never goes on to
        // 5.
        if (found < last) last = found;
      }
      if (g_npaths >= g_paths_limit) return g_npaths;
    }
  }
  return g_npaths;
}

int search_schedule(int flag) {
  g_paths_mode = 0x0d;  // solver, rating bit clear
  g_paths_progress_style = 0;
  g_schedule_phase = 0;
  for (;;) {
    int e = run_levels(flag);
    if (stop_requested() || g_switch_sk) {
      sk_switches_off();
      return g_npaths;
    }
    // A phase that ended early enough, by level 21 in phase 0 or 27 in phase 1, is final; a later
    // end gives the next phase a try.
    bool finish = g_schedule_phase == 2 || (g_schedule_phase == 0 && e <= 21) || (g_schedule_phase == 1 && e <= 27);
    if (finish) break;
    g_schedule_phase++;
    // Gives one path back before the next phase. A single late path thus leaves the count at 0;
    // kept, it would make the first level that runs a kind the last one.
    if (g_npaths > 0) g_npaths--;
  }
  g_found_count = g_npaths;
  sk_switches_off();
  return g_npaths;
}

namespace {

// Open nodes of the node layer (eliminations patch it in place).
bool nodes_left() {
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (g_paths_set_count[s] > 0) return true;
  return false;
}

}  // namespace

double rate_puzzle(const u8* solution) {
  if (g_solution_known != 1 || !solution) return RATE_FAILED;
  g_paths_revisit = g_paths_whip = g_paths_groups = g_paths_single_pending = 0;
  memset(g_rate_sizes, 0, sizeof g_rate_sizes);
  clear_stop();
  g_paths_mode = PATHS_MODE_RATING;
  paths_init();
  paths_read_states();
  g_paths_one_digit = g_paths_plane_skip = 0;
  g_paths_size_mask = 0x3c;
  paths_load_grid(0);
  int before = g_paths_nsolved;
  int solved = paths_singles();
  if (solved < 0) return RATE_FAILED;
  if (solved == NCELLS) return 0.0;
  // The nodes are reloaded only when singles changed the grid or there are none yet.
  if ((solved != before || g_paths_nnodes == 0) && paths_load_grid(0) < 0) return RATE_FAILED;

  for (g_paths_step = 0;;) {
    int target = -1, size = 0;
    // All candidates are tried at one size before the next size, so the step takes the smallest
    // size at which this engine finds an elimination.
    for (int s = 1; s <= RATE_MAX_SIZE && target < 0; s++)
      for (int k = 0; k < g_paths_nnodes && target < 0; k++) {
        int c = g_paths_node_can[k];
        if (solution[c / 9] == c % 9 + 1) continue;
        // Eliminated nodes keep their index until the next load, so their bit in the candidate's
        // first set tells whether they are still open.
        if (!paths_bit(g_paths_set_bits[g_paths_can_sets[c][0]], k)) continue;  // eliminated
        g_target_cand = c;
        int found = paths_search_c(k, s, 1);
        if (stop_requested()) return RATE_FAILED;
        if (found) target = c, size = found;
      }
    if (target < 0) return RATE_FAILED;
    g_rate_sizes[size < SIZE_HISTOGRAM_LEN ? size : SIZE_HISTOGRAM_LEN - 1]++;
    // Cleared just before the elimination, so a nonzero value afterwards belongs to this step.
    // Singles are then placed and the nodes reloaded before the next search.
    g_paths_single_pending = 0;
    paths_eliminate(target);
    if (g_paths_single_pending) {
      solved = paths_singles();
      if (solved < 0) return RATE_FAILED;
      g_paths_single_pending = 0;
      if (paths_load_grid(0) < 0) return RATE_FAILED;
    }
    if (g_paths_nsolved == NCELLS || !nodes_left()) break;
    // Running out of steps is not a failure: the rating is taken from the steps recorded so far.
    if (++g_paths_step >= MAX_SOLVER_STEPS) break;
  }
  return mean_top_sizes(g_rate_sizes, 1);
}

// Averages the n largest recorded sizes. With one entry of size 7 and two of size 5, n = 2 gives
// (7 + 5) / 2 = 6. When fewer than n exist, it divides by the number taken; an empty histogram
// gives 0.0.
double mean_top_sizes(const int* histogram, int n) {
  if (!histogram || n < 1) return 0.0;
  int taken = 0;
  double sum = 0.0;
  for (int size = SIZE_HISTOGRAM_LEN - 1; size >= 1 && taken < n; size--)
    for (int m = histogram[size]; m > 0 && taken < n; m--) {
      sum += size;
      taken++;
    }
  return taken ? sum / taken : 0.0;
}
