// The Chaos driver: scan, retrace and report of one pass.
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/subset_search.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "platform/clock.h"
#include "render/logic_diagram.h"
#include "solver/grid_eval.h"
#include "solver/step_solver.h"

constexpr int SCAN_LEN_LIMIT = 288;   // running length limit of a scan without option 0x2

// How a stage of the pass ended.
enum class Stage { Done, Ended };

static bool true_in_solution(int can) { return g_solution_known == 1 && g_solution[can / 9] == can % 9 + 1; }

// The node scan: a node search from every open candidate the options allow.
static Stage scan_nodes() {
  const ChaosParams& p = g_chaos_params;
  bool only_cand1 = (p.options & OPT_ONE_RESULT) && (p.options & OPT_USE_CAND1);
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int node = 0; node < limit; node++) {
    int can = g_node_to_can[node];
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    if (true_in_solution(can) && !(p.options & OPT_SOLVE_TRUE)) continue;
    if (only_cand1 && !candidate_matches_selector(can, p.cand1)) continue;
    int r = node_search(node, 0, g_chaos_flag);
    if (g_stop) return Stage::Ended;
    if (r != 0) continue;
    g_len_limit = g_logic_len;
    store_found_logic(g_logic_len + 1, node + 1);
    if (g_found_len >= MAX_CHAOS_FINDS) break;
  }
  return Stage::Done;
}

// The set scan: a set search from every set of start..end with open members.
static Stage scan_sets(int start, int end) {
  char text[REPORT_TEXT_MAX];
  for (int s = start; s <= end; s++) {
    if (g_set_count[s] == 0) continue;
    if ((g_logic_mode & LM_IGNORE_SINGLES) && g_set_count[s] == 1) continue;
    g_scan_set = s;
    int r = set_search(s, g_chaos_flag);
    if (r != 0) {
      if (g_stop) return Stage::Ended;
      continue;
    }
    report_set_search(text);
    if (g_stop) return Stage::Ended;
    store_found_logic(g_logic_len + 1, -s - 1);
    g_len_limit = g_logic_len;
    if (g_found_len >= MAX_CHAOS_FINDS) break;
  }
  return Stage::Done;
}

static Stage scan(int start, int end) {
  g_found_len = 0;
  build_v_set();
  g_len_limit = (g_chaos_params.options & OPT_LENGTH) ? g_chaos_params.max_len : SCAN_LEN_LIMIT;
  if (g_chaos_cmd == CHAOS_LIST_PATHS) {
    list_paths(start, end);
    return Stage::Ended;
  }
  if (g_chaos_params.options & OPT_NODES) {
    clear_search_marks();
    if (g_chaos_cmd == CHAOS_MARKS) {
      marks_from_node();
      return Stage::Ended;
    }
    return scan_nodes();
  }
  if (g_chaos_cmd == CHAOS_MARKS) {
    marks_from_set(start);
    return Stage::Ended;
  }
  return scan_sets(start, end);
}

// Reduces the loaded find from seed and records it. Returns the reduction's result.
static int reduce_and_record(int nsets, int seed, int first_set) {
  int c = search_set_subsets(nsets, seed);
  if (c == SUBSET_REPORTED) record_subset_find(first_set);
  return c;
}

// The retrace of g_found_order; Stage::Done also when a trace was stopped ('X' from the trace or
// a reduction in trace mode 3), which still accumulates the marks.
static Stage retrace() {
  order_found_logics();
  bits_clear(g_acc_elims);
  bits_clear(g_acc_assigns);
  const ChaosParams& p = g_chaos_params;
  for (int i = 0; i < g_found_order_len; i++) {
    if (!load_found_logic(i)) continue;
    const FoundLogic& f = g_found[g_found_order[i]];
    int ch = trace_logic(f.nsets);
    if (g_stop) return Stage::Ended;
    if (ch == 'X') break;
    if (ch != 0) continue;
    if (p.trace_mode == 3) {
      bool stopped = false;
      for (int seed = f.nres - 1; seed >= 0 && !stopped; seed--) {
        if (!trace_seed_ok(seed)) continue;
        int c = reduce_and_record(f.nsets, seed, f.sets[0]);
        if (g_stop) return Stage::Ended;
        stopped = c == 'X';
      }
      if (stopped) break;
      continue;
    }
    int seed = p.trace_mode == 0 ? p.trace_seed : p.trace_mode == 1 ? 0 : g_trace_best;
    int c = reduce_and_record(f.nsets, seed, f.sets[0]);
    if (g_stop || c == 'X') return Stage::Ended;
  }
  memset(g_mark_acc, 0, sizeof g_mark_acc);
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int node = 0; node < limit; node++) {
    u8& mark = g_mark_acc[g_node_to_can[node]];
    if (bit_test(g_acc_assigns, node)) mark |= 4;
    if (bit_test(g_acc_elims, node)) mark |= 1;
  }
  return Stage::Done;
}

int chaos_search(int start, int end, int passes) {
  if (start < 0) start = 0;
  if (end > NSETS - 1) end = NSETS - 1;
  for (int pass = 0; pass < passes; pass++) {
    g_best_find = {0, 0, BEST_LEN_NONE, 0, 0, 0};
    timer_a_start();
    log_printf(5, "\nChaos %02d.%03d.%d", g_nplaced, g_inode, g_chaos_flag);
    if ((g_chaos_cmd & CHAOS_SCAN) && scan(start, end) == Stage::Ended) break;
    if ((g_chaos_cmd & CHAOS_RETRACE) && retrace() == Stage::Ended) break;
    report_found_logic();
    if (g_no_members == 1) {
      // Every cell is placed: the windows are asked to close, so the settings are still saved.
      log_message("puzzle solved\n", 0);
      request_app_close();
      break;
    }
    g_chaos_round++;
  }
  log_message("done\n", 0);
  return g_stop;
}

int run_chaos() {
  g_logic_mode = (g_logic_mode & ~(LM_CAND_EDIT | LM_COVER_VIEW | LM_SET_EDIT)) | LM_SET_EDIT;
  reset_perm_search_state();
  clear_stop();
  if (g_chaos_cmd & CHAOS_RETRACE) reset_edit_buffer();
  const ChaosParams& p = g_chaos_params;
  // The test-only repeat word runs the pass again until a stop.
  do {
    if (p.options & OPT_ALL_SETS) chaos_search(0, NCONSTRAINTS - 1, 1);
    else chaos_search(p.start_set, p.end_set, 1);
  } while (g_search_repeat && !g_stop && !g_quit);
  g_stop = 1;
  return 1;
}
