#include "engine/subset_search.h"

#include <cstdio>

#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "platform/clock.h"

i16 g_subset_list[SUBSET_LIST_MAX];
int g_subset_len;
i16 g_reduced_sets[SUBSET_LIST_MAX];
int g_reduced_len;
int g_subset_step_perms;

// Seed value that names no trace: the ring holds no usable trace.
constexpr int NO_TRACE = -2;

static int elapsed_ms() {
  u64 per_ms = g_ticks_per_ms > 0 ? (u64)g_ticks_per_ms : 1;
  return (int)(timer_a_elapsed() / per_ms);
}

void publish_perm_status(int value) {
  g_perm_status = value;
  g_subpath_count = g_subset_len;
  g_search_count = g_new_perms;
  format_status_texts(1);
  gui_notify(104, 1);
}

// ---- building the perms of a set list ----

int perms_for_set_list(const i16* list, int n) {
  if (n < 0 || !list) n = 0;
  if (n > SUBSET_LIST_MAX) n = SUBSET_LIST_MAX;
  g_gen_start = g_prev_gen_start = g_perm_start;
  g_perm_next = g_perm_start;
  clear_next_perm(1);
  bool used[SUBSET_LIST_MAX] = {};
  for (int taken = 0; taken < n; taken++) {
    int pick = -1, best = 99999;
    for (int i = 0; i < n; i++) {
      if (used[i]) continue;
      int s = list[i];
      if (s < 0 || s >= NSETS) continue;
      if (s >= NCONSTRAINTS) {  // a virtual set is taken as soon as it is met
        pick = i;
        break;
      }
      NodeBitset covered_members;
      for (int w = 0; w < g_bitset_words; w++) covered_members.w[w] = g_set_bits[s].w[w] & g_covered.w[w];
      int estimate = 10 * g_set_count[s] - 20 * popcount_bits(covered_members);
      if (estimate < best) {
        best = estimate;
        pick = i;
      }
    }
    if (pick < 0) return -2;
    used[pick] = true;
    if (expand_perms(list[pick])) return -1;
    if (current_generation_size() == 0) return -2;
  }
  return 0;
}

// ---- the recheck of left-out truths ----

// Builds the perms of g_subset_list plus every left-out truth (marked in left_out, by set id) that
// is neither skip nor dropped. Returns false when the build failed.
static bool build_with_left_out(const bool* left_out, int skip) {
  i16 list[SUBSET_LIST_MAX];
  int n = 0;
  for (int i = 0; i < g_subset_len && n < SUBSET_LIST_MAX; i++) list[n++] = g_subset_list[i];
  for (int i = 0; i < g_truth_order_len && n < SUBSET_LIST_MAX; i++) {
    int t = g_truth_order[i];
    if (t < 0 || t >= NSETS || !left_out[t] || t == skip || (g_set_used[t] & SU_DROPPED)) continue;
    list[n++] = (i16)t;
  }
  return perms_for_set_list(list, n) == 0;
}

static int recheck_failed(char c) {
  g_search_result[0] = c;
  log_message(" FAIL\n", 3);
  return c;
}

int recheck_logic() {
  for (int i = 0; i < g_truth_order_len; i++) {
    int t = g_truth_order[i];
    if (t >= 0 && t < NSETS) g_set_used[t] &= (u8)~(SU_EXPANDED | SU_DROPPED);
  }
  for (int i = 0; i < g_subset_len; i++) {
    int s = g_subset_list[i];
    if (s >= 0 && s < NSETS) g_set_used[s] |= SU_EXPANDED;
  }
  bool left_out[NSETS] = {};
  for (int i = 0; i < g_truth_order_len; i++) {
    int t = g_truth_order[i];
    if (t >= 0 && t < NSETS && !(g_set_used[t] & SU_EXPANDED)) left_out[t] = true;
  }
  log_printf(1, "\nRCHK %d sets ", g_subset_len);
  int check = 0;
  if (g_chaos_params.trace_mode == 0) {
    // With all seeds traced together the whole list decides how many results must stay.
    if (!build_with_left_out(left_out, -1)) return recheck_failed('&');
    g_find_nres = count_fixed_nodes(0);
    log_printf(1, "for %d elim. ", g_find_nres);
    check = 1;
  }
  for (int i = 0; i < g_truth_order_len; i++) {
    int t = g_truth_order[i];
    if (t < 0 || t >= NSETS || !left_out[t]) continue;
    if (!build_with_left_out(left_out, t)) return recheck_failed('&');
    int v = count_fixed_nodes(check);
    g_set_used[t] |= v != 0 ? SU_DROPPED : SU_EXPANDED;
    log_printf(0, "%d", v);
    if (g_stop) return recheck_failed('X');
  }
  for (int i = 0; i < g_truth_order_len && g_subset_len < SUBSET_LIST_MAX; i++) {
    int t = g_truth_order[i];
    if (t >= 0 && t < NSETS && left_out[t] && !(g_set_used[t] & SU_DROPPED)) g_subset_list[g_subset_len++] = (i16)t;
  }
  log_message(" OK\n", 2);
  return 0;
}

