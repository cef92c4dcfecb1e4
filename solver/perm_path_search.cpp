#include "solver/perm_path_search.h"

#include <cstring>

#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "platform/clock.h"
#include "solver/path_model.h"
#include "solver/path_search.h"

int g_paths_perm_max = 2;
int g_paths_perm_min = 1;
int g_paths_link_width = 2;
int g_paths_forward = 1;
int g_paths_all_sets;
int g_paths_perm_adapt;
int g_paths_prefer_few;
int g_paths_perm_whip;
int g_paths_second_pass;
int g_paths_perm_count;

namespace {

// Search perms: level l owns [level_begin(l), perm_end[l]); perm 0 is the start.
NodeBitset perm_true[PATHS_MAX_PERMS];
NodeBitset perm_false[PATHS_MAX_PERMS];
int perm_end[PATHS_MAX_LEVELS];
int level_limit[PATHS_MAX_LEVELS];

// Per level: the listed sets (ended by -1), the scan position, and whether the parent's list
// has been taken over.
i16 level_sets[PATHS_MAX_LEVELS][PATHS_LEVEL_SETS + 1];
int level_scan[PATHS_MAX_LEVELS];
u8 level_second_done[PATHS_MAX_LEVELS];

// A set is listed once per level: its stamp is the level's stamp.
int set_stamp[NCONSTRAINTS];
int stamp_counter;

// The compatible (perm, member) pairs of the set being branched on.
int pair_perm[PATHS_MAX_BRANCH];
int pair_member[PATHS_MAX_BRANCH];

// Verification: perms of the found sets without the assumption, level by level in a ring.
NodeBitset verify_true[PATHS_VERIFY_RING];
NodeBitset verify_false[PATHS_VERIFY_RING];

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }
inline int level_begin(int l) { return l == 0 ? 0 : perm_end[l - 1]; }
inline const NodeBitset& peers_of_node(int k) { return g_paths_peers[g_paths_node_can[k]]; }

void bits_or(NodeBitset& out, const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_paths_words; w++) out.w[w] = a.w[w] | b.w[w];
}

void zero_bits(NodeBitset& b) { memset(&b, 0, sizeof b); }

int effective_link_width() {
  int width = g_paths_link_width ? g_paths_link_width : 2;
  return width > g_paths_perm_max ? g_paths_perm_max : width;
}

// The next listed set of level l, -1 when the list (and, with the second pass, the parent's list
// once) is used up.
int next_listed_set(int l) {
  for (;;) {
    int s = level_sets[l][level_scan[l]];
    if (s >= 0) {
      level_scan[l]++;
      return s;
    }
    if (!g_paths_second_pass || l == 0 || level_second_done[l]) return -1;
    level_second_done[l] = 1;
    const NodeBitset& true_nodes = g_paths_levels[l].true_nodes;
    int n = 0;
    for (const i16* p = level_sets[l - 1]; *p >= 0; p++)
      if (!paths_bits_meet(g_paths_set_bits[*p], true_nodes)) level_sets[l][n++] = *p;
    level_sets[l][n] = -1;
    level_scan[l] = 0;
  }
}

// Lists the sets of level l+1 from the node lists of its first new true nodes.
void build_level_list(int l, const int* new_true, int nnew, const NodeBitset& newly_false) {
  const PathLevel& level = g_paths_levels[l + 1];
  const NodeBitset& all_false = level.eliminated;
  int begin = perm_end[l], end = perm_end[l + 1];
  int width = effective_link_width();
  int forward = g_paths_forward ? g_paths_forward : 1;
  if (forward > nnew) forward = nnew;
  bool need_new = !g_paths_all_sets && !paths_bits_empty(newly_false);
  i16* list = level_sets[l + 1];
  int pair_count[PATHS_LEVEL_SETS];
  int n = 0;
  stamp_counter++;
  for (int f = 0; f < forward && n < PATHS_LEVEL_SETS; f++) {
    int k = new_true[f];
    const i16* sets = g_paths_node_list + g_paths_node_first[k];
    for (int i = 0; i < g_paths_node_nsets[k] && n < PATHS_LEVEL_SETS; i++) {
      int t = sets[i];
      if (set_stamp[t] == stamp_counter) continue;
      set_stamp[t] = stamp_counter;
      // The set's few members answer the tests that its bitset would: it holds no true node,
      // (with need_new) a newly false one, and at most `width` nodes still open.
      const i32* members = g_paths_set_members[t];
      int nmembers = g_paths_set_count[t];
      bool holds_true = false, holds_new = false;
      int open = 0;
      for (int j = 0; j < nmembers; j++) {
        int m = members[j];
        holds_true |= paths_bit(level.true_nodes, m);
        holds_new |= paths_bit(newly_false, m);
        open += !paths_bit(all_false, m);
      }
      if (holds_true || (need_new && !holds_new) || open > width) continue;
      int pairs = 0;
      if (g_paths_prefer_few)
        for (int j = 0; j < g_paths_set_count[t]; j++)
          for (int p = begin; p < end; p++) pairs += !paths_bit(perm_false[p], members[j]);
      pair_count[n] = pairs;
      list[n++] = (i16)t;
    }
  }
  if (g_paths_prefer_few && n > 4) {
    long total = 0;
    for (int i = 0; i < n; i++) total += pair_count[i];
    int kept = 0;
    for (int i = 0; i < n; i++)
      if ((long)pair_count[i] * n <= total) list[kept++] = list[i];
    n = kept;
  }
  list[n] = -1;
  level_scan[l + 1] = 0;
  level_second_done[l + 1] = 0;
}

