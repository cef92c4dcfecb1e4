#include "engine/node_search.h"

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "platform/clock.h"

double g_search_limit, g_search_total, g_search_start;

char g_search_result[2] = "-";
int g_logic_len;
int g_len_limit;
int g_first_elim_step = -1;
int g_first_assign_step = -1;
int g_end_perms;

int g_find_nres;
int g_find_first_elim;
int g_find_first_assign;
int g_find_nelims;
int g_find_nassigns;
int g_find_max;
int g_find_miss;

// Logic-mode bits read by the set search: start from the saved base pair, or prefer its sets.
constexpr int LM_SEARCH_FROM_BASE = 0x10000;
constexpr int LM_SEARCH_PREFER_BASE = 0x20000;
// The set search gives up when its first elimination step eliminates more candidates than this.
constexpr int SET_SEARCH_MAX_ELIMS = 20;
constexpr int CANDIDATE_COLOUR_MAX = 254;   // colour level a node search leaves at most

// The searches need a numbered model: at least one node and no more than a bitset holds.
static bool model_ready() { return g_inode > 0 && g_inode <= MAX_NODES; }

static int elapsed_ms() {
  u64 per_ms = g_ticks_per_ms > 0 ? (u64)g_ticks_per_ms : 1;
  return (int)(timer_a_elapsed() / per_ms);
}

// Copies the nodes of from below g_inode (an intersection's spare bits stay out).
static void copy_nodes(NodeBitset& to, const NodeBitset& from) {
  bits_clear(to);
  for (int n = first_bit(from); n >= 0 && n < g_inode; n = next_bit_from(from, n + 1)) bit_set(to, n);
}

void reset_perm_search_state() {
  g_peak_perms = g_new_perms = g_false_count = g_true_count = 0;
  g_gen_start = g_prev_gen_start = g_perm_next = g_perm_start;
  bits_clear(g_covered);
  bits_clear(g_covered_once);
  bits_clear(g_covered_twice);
  bits_clear(g_covered_thrice);
  for (int s = 0; s < NSETS; s++) g_set_used[s] = g_set_count[s] == 0 ? SU_EMPTY : 0;
}

// Ring from entry 0, coverage and search flags as a fresh search wants them; timer A starts.
static void start_search(int flags) {
  g_perm_start = 0;
  reset_perm_search_state();
  timer_a_start();
  if (!(flags & SF_KEEP_MARKS)) collect_marked_nodes();
}

// A result character ends a search: kept in g_search_result and logged alone.
static int search_result(int ch) {
  g_search_result[0] = (char)ch;
  g_search_result[1] = 0;
  log_printf(3, "%c", ch);
  return ch;
}

static void clear_find_counts() { g_find_nres = g_find_nelims = g_find_nassigns = 0; }

// ---- node search ----

// A result character ends the node search where it stands; nothing is found.
static int node_search_fails(int ch, int k) {
  g_logic_len = k;
  clear_find_counts();
  return search_result(ch);
}

// The limits after an expansion, in their order: a numeric code, the time character 't', or 0.
static int node_step_limit(int k) {
  const ChaosParams& p = g_chaos_params;
  if ((p.options & OPT_SIZE) && (u32)g_new_perms > p.max_perms) return NS_SIZE_LIMIT;
  if ((p.options & OPT_TIME) && elapsed_ms() > p.max_ms) return 't';
  if ((p.options & OPT_LENGTH) && k > p.max_len) return NS_LENGTH_LIMIT;
  if ((p.options & OPT_BEST_MINIMUM) && k > g_len_limit) return NS_RUNNING_LIMIT;
  return 0;
}

