#include "solver/perm_path_search.h"

#include <algorithm>
#include <cstring>

#include "engine/bits.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "platform/clock.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_search_memo.h"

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

// Search perms: level l owns [level_begin(l), perm_end[l]); perm 0 is the start. A perm is kept
// as its false nodes; its true nodes are never read.
NodeBitset perm_false[PATHS_MAX_PERMS];
int perm_end[PATHS_MAX_LEVELS];
int level_limit[PATHS_MAX_LEVELS];

// Per level: the listed sets (ended by -1), the scan position, and whether the parent's list
// has been taken over.
i16 level_sets[PATHS_MAX_LEVELS][PATHS_LEVEL_SETS + 1];
int level_scan[PATHS_MAX_LEVELS];
// Beside each listed set: its open nodes at the level (the list was built with the level's
// all-false), or OPEN_UNKNOWN for a list taken from elsewhere.
constexpr u8 OPEN_UNKNOWN = 0xff;
u8 level_open[PATHS_MAX_LEVELS][PATHS_LEVEL_SETS + 1];
// Beside each listed set: the (perm, member) pairs it forms with the level's perms, for a list
// the level built itself; PAIRS_UNKNOWN otherwise.
constexpr u16 PAIRS_UNKNOWN = 0xffff;
u16 level_pairs[PATHS_MAX_LEVELS][PATHS_LEVEL_SETS + 1];
u8 level_second_done[PATHS_MAX_LEVELS];
// Per level: the sets that hold a node of its true nodes, which are never listed there.
SetMask level_blocked[PATHS_MAX_LEVELS];

// The compatible (perm, member) pairs of the set being branched on.
int pair_perm[PATHS_MAX_BRANCH];
int pair_member[PATHS_MAX_BRANCH];

// Verification: perms of the found sets without the assumption, level by level in a ring.
NodeBitset verify_true[PATHS_VERIFY_RING];
NodeBitset verify_false[PATHS_VERIFY_RING];

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }
inline int level_begin(int l) { return l == 0 ? 0 : perm_end[l - 1]; }
inline const NodeBitset& peers_of_node(int k) { return g_paths_peers[g_paths_node_can[k]]; }

// Whole-bitset operations: the words past g_paths_words are 0 in every operand (peers, set
// nodes and the start's perm are built so), so they stay 0, and the fixed width lets the
// compiler do each in a few wide operations.
void bits_or(NodeBitset& out, const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++) out.w[w] = a.w[w] | b.w[w];
}

void zero_bits(NodeBitset& b) { memset(&b, 0, sizeof b); }

// Word i of a node bitset taken 64 bits at a time (nodes 64i..64i+63); the words past
// g_paths_words are 0 in every bitset read this way.
inline u64 word64(const NodeBitset& b, int i) {
  u64 x;
  memcpy(&x, &b.w[2 * i], sizeof x);
  return x;
}

// Adds the sets that hold node k to `sets`: the four sets of its candidate, as an open node is in
// all four.
inline void add_sets_of_node(SetMask& sets, int k) {
  for (int s : g_paths_can_sets[g_paths_node_can[k]]) sets.w[s >> 6] |= 1ull << (s & 63);
}

// Per set, for the node layer of generation set_tables_generation: the sets that share a node
// with it, and the 64-bit words that hold its nodes, from its lowest member's to its highest's
// (members are ascending; an empty set has an empty range).
SetMask sets_meeting_set[NCONSTRAINTS];
u8 set_first_word[NCONSTRAINTS];
u8 set_end_word[NCONSTRAINTS];
u32 set_tables_generation;
bool set_tables_built;

void build_set_tables() {
  if (set_tables_built && set_tables_generation == g_paths_generation) return;
  for (int s = 0; s < NCONSTRAINTS; s++) {
    int count = g_paths_set_count[s];
    const i32* members = g_paths_set_members[s];
    sets_meeting_set[s] = {};
    for (int j = 0; j < count; j++) add_sets_of_node(sets_meeting_set[s], members[j]);
    set_first_word[s] = (u8)(count ? members[0] >> 6 : 0);
    set_end_word[s] = (u8)(count ? (members[count - 1] >> 6) + 1 : 0);
  }
  set_tables_generation = g_paths_generation;
  set_tables_built = true;
}

