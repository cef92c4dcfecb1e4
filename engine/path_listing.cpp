// The path listing: a traced search from every listed candidate or every set of a range, each
// drawn as a search diagram; it leaves a colour level per candidate for the flat grid.
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/window_ops.h"
#include "engine/worker_thread.h"
#include "platform/engine_lock.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"

u8 g_can_colour[NCANDS];

constexpr int LIST_POLL_MS = 10;          // sleep between two polls of the listing's wait
constexpr int CHAOS_CMD_SCAN = 1;         // g_chaos_cmd after the listing
constexpr int CHAOS_CMD_OFFER = 8;        // the listing offers its result
constexpr int CHAOS_CMD_APPLY = 9;        // the navigator's answer: apply it
constexpr int COLOUR_LEVEL_TOP = 126;     // level of the smallest value
constexpr int COLOUR_LEVEL_MIN = 3;
constexpr int COLOUR_VALUE_STEP = 200;    // value per level

void clear_search_marks() { memset(g_can_colour, 0, sizeof g_can_colour); }

static bool true_in_solution(int can) {
  return g_solution_known == 1 && g_solution[can / 9] == can % 9 + 1;
}

static void list_node_paths() {
  const ChaosParams& p = g_chaos_params;
  static int value[MAX_NODES];
  memset(value, 0, sizeof value);
  log_message("\nNode Path", 0);
  int count = 0;
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int node = 0; node < limit && !g_stop; node++) {
    int can = g_node_to_can[node];
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    bool is_true = true_in_solution(can);
    bool listed = (p.options & OPT_USE_CAND1) ? candidate_matches_selector(can, p.cand1)
                                               : (p.options & (is_true ? OPT_SOLVE_TRUE : OPT_SOLVE_FALSE)) != 0;
    if (!listed) continue;
    reset_search_trace();
    int r = node_search(node, 0, g_chaos_flag | (is_true ? SF_TRACE_BRANCHED : SF_TRACE_EMPTY));
    value[node] = is_true ? g_peak_perms : g_logic_len;
    count++;
    draw_search_diagram(diagram_node_start(node), r ? 0xC0C0C0 : is_true ? 0xF4EEE8 : 0xE8EEF4);
  }
  for (int node = 0; node < limit; node++) {
    int level = value[node] == 0 ? 0 : COLOUR_LEVEL_TOP - value[node] / COLOUR_VALUE_STEP;
    if (value[node] != 0 && level < COLOUR_LEVEL_MIN) level = COLOUR_LEVEL_MIN;
    g_can_colour[g_node_to_can[node]] = (u8)level;
  }
  if (count > 0) g_chaos_cmd = CHAOS_CMD_OFFER;
}

// Waits until the wheel moves (g_list_pos leaves LIST_WAITS_FOR_WHEEL), Esc is posted or a stop
// is requested (a click on the grid, the Stop command, the navigator's Save); any other key is
// taken and the wait goes on. The wait reads atomic words only and releases the exclusion, so
// the windows answer while it lasts; the wheel and a press on the grid write its words. Returns
// the wheel's value, or KEY_ESCAPE for Esc, a stop and shutdown.
static int wait_for_wheel() {
  EngineUnlockScope waiting;
  g_list_pos = LIST_WAITS_FOR_WHEEL;
  for (;;) {
    int key = g_posted_key.exchange(0);
    if (key == KEY_ESCAPE || g_stop || g_quit) {
      g_list_pos = 0;   // the wheel steps paths again
      return KEY_ESCAPE;
    }
    int pos = g_list_pos;
    if (pos != LIST_WAITS_FOR_WHEEL) return pos;
    sleep_ms(LIST_POLL_MS);
  }
}

static void list_set_paths(int start, int end) {
  log_message("\nSet Path", 0);
  if (end < start) return;
  if (start < 0) start = 0;
  if (end > NCONSTRAINTS - 1) end = NCONSTRAINTS - 1;
  int count = 0;
  for (int set = start; set <= end;) {
    if (g_set_count[set] == 0) {
      set++;
      continue;
    }
    reset_search_trace();
    g_scan_set = set;
    clear_stop();
    int r = set_search(set, g_chaos_flag | SF_TRACE_BRANCHED);
    if (r != 0) {
      set++;
      continue;
    }
    count++;
    draw_search_diagram(set, 0xEEEEEE);
    int pos = wait_for_wheel();
    if (pos == KEY_ESCAPE) break;
    if (pos >= 0) {
      set++;
      continue;
    }
    int back = set - 1;
    while (back >= start && g_set_count[back] == 0) back--;
    if (back >= start) set = back;
  }
  if (count > 0) g_chaos_cmd = CHAOS_CMD_OFFER;
}

void list_paths(int start, int end) {
  // The waits for the wheel belong to the listing: the windows take no command but its own.
  EngineBusyMark listing(WORK_LISTING);
  g_end_perms = 0;
  clear_search_marks();
  reset_perm_search_state();
  g_chaos_cmd = CHAOS_CMD_SCAN;
  if (g_chaos_params.options & OPT_NODES) list_node_paths();
  else list_set_paths(start, end);
  // The offer is read once: the navigator's answer counts only when it came in between.
  if (g_chaos_cmd.load() == CHAOS_CMD_APPLY) apply_perms_to_states();
  g_chaos_cmd = CHAOS_CMD_SCAN;
}