int node_search(int node, int mode, int flags) {
  if (!model_ready() || node < 0 || node >= g_inode) return node_search_fails('[', 0);
  const ChaosParams& p = g_chaos_params;
  start_search(flags);
  g_first_elim_step = g_first_assign_step = -1;
  bits_clear(g_find_elims);
  bits_clear(g_find_assigns);
  g_find_first_elim = g_find_first_assign = node;
  bool assume_false = (p.options & OPT_SOLVE_TRUE) && (p.options & OPT_SOLVE_FALSE);
  if (assume_false) {
    bit_set(g_find_assigns, node);
    g_find_sense = 2;
  } else {
    bit_set(g_find_elims, node);
    g_find_sense = 0;
  }
  add_seed_perm(node, assume_false ? 0 : 1);

  int k = 0, code = 0;
  bool branched = false, refuted = false;
  for (; k < g_nonempty_sets; k++) {
    int s = choose_next_set(SU_EMPTY | SU_TAKEN, flags & 0xFFFF);
    if (s < 0) return node_search_fails('[', k);
    g_set_used[s] |= SU_TAKEN;
    g_logic_sets[k] = (i16)s;
    if (expand_perms(s)) return node_search_fails('!', k);
    int limit = node_step_limit(k);
    if (limit == 't') return node_search_fails('t', k);
    if (limit) {
      code = limit;
      if (code != NS_SIZE_LIMIT) k = 0;
      g_new_perms = 0;
      break;
    }
    if (g_new_perms > g_peak_perms) g_peak_perms = g_new_perms;
    if (g_new_perms > 1) branched = true;
    count_fixed_nodes(0);
    if (flags & (SF_TRACE_BRANCHED | SF_TRACE_EMPTY)) record_search_step(g_step_count);
    if (flags & SF_TRACE_BRANCHED) {
      if (g_new_perms == 1 && branched) {
        g_end_perms = 1;
        g_logic_len = k;
        return 0;
      }
    } else if ((flags & SF_TRACE_EMPTY) && g_new_perms == 0) {
      g_end_perms = 0;
      g_logic_len = k;
      return 0;
    }
    if (g_new_perms == 0) {
      refuted = true;
      break;
    }
    if (g_stop) return node_search_fails('X', k);
  }
  // Every set taken and perms remain: the start is not refuted, nothing is proven.
  if (!code && !refuted) return node_search_fails('[', k);
  g_logic_len = k;
  if (code) {
    clear_find_counts();
  } else {
    g_find_nassigns = assume_false ? 1 : 0;
    g_find_nelims = assume_false ? 0 : 1;
    g_find_nres = 1;
    int level = (int)(k + g_peak_perms * 0.01);
    g_can_colour[g_node_to_can[node]] = (u8)(level > CANDIDATE_COLOUR_MAX ? CANDIDATE_COLOUR_MAX : level);
  }
  if (code || mode) return code;
  if (flags & (SF_NO_RESULT_LINE | SF_TRACE_EMPTY | SF_TRACE_BRANCHED)) return 0;
  log_printf(0, "\n%s (%d) p%d", candidate_name(node, CN_NODE).s, k, g_peak_perms);
  return 0;
}

// ---- set search ----

// The sets the search starts with: the saved base pair's (logic-mode bit 0x10000), else the
// given set; with bit 0x20000 the base pair's sets are preferred instead. Returns the count.
static int set_search_start_list(int set, int* list) {
  int n = 0;
  bool from_base = g_logic_mode & LM_SEARCH_FROM_BASE;
  bool prefer_base = !from_base && (g_logic_mode & LM_SEARCH_PREFER_BASE);
  for (int s = 0; s < NCONSTRAINTS && (from_base || prefer_base); s++) {
    if (g_set_count[s] == 0) continue;  // an empty truth would refute every perm
    if (!set_bit_test(g_saved_truths, s) && !set_bit_test(g_saved_links, s)) continue;
    if (from_base) list[n++] = s;
    else g_set_used[s] |= SU_PREFERRED;
  }
  if (n == 0) list[n++] = set;
  return n;
}