// ---- the reduction ----

// Entries free behind the trace in the ring: 0 when the trace itself wrapped (its oldest
// generations were overwritten, and every entry is taken). The trace starts at entry 0 with at
// least one seed perm, so one that never wrapped ends past everything its truths wrote.
static long trace_free_room() {
  long written = 0;
  for (int i = 0; i < g_truth_order_len; i++) {
    int t = g_truth_order[i];
    if (t >= 0 && t < NCONSTRAINTS) written += g_gen_count[t];  // a virtual set writes nothing
  }
  if (g_perm_next <= written) return 0;
  return PERM_RING_SIZE - g_perm_next;
}

// The reduction's running state for its result line.
struct SubsetRun {
  int truth_index;   // index of g_truth_order reached, 0 before the walk
  bool timed;        // timer A was started by the reduction
};

static int subset_failed(char c, const SubsetRun& run) {
  g_search_result[0] = c;
  log_printf(0, "\n%c S=%d L=%d %5d", c, g_subset_len, run.truth_index, run.timed ? elapsed_ms() : 0);
  return c;
}

// The result character of a start_perms code.
static char start_perms_char(int r) {
  if (r == START_TIME_LIMIT) return '*';
  if (r == START_STOPPED) return 'Z';
  return (char)r;
}

// Confirms the reduced list on its own: the number of results it proves as the trace counts them.
static int confirm_reduced_list(bool& built) {
  built = perms_for_set_list(g_subset_list, g_subset_len) == 0;
  if (!built) return 0;
  return count_fixed_nodes(g_chaos_params.trace_mode == 0 ? 1 : 0);
}

int search_set_subsets(int n, int seed) {
  SubsetRun run = {0, false};
  g_subset_len = 0;
  if (seed != g_trace_last_ok) {
    if (build_logic_perms(n, seed) != BUILD_NO_PERMS) return subset_failed('<', run);
    g_trace_last_ok = seed;
  }
  if (g_truth_order_len < 1) return subset_failed('<', run);

  g_subset_exclude = g_covered_once;
  int last = g_truth_order[g_truth_order_len - 1];
  g_subset_list[0] = (i16)last;
  g_subset_len = 1;
  g_peak_perms = 0;
  g_subset_step_perms = 0;

  // A run of its own behind the trace; from here on the ring no longer holds the trace as a
  // fresh build leaves it.
  if (trace_free_room() < 2) return subset_failed('!', run);
  g_trace_last_ok = NO_TRACE;
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next;
  clear_next_perm(1);
  int r = start_perms(g_set_bits[last], g_set_bits[last]);
  timer_a_start();
  run.timed = true;
  if (r) return subset_failed(start_perms_char(r), run);
  g_subset_step_perms = g_new_perms;

  const ChaosParams& p = g_chaos_params;
  for (int i = g_truth_order_len - 2; i >= 0; i--) {
    run.truth_index = i;
    int s = g_truth_order[i];
    bool needed = i == 0 || s >= NCONSTRAINTS || generation_matches(i);
    if (g_stop) return subset_failed('X', run);
    if (!needed) continue;
    if (g_subset_len >= SUBSET_LIST_MAX) return subset_failed('+', run);
    g_subset_list[g_subset_len++] = (i16)s;
    r = start_perms(g_set_bits[s], g_gen_covered[s]);
    if (r) return subset_failed(start_perms_char(r), run);
    int ms = elapsed_ms();
    if ((p.options & OPT_RETRACE_TIME) && ms > p.retrace_ms) return subset_failed('*', run);
    if (ms > SUBSET_PROGRESS_MS) publish_perm_status(i);
    if ((p.options & OPT_RETRACE_LENGTH) && g_subset_len > p.retrace_len) return subset_failed('+', run);
    if (g_new_perms > g_peak_perms) g_peak_perms = g_new_perms;
    g_subset_step_perms = g_new_perms;
    if (g_new_perms > SUBSET_STEP_PERMS) return subset_failed('!', run);
    if ((p.options & OPT_RETRACE_SIZE) && (i64)g_new_perms > (i64)p.retrace_kperms * 1000)
      return subset_failed('>', run);
  }

  bool built;
  int v = confirm_reduced_list(built);
  if (!built) return subset_failed('&', run);
  if (v == 0 && (p.options & OPT_RECHECK)) {
    if (recheck_logic()) return subset_failed(']', run);
    v = confirm_reduced_list(built);
    if (!built) return subset_failed('&', run);
  }
  int style = 3;
  if (v != 0) {
    g_find_first_elim = first_bit(g_elim_base_bits);
    g_find_first_assign = first_bit(g_result_inter);
    style = 1;
  }
  for (int i = 0; i < g_subset_len; i++) g_reduced_sets[i] = g_subset_list[i];
  g_reduced_len = g_subset_len;
  log_printf(style, "\n%2dset %d:%d %s[%s] t%d", g_subset_len, g_false_count, g_true_count,
             candidate_name(g_find_first_elim, CN_NODE).s, found_start_name(g_find_value).s,
             g_subset_step_perms);
  return SUBSET_REPORTED;
}