// Evaluates the sets s0..s(depth) as a logic without the assumption and fills the elimination
// and assignment lists; returns the path flags of the report.
int verify_found_logic(int depth, int target) {
  zero_bits(verify_true[0]);
  zero_bits(verify_false[0]);
  int prev_start = 0, prev_count = 1;
  bool overflow = false;
  for (int i = 0; i <= depth && !overflow && prev_count > 0; i++) {
    int s = g_paths_set_list[i];
    const i32* members = g_paths_set_members[s];
    int nmembers = g_paths_set_count[s];
    int new_start = (prev_start + prev_count) % PATHS_VERIFY_RING, n = 0;
    for (int j = 0; j < prev_count && !overflow; j++) {
      int at = (prev_start + j) % PATHS_VERIFY_RING;
      NodeBitset t = verify_true[at], f = verify_false[at];
      for (int mi = 0; mi < nmembers; mi++) {
        int m = members[mi];
        if (paths_bit(f, m)) continue;
        // The perms still unread must not be overwritten.
        if (n >= PATHS_VERIFY_LEVEL_MAX || n + (prev_count - j) >= PATHS_VERIFY_RING) {
          overflow = true;
          break;
        }
        int q = (new_start + n) % PATHS_VERIFY_RING;
        verify_true[q] = t;
        paths_bit_set(verify_true[q], m);
        bits_or(verify_false[q], f, peers_of_node(m));
        n++;
      }
    }
    prev_start = new_start;
    prev_count = n;
  }
  g_paths_perm_count = prev_count;
  if (overflow || prev_count == 0) {
    // No usable evaluation (too many perms, or sets that no grid completion satisfies): the
    // proof of the target is all the report claims.
    g_nelims = 1;
    g_nassigns = 0;
    g_elim_list[0] = (i16)target;
    return PATH_FLAG_LISTS_FILLED | PATH_FLAG_TARGET_ONLY;
  }
  NodeBitset all_true = verify_true[prev_start], all_false = verify_false[prev_start];
  for (int j = 1; j < prev_count; j++) {
    int at = (prev_start + j) % PATHS_VERIFY_RING;
    for (int w = 0; w < g_paths_words; w++) {
      all_true.w[w] &= verify_true[at].w[w];
      all_false.w[w] &= verify_false[at].w[w];
    }
  }
  g_nelims = g_nassigns = 0;
  for (int k = 0; k < g_paths_nnodes; k++) {
    if (paths_bit(all_false, k) && g_nelims < ELIM_LIST_SIZE) g_elim_list[g_nelims++] = g_paths_node_can[k];
    if (paths_bit(all_true, k) && g_nassigns < ASSIGN_LIST_SIZE) g_assign_list[g_nassigns++] = g_paths_node_can[k];
  }
  int flags = PATH_FLAG_LISTS_FILLED;
  if ((prev_count > 300 && g_nelims <= 1) || (prev_count > 900 && g_nelims >= 2)) flags |= PATH_FLAG_MANY_PERMS;
  return flags;
}

}  // namespace