int set_search(int set, int flags) {
  if (!model_ready() || set < 0 || set >= NCONSTRAINTS || g_set_count[set] == 0) {
    clear_find_counts();
    return search_result(']');
  }
  const ChaosParams& p = g_chaos_params;
  start_search(flags);
  clear_next_perm(1);
  g_end_perms = g_find_max = g_find_miss = 0;
  g_logic_len = 999;
  g_first_elim_step = g_first_assign_step = g_find_first_elim = g_find_first_assign = -1;
  g_find_sense = g_find_nelims = g_find_nassigns = g_find_nres = 0;
  bits_clear(g_find_elims);
  bits_clear(g_find_assigns);
  int list[NCONSTRAINTS];
  int nlist = set_search_start_list(set, list);

  for (int k = 0; k < g_nonempty_sets; k++) {
    if ((p.options & OPT_LENGTH) && k > p.max_len) return search_result('+');
    if ((p.options & OPT_BEST_MINIMUM) && k > g_len_limit) return search_result('-');
    int s = k < nlist ? list[k] : choose_next_set(SU_EMPTY | SU_EXPANDED | SU_DROPPED | SU_TAKEN, flags & 0xFFFF);
    if (s < 0) return search_result(']');
    g_set_used[s] |= SU_TAKEN;
    g_logic_sets[k] = (i16)s;
    if (expand_perms(s)) return search_result('!');
    // No perm left: the truths taken contradict each other (an inconsistent grid or filter), and
    // nothing about single candidates follows.
    if (g_new_perms == 0) return search_result('$');
    if (g_new_perms > g_find_max) g_find_max = g_peak_perms = g_new_perms;
    if ((p.options & OPT_SIZE) && (u32)g_new_perms > p.max_perms) return search_result('>');
    if ((p.options & OPT_TIME) && elapsed_ms() > p.max_ms) return search_result('*');
    count_fixed_nodes(0);
    if (p.options & OPT_FIND_ASSIGN) g_false_count = 0;
    if (g_stop) return search_result('X');
    if (g_first_elim_step == -1 && g_false_count > 0) {
      g_first_elim_step = k;
      if (k < g_logic_len) g_logic_len = k;
      g_find_first_elim = first_bit(g_elim_base_bits);
      g_find_nelims = g_false_count;
      if (g_false_count > SET_SEARCH_MAX_ELIMS) return search_result('$');
      copy_nodes(g_find_elims, g_elim_base_bits);
    }
    if (g_first_assign_step == -1 && g_true_count > 0) {
      g_first_assign_step = k;
      if (k < g_logic_len) g_logic_len = k;
      g_find_first_assign = first_bit(g_result_inter);
      g_find_nassigns = g_true_count;
      copy_nodes(g_find_assigns, g_result_inter);
    }
    if (flags & SF_TRACE_BRANCHED) {
      record_search_step(g_step_count);
      if (k == g_nonempty_sets - 1 || g_true_count + g_false_count == g_inode) {
        g_logic_len = k;
        g_end_perms = g_new_perms;
        return 0;
      }
    } else if (g_false_count || g_true_count) {
      break;
    }
  }
  if (g_find_nelims + g_find_nassigns == 0) return search_result('$');
  if (g_first_elim_step == -1) g_find_sense = 1;
  else if (g_first_elim_step == g_first_assign_step) g_find_sense = 2;
  else g_find_sense = 0;
  g_find_nres = g_find_sense == 0 ? g_find_nelims : g_find_nassigns;
  if (g_true_count == 0) g_find_first_assign = g_find_nassigns = 0;
  if (p.options & OPT_USE_CAND1) {
    int can = g_find_first_elim >= 0 && g_find_first_elim < g_inode ? g_node_to_can[g_find_first_elim] : -1;
    if (!candidate_matches_selector(can, p.cand1)) g_find_miss = 4;
  }
  return 0;
}

// ---- all candidates, shortest ----

int shortest_node_search(i16* list, int* count_out) {
  ChaosParams& p = g_chaos_params;
  u32 saved = p.options;
  p.options = OPT_TIME | OPT_LENGTH | OPT_SIZE | OPT_BEST_MINIMUM;
  p.max_ms = 1000;
  p.max_len = 99;
  p.max_perms = 999;
  g_len_limit = 288;
  g_chaos_flag = 0;
  int best = -1;
  for (int node = 0; node < g_inode && node < MAX_NODES; node++) {
    int r = node_search(node, 0, SF_NO_RESULT_LINE);
    if (g_stop) break;
    if (r != 0) continue;
    g_len_limit = g_logic_len;
    for (int i = 0; i <= g_logic_len && i < NSETS; i++) list[i] = g_logic_sets[i];
    if (count_out) *count_out = g_logic_len + 1;
    best = node;
  }
  p.options = saved;
  return best;
}
