#include "solver/perm_path_search.h"

#include <cstring>

#include "engine/bits.h"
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

// The compatible (perm, member) pairs of the set being branched on.
int pair_perm[PATHS_MAX_BRANCH];
int pair_member[PATHS_MAX_BRANCH];

// Per set, over the current level: how many of its nodes are false in every perm and how many
// are true nodes. A push raises them by the level's newly false and newly true nodes (kept per
// level), the pop lowers them again, so the tests of a set's open and true nodes are two loads.
u8 set_false[NCONSTRAINTS];
u8 set_true[NCONSTRAINTS];
NodeBitset level_new_false[PATHS_MAX_LEVELS];
NodeBitset level_new_true[PATHS_MAX_LEVELS];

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

// Adds delta to the counts of the sets that hold each node of `nodes`; with `touched`, also
// marks those sets there.
void count_in_sets(u8* counts, const NodeBitset& nodes, int delta, SetMask* touched) {
  for (int w = 0; w < g_paths_words; w++)
    for (u32 bits = nodes.w[w]; bits; bits = clear_low_bit(bits)) {
      int x = w * 32 + lowest_bit_index(bits);
      for (int s : g_paths_can_sets[g_paths_node_can[x]]) {
        if (!paths_bit(g_paths_set_bits[s], x)) continue;
        counts[s] = (u8)(counts[s] + delta);
        if (touched) touched->w[s >> 6] |= 1ull << (s & 63);
      }
    }
}

// Leaves level l for its parent: the set counts go back to the parent's.
void pop_level(int l) {
  count_in_sets(set_false, level_new_false[l], -1, nullptr);
  count_in_sets(set_true, level_new_true[l], -1, nullptr);
}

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
    int n = 0;
    for (const i16* p = level_sets[l - 1]; *p >= 0; p++)
      if (!set_true[*p]) level_sets[l][n++] = *p;
    level_sets[l][n] = -1;
    level_scan[l] = 0;
  }
}