// The nodes of set s that are not in `all_false`, ascending, into nodes; more than `most` of them
// give most + 1 with the first most + 1 listed.
inline int open_nodes(int s, const NodeBitset& all_false, int most, int* nodes) {
  int n = 0;
  for (int i = set_first_word[s], end = set_end_word[s]; i < end; i++)
    for (u64 open = word64(g_paths_set_bits[s], i) & ~word64(all_false, i); open; open = clear_low_bit64(open)) {
      nodes[n++] = i * 64 + lowest_bit_index64(open);
      if (n > most) return n;
    }
  return n;
}

int effective_link_width() {
  int width = g_paths_link_width ? g_paths_link_width : 2;
  return width > g_paths_perm_max ? g_paths_perm_max : width;
}

// The next listed set of level l and, in *open and *pairs, its open nodes and pairs
// (OPEN_UNKNOWN, PAIRS_UNKNOWN when not known); -1 when the list (and, with the second pass,
// the parent's list once) is used up.
int next_listed_set(int l, int* open, int* pairs) {
  for (;;) {
    int s = level_sets[l][level_scan[l]];
    if (s >= 0) {
      *open = level_open[l][level_scan[l]];
      *pairs = level_pairs[l][level_scan[l]++];
      return s;
    }
    if (!g_paths_second_pass || l == 0 || level_second_done[l]) return -1;
    level_second_done[l] = 1;
    const NodeBitset& true_nodes = g_paths_levels[l].true_nodes;
    int n = 0;
    for (const i16* p = level_sets[l - 1]; *p >= 0; p++)
      if (!paths_bits_meet(g_paths_set_bits[*p], true_nodes)) level_sets[l][n++] = *p;
    level_sets[l][n] = -1;
    memset(level_open[l], OPEN_UNKNOWN, n);
    std::fill_n(level_pairs[l], n, PAIRS_UNKNOWN);
    level_scan[l] = 0;
  }
}

// The compatible (perm, member) pairs of set s at level l, in member order and then perm order,
// into pair_perm and pair_member, and its new true nodes: the members compatible with some perm,
// which are those not false in all of them. Returns the number of pairs, or -1 when the set is
// skipped: more new true nodes than `width`, or more pairs than `limit`.
int collect_pairs(int l, int s, int width, int limit, int* new_true, int* nnew) {
  const NodeBitset& all_false = g_paths_levels[l].eliminated;
  // The set's open nodes in ascending order, which is the members' order.
  int n = open_nodes(s, all_false, width, new_true);
  if (n > width) return -1;
  *nnew = n;
  int begin = level_begin(l), end = perm_end[l], npairs = 0;
  for (int i = 0; i < n; i++)
    for (int p = begin; p < end; p++) {
      if (paths_bit(perm_false[p], new_true[i])) continue;
      if (npairs >= limit) return -1;
      pair_perm[npairs] = p;
      pair_member[npairs++] = new_true[i];
    }
  return npairs;
}

// Pushes level l+1 for set s from the k collected pairs: its perms, all-false and true nodes,
// the new true nodes as its forced nodes. newly_false gets the nodes that became false in all
// perms.
void open_level(int l, int s, int k, const int* new_true, int nnew, NodeBitset& newly_false) {
  const PathLevel& level = g_paths_levels[l];
  PathLevel& next = g_paths_levels[l + 1];
  int first_new = perm_end[l];
  NodeBitset all_false;
  for (int i = 0; i < k; i++) {
    int q = first_new + i;
    bits_or(perm_false[q], perm_false[pair_perm[i]], peers_of_node(pair_member[i]));
    if (i == 0)
      all_false = perm_false[q];
    else
      for (int w = 0; w < NODE_WORDS; w++) all_false.w[w] &= perm_false[q].w[w];
  }
  perm_end[l + 1] = first_new + k;
  next.eliminated = all_false;
  for (int w = 0; w < NODE_WORDS; w++) newly_false.w[w] = all_false.w[w] & ~level.eliminated.w[w];
  if (g_paths_perm_whip)
    next.true_nodes = level.true_nodes;
  else
    bits_or(next.true_nodes, level.true_nodes, g_paths_set_bits[s]);
  zero_bits(next.forced);
  SetMask& blocked = level_blocked[l + 1];
  const SetMask& added = g_paths_perm_whip ? SetMask{} : sets_meeting_set[s];
  for (int w = 0; w < SET_MASK_WORDS; w++) blocked.w[w] = level_blocked[l].w[w] | added.w[w];
  for (int i = 0; i < nnew; i++) {
    paths_bit_set(next.forced, new_true[i]);
    if (g_paths_perm_whip) {
      paths_bit_set(next.true_nodes, new_true[i]);
      add_sets_of_node(blocked, new_true[i]);
    }
  }
  next.node = (i16)new_true[0];
  next.node2 = (i16)(nnew > 1 ? new_true[1] : -1);
  next.node3 = (i16)(nnew > 2 ? new_true[2] : -1);
  next.pair_state = k - 1;
  next.scan_node = -1;
  next.scan_set = 4;
}

