// The "Marks" procedures: try every node as a marked candidate and keep the marks that make the
// search from one start shorter.
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/log_format.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"

static void clear_all_marks(const char* message) {
  bits_clear(g_marked_nodes);
  clear_marked_candidates();
  log_message(message, 1);
}

// Adds each node in turn to g_marked_nodes and keeps it (state bit 0x40) when search() then
// ends with 0 in fewer sets than the best so far (two fewer with "Marks 2X").
template <typename Search>
static int keep_shortening_marks(int best, Search search) {
  int saving = (g_chaos_params.options & OPT_MARKS_2X) ? 2 : 1;
  for (int i = 0; i < g_inode && i < MAX_NODES; i++) {
    int can = g_node_to_can[i];
    if (!(g_can_state[can] & CAN_OPEN)) log_message("Marks:error\n", 3);
    bit_set(g_marked_nodes, i);
    int r = search();
    if (g_stop) return 0;
    if (r == 0 && g_logic_len <= best - saving) {
      g_can_state[can] |= CAN_MARK;
      best = g_logic_len;
      log_printf(0, "\nP %s s%d <%d>", candidate_name(can, 0).s, best, g_peak_perms);
    } else {
      log_message(".", 3);
      bit_clear(g_marked_nodes, i);
    }
  }
  g_chaos_cmd = 1;
  return 0;
}

int marks_from_node() {
  const ChaosParams& p = g_chaos_params;
  if (!(p.options & OPT_ONE_RESULT)) {
    log_message("\nMarks:Select 1 Node\n", 1);
    return 1;
  }
  if (!(g_chaos_flag & CHAOS_FLAG_USE_MARKS)) {
    clear_all_marks("\nMarks Cleared\n");
    return 0;
  }
  int can = p.cand1;
  int start = can >= 0 && can < NCANDS ? g_can_to_node[can] : NO_NODE;
  if (start == NO_NODE || start >= g_inode || start >= MAX_NODES) {
    log_printf(3, "\nMarks:%d is not an open candidate\n", can);
    return 1;
  }
  node_search(start, 3, g_chaos_flag);
  return keep_shortening_marks(g_logic_len, [start] { return node_search(start, 3, g_chaos_flag | SF_KEEP_MARKS); });
}

int marks_from_set(int set) {
  const ChaosParams& p = g_chaos_params;
  if ((p.options & OPT_ALL_SETS) || p.start_set != p.end_set) {
    log_message("\nMarks:Use only 1 set\n", 1);
    return 1;
  }
  if (g_chaos_flag <= 3) {
    clear_all_marks("\nMarks 2 Cleared\n");
    return 0;
  }
  set_search(set, g_chaos_flag);
  int start = p.start_set;
  return keep_shortening_marks(g_logic_len, [start] { return set_search(start, g_chaos_flag | SF_KEEP_MARKS); });
}