int paths_search_perms(int start, int size, int max_found) {
  if (start < 0 || start >= g_paths_nnodes || size < 1 || size > PATHS_MAX_LEVELS) return 0;
  const int target = g_paths_node_can[start];
  const int width = effective_link_width();
  g_paths_expansions = 0;
  g_paths_text_mode = 2;
  memset(set_stamp, 0, sizeof set_stamp);
  stamp_counter = 1;
  for (int l = 0; l < PATHS_MAX_LEVELS; l++) level_limit[l] = g_paths_perm_max;

  PathLevel& root = g_paths_levels[0];
  for (int w = 0; w < NODE_WORDS; w++) {
    root.true_nodes.w[w] = root.left_links.w[w] = root.forced.w[w] = root.frontier.w[w] = 0;
    root.pair_frontier.w[w] = 0;
    root.eliminated.w[w] = w < g_paths_words ? peers_of_node(start).w[w] : 0;
  }
  paths_bit_set(root.true_nodes, start);
  root.node = (i16)start;
  root.node2 = root.node3 = -1;
  root.pair_state = 0;
  zero_bits(perm_true[0]);
  paths_bit_set(perm_true[0], start);
  perm_false[0] = root.eliminated;
  perm_end[0] = 1;
  {
    int n = g_paths_node_nsets[start];
    if (n > PATHS_LEVEL_SETS) n = PATHS_LEVEL_SETS;
    for (int i = 0; i < n; i++) level_sets[0][i] = g_paths_node_list[g_paths_node_first[start] + i];
    level_sets[0][n] = -1;
    level_scan[0] = 0;
    level_second_done[0] = 0;
  }
  g_paths_found_size = 0;
  g_paths_depth = 0;
  int depth = 0, found = 0;

  for (;;) {
    if (stop_requested()) return g_paths_found_size;
    const int l = depth;
    int s = next_listed_set(l);
    if (s < 0) {
      if (l == 0) return g_paths_found_size;
      depth--;
      continue;
    }
    if (g_paths_one_digit && s % 9 != target % 9) continue;

    // Branching: every compatible (perm, member) pair of the set.
    const PathLevel& level = g_paths_levels[l];
    const i32* members = g_paths_set_members[s];
    int nmembers = g_paths_set_count[s];
    int begin = level_begin(l), end = perm_end[l];
    int limit = level_limit[l];
    int new_true[9], nnew = 0, npairs = 0;
    bool skip = false;
    for (int mi = 0; mi < nmembers && !skip; mi++) {
      int m = members[mi];
      bool any = false;
      for (int p = begin; p < end; p++) {
        if (paths_bit(perm_false[p], m)) continue;
        if (npairs >= limit || npairs >= PATHS_MAX_BRANCH) {
          skip = true;
          break;
        }
        pair_perm[npairs] = p;
        pair_member[npairs++] = m;
        any = true;
      }
      if (any && ++nnew > width) skip = true;
      if (any && !skip) new_true[nnew - 1] = m;
    }
    if (skip) continue;

    if (npairs == 0) {
      g_paths_set_list[l] = (i16)s;
      if (l < size - 1) {
        if (l == 0) return g_paths_found_size;
        depth--;
        continue;
      }
      g_paths_depth = l;
      int flags = verify_found_logic(l, target);
      timer_b_start();
      if (print_path(target, flags) == 1) found++;
      if ((max_found && found >= max_found) || stop_requested()) return g_paths_found_size;
      if (l == 0) return g_paths_found_size;
      depth--;
      continue;
    }

    int k = npairs;
    if (g_paths_perm_adapt && l > 0 && k < level_limit[l] && k >= g_paths_perm_min) level_limit[l] = k;
    g_paths_set_list[l] = (i16)s;
    g_paths_expansions++;
    if (l + 1 >= size) continue;  // a level at `size` would be popped at once
    if (perm_end[l] + k > PATHS_MAX_PERMS) {
      log_message("max perms!\n", 3);
      return 0;
    }

    PathLevel& next = g_paths_levels[l + 1];
    int first_new = perm_end[l];
    NodeBitset all_false;
    for (int i = 0; i < k; i++) {
      int q = first_new + i, p = pair_perm[i], m = pair_member[i];
      perm_true[q] = perm_true[p];
      paths_bit_set(perm_true[q], m);
      bits_or(perm_false[q], perm_false[p], peers_of_node(m));
      if (i == 0)
        all_false = perm_false[q];
      else
        for (int w = 0; w < g_paths_words; w++) all_false.w[w] &= perm_false[q].w[w];
    }
    perm_end[l + 1] = first_new + k;
    NodeBitset newly_false;
    for (int w = 0; w < NODE_WORDS; w++) {
      bool used = w < g_paths_words;
      next.eliminated.w[w] = used ? all_false.w[w] : 0;
      newly_false.w[w] = used ? all_false.w[w] & ~level.eliminated.w[w] : 0;
      next.true_nodes.w[w] = used ? level.true_nodes.w[w] | (g_paths_perm_whip ? 0 : g_paths_set_bits[s].w[w]) : 0;
      next.forced.w[w] = next.left_links.w[w] = next.frontier.w[w] = next.pair_frontier.w[w] = 0;
    }
    for (int i = 0; i < nnew; i++) {
      paths_bit_set(next.forced, new_true[i]);
      if (g_paths_perm_whip) paths_bit_set(next.true_nodes, new_true[i]);
    }
    next.node = (i16)new_true[0];
    next.node2 = (i16)(nnew > 1 ? new_true[1] : -1);
    next.node3 = (i16)(nnew > 2 ? new_true[2] : -1);
    next.pair_state = k - 1;
    next.scan_node = -1;
    next.scan_set = 4;
    build_level_list(l, new_true, nnew, newly_false);
    depth++;
  }
}