// Lists the sets of level l+1 from the node lists of its first new true nodes, each list in its
// order, a set listed at most once.
void build_level_list(int l, const int* new_true, int nnew, const NodeBitset& newly_false) {
  const PathLevel& level = g_paths_levels[l + 1];
  const NodeBitset& all_false = level.eliminated;
  int begin = perm_end[l], end = perm_end[l + 1];
  int width = effective_link_width();
  int forward = g_paths_forward ? g_paths_forward : 1;
  if (forward > nnew) forward = nnew;
  bool need_new = !g_paths_all_sets && !paths_bits_empty(newly_false);
  // With need_new only the sets that hold a newly false node can be listed: the sets of those
  // nodes, in place of a scan of the whole node lists.
  SetMask wanted;
  for (u64& w : wanted.w) w = need_new ? 0 : ~0ull;
  if (need_new)
    for (int w = 0; w < g_paths_words; w++)
      for (u32 bits = newly_false.w[w]; bits; bits = clear_low_bit(bits)) {
        // Perms are false only on open nodes (peers hold no removed node).
        add_sets_of_node(wanted, w * 32 + lowest_bit_index(bits));
      }
  i16* list = level_sets[l + 1];
  u8* opens = level_open[l + 1];
  u16* pair_count = level_pairs[l + 1];
  int n = 0;
  SetMask seen = {};
  for (int f = 0; f < forward && n < PATHS_LEVEL_SETS; f++) {
    const SetMask& listed = g_paths_node_set_mask[new_true[f]];
    for (int w = 0; w < SET_MASK_WORDS && n < PATHS_LEVEL_SETS; w++) {
      // The set holds no true node and at most `width` nodes still open.
      u64 bits = listed.w[w] & wanted.w[w] & ~seen.w[w] & ~level_blocked[l + 1].w[w];
      seen.w[w] |= listed.w[w];
      for (; bits && n < PATHS_LEVEL_SETS; bits = clear_low_bit64(bits)) {
        int t = w * 64 + lowest_bit_index64(bits);
        int nodes[10];
        int open = open_nodes(t, all_false, width, nodes);
        if (open > width) continue;
        // A member false in every perm forms no pair, so the open ones form them all.
        int pairs = 0;
        for (int i = 0; i < open; i++)
          for (int p = begin; p < end; p++) pairs += !paths_bit(perm_false[p], nodes[i]);
        pair_count[n] = (u16)pairs;
        opens[n] = (u8)open;
        list[n++] = (i16)t;
      }
    }
  }
  if (g_paths_prefer_few && n > 4) {
    long total = 0;
    for (int i = 0; i < n; i++) total += pair_count[i];
    int kept = 0;
    for (int i = 0; i < n; i++)
      if ((long)pair_count[i] * n <= total) opens[kept] = opens[i], pair_count[kept] = pair_count[i], list[kept++] = list[i];
    n = kept;
  }
  list[n] = -1;
  level_scan[l + 1] = 0;
  level_second_done[l + 1] = 0;
}

// The path of the last frontier level kept for good, which the next record's path is told
// against.
i16 kept_path[PATHS_MAX_LEVELS];
int kept_path_len;
// The lowest path entry written since the last frontier level was kept for good: the entries
// below it still equal kept_path.
int path_changed_from;

inline void set_path_entry(int l, int s) {
  g_paths_set_list[l] = (i16)s;
  if (l < path_changed_from) path_changed_from = l;
}

// The record of the frontier level being scanned (nullptr when the pool took none), and how
// many of its listed sets the scan has kept: those that formed pairs within the limits. The
// search of the next size scans the same list at the same level with the same limits, so it
// would skip the others again, and a contradiction ends its scan as the end of the list does.
i32* frontier_rec;
int frontier_kept;