// Enters level l+1 in the set counts and lists its sets from the node lists of its first new
// true nodes, each list in its order, a set listed at most once.
void build_level_list(int l, const int* new_true, int nnew) {
  const NodeBitset& newly_false = level_new_false[l + 1];
  // The sets that hold a newly false node are the only ones whose count of open nodes changes,
  // and, with need_new, the only ones that may be listed.
  SetMask touched = {};
  count_in_sets(set_false, newly_false, 1, &touched);
  count_in_sets(set_true, level_new_true[l + 1], 1, nullptr);
  int begin = perm_end[l], end = perm_end[l + 1];
  int width = effective_link_width();
  int forward = g_paths_forward ? g_paths_forward : 1;
  if (forward > nnew) forward = nnew;
  bool need_new = !g_paths_all_sets && !paths_bits_empty(newly_false);
  i16* list = level_sets[l + 1];
  int pair_count[PATHS_LEVEL_SETS];
  int n = 0;
  SetMask seen = {};
  for (int f = 0; f < forward && n < PATHS_LEVEL_SETS; f++) {
    const SetMask& listed = g_paths_node_set_mask[new_true[f]];
    for (int w = 0; w < SET_MASK_WORDS && n < PATHS_LEVEL_SETS; w++) {
      u64 bits = listed.w[w] & ~seen.w[w] & (need_new ? touched.w[w] : ~0ull);
      seen.w[w] |= listed.w[w];
      for (; bits && n < PATHS_LEVEL_SETS; bits = clear_low_bit64(bits)) {
        int t = w * 64 + lowest_bit_index64(bits);
        // The set holds no true node and at most `width` nodes still open.
        if (set_true[t] || g_paths_set_count[t] - set_false[t] > width) continue;
        int pairs = 0;
        if (g_paths_prefer_few)
          for (int j = 0; j < g_paths_set_count[t]; j++)
            for (int p = begin; p < end; p++) pairs += !paths_bit(perm_false[p], g_paths_set_members[t][j]);
        pair_count[n] = pairs;
        list[n++] = (i16)t;
      }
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
  memset(set_false, 0, sizeof set_false);
  memset(set_true, 0, sizeof set_true);
  count_in_sets(set_false, root.eliminated, 1, nullptr);
  count_in_sets(set_true, root.true_nodes, 1, nullptr);
  g_paths_found_size = 0;
  g_paths_depth = 0;
  int depth = 0, found = 0;

  for (;;) {
    if (stop_requested()) return g_paths_found_size;
    const int l = depth;
    int s = next_listed_set(l);
    if (s < 0) {
      if (l == 0) return g_paths_found_size;
      pop_level(depth--);
      continue;
    }
    if (g_paths_one_digit && s % 9 != target % 9) continue;

    // Branching: every compatible (perm, member) pair of the set. A member is compatible with
    // some perm exactly when it is not false in all of them, so the set's open count is the
    // number of its new true nodes.
    const PathLevel& level = g_paths_levels[l];
    const i32* members = g_paths_set_members[s];
    int nmembers = g_paths_set_count[s];
    int nnew = nmembers - set_false[s];
    if (nnew > width) continue;
    int begin = level_begin(l), end = perm_end[l];
    int limit = level_limit[l] < PATHS_MAX_BRANCH ? level_limit[l] : PATHS_MAX_BRANCH;
    int new_true[9], npairs = 0;
    bool skip = false;
    for (int mi = 0, found_new = 0; found_new < nnew && !skip; mi++) {
      int m = members[mi];
      if (paths_bit(level.eliminated, m)) continue;
      new_true[found_new++] = m;
      for (int p = begin; p < end; p++) {
        if (paths_bit(perm_false[p], m)) continue;
        if (npairs >= limit) {
          skip = true;
          break;
        }
        pair_perm[npairs] = p;
        pair_member[npairs++] = m;
      }
    }
    if (skip) continue;

    if (npairs == 0) {
      g_paths_set_list[l] = (i16)s;
      if (l < size - 1) {
        if (l == 0) return g_paths_found_size;
        pop_level(depth--);
        continue;
      }
      g_paths_depth = l;
      int flags = verify_found_logic(l, target);
      timer_b_start();
      if (print_path(target, flags) == 1) found++;
      if ((max_found && found >= max_found) || stop_requested()) return g_paths_found_size;
      if (l == 0) return g_paths_found_size;
      pop_level(depth--);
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
    NodeBitset& newly_false = level_new_false[l + 1];
    NodeBitset& newly_true = level_new_true[l + 1];
    for (int w = 0; w < NODE_WORDS; w++) {
      bool used = w < g_paths_words;
      next.eliminated.w[w] = used ? all_false.w[w] : 0;
      newly_false.w[w] = used ? all_false.w[w] & ~level.eliminated.w[w] : 0;
      newly_true.w[w] = used && !g_paths_perm_whip ? g_paths_set_bits[s].w[w] & ~level.true_nodes.w[w] : 0;
      next.forced.w[w] = next.left_links.w[w] = next.frontier.w[w] = next.pair_frontier.w[w] = 0;
    }
    for (int i = 0; i < nnew; i++) {
      paths_bit_set(next.forced, new_true[i]);
      if (g_paths_perm_whip && !paths_bit(level.true_nodes, new_true[i])) paths_bit_set(newly_true, new_true[i]);
    }
    for (int w = 0; w < NODE_WORDS; w++) next.true_nodes.w[w] = level.true_nodes.w[w] | newly_true.w[w];
    next.node = (i16)new_true[0];
    next.node2 = (i16)(nnew > 1 ? new_true[1] : -1);
    next.node3 = (i16)(nnew > 2 ? new_true[2] : -1);
    next.pair_state = k - 1;
    next.scan_node = -1;
    next.scan_set = 4;
    build_level_list(l, new_true, nnew);
    depth++;
  }
}