// Keeps level l, the search's last level, for the search of the next size (perm_search_memo.h);
// `expansions_before` counts the expansions above the last level since the frontier level kept
// before it.
void keep_frontier(int l, int expansions_before) {
  int shared = path_changed_from < kept_path_len ? path_changed_from : kept_path_len;
  if (shared > l) shared = l;
  while (shared < l && shared < kept_path_len && kept_path[shared] == g_paths_set_list[shared]) shared++;
  int nlist = 0;
  while (level_sets[l][nlist] >= 0) nlist++;
  i32* rec = perm_memo_add(MEMO_HEAD + l - shared + nlist);
  frontier_rec = rec;
  frontier_kept = 0;
  if (!rec) return;
  rec[MEMO_EXPANSIONS] = expansions_before;
  rec[MEMO_DEPTH] = l;
  rec[MEMO_SHARED] = shared;
  rec[MEMO_NLIST] = nlist;
  i32* at = rec + MEMO_HEAD;
  for (int i = shared; i < l; i++) *at++ = g_paths_set_list[i];
  for (int i = 0; i < nlist; i++) *at++ = level_sets[l][i] | level_open[l][i] << 16;
}

// The frontier level kept last stays kept: the next record's path is told against its path.
void confirm_frontier(int l) {
  memcpy(kept_path, g_paths_set_list, l * sizeof(i16));
  kept_path_len = l;
  path_changed_from = l;
  if (!frontier_rec) return;
  int dropped = frontier_rec[MEMO_NLIST] - frontier_kept;
  frontier_rec[MEMO_NLIST] = frontier_kept;
  perm_memo_shrink_last(frontier_rec[MEMO_LENGTH] - dropped);
}

// The scan of the frontier level keeps the set it has just taken.
void keep_frontier_set(int l) {
  if (!frontier_rec) return;
  i32* list = frontier_rec + MEMO_HEAD + (l - frontier_rec[MEMO_SHARED]);
  list[frontier_kept++] = list[level_scan[l] - 1];
}

// Makes a kept frontier level the current level: its path's levels are pushed again from where
// it parts from the path before it (whose levels are still in place, records being taken in
// order), and its set list is put back. Returns its depth.
int restore_frontier(const i32* rec) {
  int d = rec[MEMO_DEPTH], shared = rec[MEMO_SHARED], nlist = rec[MEMO_NLIST];
  const i32* at = rec + MEMO_HEAD;
  int new_true[9], nnew;
  NodeBitset newly_false;
  for (int i = shared; i < d; i++) {
    int s = *at++;
    set_path_entry(i, s);
    // The set was pushed here: all its pairs were taken.
    int k = collect_pairs(i, s, 9, PATHS_MAX_BRANCH, new_true, &nnew);
    open_level(i, s, k, new_true, nnew, newly_false);
  }
  for (int i = 0; i < nlist; i++, at++) {
    level_sets[d][i] = (i16)(*at & 0xffff);
    level_open[d][i] = (u8)(*at >> 16);
    level_pairs[d][i] = PAIRS_UNKNOWN;
  }
  level_sets[d][nlist] = -1;
  level_scan[d] = 0;
  level_second_done[d] = 0;
  return d;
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

// The search ran to its end: what it kept serves the next size.
int search_complete(int start) {
  perm_memo_complete(start);
  return g_paths_found_size;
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
  build_set_tables();
  level_blocked[0] = {};
  for (int s : g_paths_can_sets[target])
    if (paths_bit(g_paths_set_bits[s], start)) level_blocked[0].w[s >> 6] |= 1ull << (s & 63);
  root.node = (i16)start;
  root.node2 = root.node3 = -1;
  root.pair_state = 0;
  perm_false[0] = root.eliminated;
  perm_end[0] = 1;
  {
    int n = g_paths_node_nsets[start];
    if (n > PATHS_LEVEL_SETS) n = PATHS_LEVEL_SETS;
    for (int i = 0; i < n; i++) level_sets[0][i] = g_paths_node_list[g_paths_node_first[start] + i];
    level_sets[0][n] = -1;
    memset(level_open[0], OPEN_UNKNOWN, n);
    std::fill_n(level_pairs[0], n, PAIRS_UNKNOWN);
    level_scan[0] = 0;
    level_second_done[0] = 0;
  }
  g_paths_found_size = 0;
  g_paths_depth = 0;

  // The search of the size before keeps its last levels; this one goes on from them when it can
  // (the second pass reads a parent's list, which is not kept). `bottom` is the level below
  // which it does not pop: the kept levels' level when it goes on from them, else 0.
  const bool memo = !g_paths_second_pass;
  int nkept = 0;
  const i32* kept = memo ? perm_memo_begin(start, size, &nkept) : nullptr;
  const bool resumed = kept != nullptr;
  const int bottom = resumed ? size - 2 : 0;
  int depth = 0, found = 0;
  int internal = 0;                  // expansions above the last level since the last kept level
  int last_kept_expansions = 0;      // what the last kept level had in `internal`
  bool last_level_expanded = false;  // the last-level scan in progress saw a set with pairs
  NodeBitset newly_false;

  auto keep_last_level = [&](int l) {
    keep_frontier(l, internal);
    last_kept_expansions = internal;
    internal = 0;
    last_level_expanded = false;
  };
  // Takes the next kept level; false when there is none.
  auto take_kept = [&]() {
    if (nkept == 0) return false;
    g_paths_expansions += kept[MEMO_EXPANSIONS];
    internal += kept[MEMO_EXPANSIONS];
    depth = restore_frontier(kept);
    kept += kept[MEMO_LENGTH];
    nkept--;
    return true;
  };
  // Leaves level l; true when the search is over.
  auto leave_level = [&](int l) {
    if (memo && l == size - 1) {
      if (last_level_expanded) {
        confirm_frontier(l);
      } else {
        // Its scan saw no set with pairs: the next size would find nothing below it.
        perm_memo_drop_last();
        internal += last_kept_expansions;
      }
    }
    if (l > bottom) {
      depth = l - 1;
      return false;
    }
    return !resumed || !take_kept();
  };

  kept_path_len = path_changed_from = 0;
  frontier_rec = nullptr;
  if (resumed && !take_kept()) return search_complete(start);
  if (memo && !resumed && size == 1) keep_last_level(0);

  for (;;) {
    if (stop_requested()) return g_paths_found_size;
    const int l = depth;
    int open, pairs;
    int s = next_listed_set(l, &open, &pairs);
    if (s < 0) {
      if (leave_level(l)) return search_complete(start);
      continue;
    }
    if (g_paths_one_digit && s % 9 != target % 9) continue;

    int new_true[9], nnew = 0;
    int limit = level_limit[l] < PATHS_MAX_BRANCH ? level_limit[l] : PATHS_MAX_BRANCH;
    // Each open node forms a pair with some perm: more open nodes than the limit or the width
    // skip the set at once.
    if (open != OPEN_UNKNOWN && (open > limit || open > width)) continue;
    int k;
    if (pairs != PAIRS_UNKNOWN && (pairs > limit || pairs == 0 || l + 1 >= size)) {
      // Known pairs that skip the set, end the path or expand the last level: the pairs
      // themselves are not needed.
      if (pairs > limit) continue;
      k = pairs;
    } else {
      k = collect_pairs(l, s, width, limit, new_true, &nnew);
      if (k < 0) continue;
    }

    if (k == 0) {
      // A contradiction: reported at the last level, else the level is abandoned.
      set_path_entry(l, s);
      if (l < size - 1) {
        if (l == 0 || leave_level(l)) return search_complete(start);
        continue;
      }
      g_paths_depth = l;
      int flags = verify_found_logic(l, target);
      timer_b_start();
      if (print_path(target, flags) == 1) found++;
      if ((max_found && found >= max_found) || stop_requested()) return g_paths_found_size;
      if (leave_level(l)) return search_complete(start);
      continue;
    }

    if (g_paths_perm_adapt && l > 0 && k < level_limit[l] && k >= g_paths_perm_min) level_limit[l] = k;
    set_path_entry(l, s);
    g_paths_expansions++;
    if (l + 1 >= size) {  // a level at `size` would be popped at once
      last_level_expanded = true;
      if (memo) keep_frontier_set(l);
      continue;
    }
    internal++;
    if (perm_end[l] + k > PATHS_MAX_PERMS) {
      log_message("max perms!\n", 3);
      return 0;
    }
    open_level(l, s, k, new_true, nnew, newly_false);
    build_level_list(l, new_true, nnew, newly_false);
    depth++;
    if (memo && depth == size - 1) keep_last_level(depth);
  }
}
