/*
 * Runs a depth-first search for contradiction paths, and reports the paths found by it and by the
 * perm engine. The search assumes the start node true and holds one g_paths_levels entry per
 * chosen set: a set reduced to one node, a box-line group or a pair opens the next level, and a
 * set left empty closes the path. print_path reads g_paths_depth, g_paths_set_list and the levels
 * themselves, so all must still describe the path when it is called. This state is global, so only
 * one search can run at a time.
 */
#include "solver/path_search.h"

#include <cstdio>
#include <cstring>

#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "platform/clock.h"
#include "solver/path_model.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"
#include "solver/step_solver.h"

PathLevel g_paths_levels[PATHS_MAX_LEVELS];
int g_paths_depth;
i16 g_paths_set_list[PATHS_MAX_LEVELS + 1];
int g_paths_found_size;
int g_paths_expansions;
int g_paths_text_mode = 1;
char g_path_text[PATH_TEXT_MAX + 1];

namespace {

inline bool stop_requested() { return g_stop.load(std::memory_order_relaxed) != 0; }

inline const NodeBitset& peers_of_node(int k) { return g_paths_peers[g_paths_node_can[k]]; }

// Set s is bit s % 16 of word s / 16: set 100 is bit 4 of word 6.
bool tried(const PathLevel& level, int s) { return (level.tried_sets[s >> 4] >> (s & 15)) & 1; }
void mark_tried(PathLevel& level, int s) { level.tried_sets[s >> 4] |= (u16)(1u << (s & 15)); }

// The next R, C, N or B set of the level's frontier nodes, -1 when the frontier is used up.
int next_candidate_set(PathLevel& level) {
  // A new level starts with scan_set 4 and scan_node -1, so its first call goes straight to the
  // lowest frontier node.
  if (++level.scan_set > 3) {
    level.scan_node = paths_next_bit(level.frontier, level.scan_node + 1);
    if (level.scan_node < 0) return -1;
    level.scan_set = 0;
  }
  return g_paths_can_sets[g_paths_node_can[level.scan_node]][level.scan_set];
}

// out := a & ~b, and whether out holds a node.
bool and_not(NodeBitset& out, const NodeBitset& a, const NodeBitset& b) {
  u32 any = 0;
  for (int w = 0; w < g_paths_words; w++) any |= out.w[w] = a.w[w] & ~b.w[w];
  return any != 0;
}

void or_into(NodeBitset& out, const NodeBitset& a) {
  for (int w = 0; w < g_paths_words; w++) out.w[w] |= a.w[w];
}

// The set W whose other nodes a group of set s sees: the line of a box group, the box of a line
// group; -1 when the n nodes of x are not one box-line intersection.
int group_line_set(int s, const NodeBitset& x, int n) {
  // Needs n to be 2 or 3, so that k0 and k1 both exist; the caller has handled 0 and 1 before.
  int k0 = paths_next_bit(x, 0), k1 = paths_next_bit(x, k0 + 1);
  int c0 = g_paths_node_can[k0], c1 = g_paths_node_can[k1];
  int kind = g_paths_pair[c0 * PATHS_PAIR_DIM + c1] & PAIR_LINE_MASK;
  if (!kind) return -1;
  // Three nodes form a group only when all three pairs share the same kind of line; two in one row
  // and a third elsewhere do not.
  if (n == 3) {
    int c2 = g_paths_node_can[paths_next_bit(x, k1 + 1)];
    if ((g_paths_pair[c0 * PATHS_PAIR_DIM + c2] & PAIR_LINE_MASK) != kind ||
        (g_paths_pair[c1 * PATHS_PAIR_DIM + c2] & PAIR_LINE_MASK) != kind)
      return -1;
  }
  if (s >= PLANE_B) return g_paths_can_sets[c0][(kind & 1) ? 0 : 1];
  return g_paths_can_sets[c0][3];
}

// The start's peers are false from the outset and are also the first frontier. Levels are reused
// between searches, so the words past g_paths_words are cleared too.
void start_level(PathLevel& level, int start) {
  const NodeBitset& peers = peers_of_node(start);
  for (int w = 0; w < NODE_WORDS; w++) {
    level.true_nodes.w[w] = level.left_links.w[w] = level.forced.w[w] = level.pair_frontier.w[w] = 0;
    level.eliminated.w[w] = level.frontier.w[w] = w < g_paths_words ? peers.w[w] : 0;
  }
  paths_bit_set(level.true_nodes, start);
  memset(level.tried_sets, 0, sizeof level.tried_sets);
  level.node = (i16)start;
  level.node2 = level.node3 = -1;
  level.scan_node = -1;
  level.scan_set = 4;
  level.pair_state = 0;
}

// The frame of both path engines; `pairs` selects the pair engine's rules.
int search_frame(int start, int size, int max_found, bool pairs) {
  if (start < 0 || start >= g_paths_nnodes || size < 1 || size > PATHS_MAX_LEVELS) return 0;
  g_paths_text_mode = 1;
  const int target = g_paths_node_can[start];
  const bool whip = g_paths_whip != 0, revisit = g_paths_revisit != 0, groups = g_paths_groups != 0;
  start_level(g_paths_levels[0], start);
  int depth = 0, found = 0;
  g_paths_depth = 0;
  g_paths_found_size = 0;
  g_paths_expansions = 0;

  for (;;) {
    if (stop_requested()) return g_paths_found_size;
    PathLevel& level = g_paths_levels[depth];
    int s = next_candidate_set(level);
    // The frontier is used up: go back to the parent, whose scan position still stands, or end the
    // search at the root.
    if (s < 0) {
      if (depth == 0) return g_paths_found_size;
      depth--;
      continue;
    }
    int count = g_paths_set_count[s];
    if (!((g_paths_size_mask >> count) & 1)) continue;
    if ((g_paths_plane_skip >> (s / 81)) & 1) continue;
    if (g_paths_one_digit && s % 9 != target % 9) continue;
    // The mark is set before the tests below, so a set reached again through another frontier node
    // is not examined twice at this level.
    if (tried(level, s)) continue;
    mark_tried(level, s);
    const NodeBitset& set = g_paths_set_bits[s];
    // What this forbids depends on how true_nodes grew: whole earlier sets in a plain path, only
    // their forced nodes in a whip.
    if (paths_bits_meet(set, level.true_nodes)) continue;

    NodeBitset x, y, z, out, frontier;
    and_not(x, set, level.eliminated);
    int n = bitset_count(x);
    int first = paths_next_bit(x, 0);
    int zcount = 0, z_node = -1;
    bool pair_step = false, group = false, resolve = false;

    if (pairs && level.pair_state == 1) {
      // A pair is pending: every remaining node of s must see one of the pair.
      NodeBitset outside;
      if (n == 0 || and_not(outside, x, level.pair_frontier)) continue;
      // The two results part here: out becomes the next level's eliminations, while y, the part of
      // it that the first remaining node sees, only steers the frontier.
      paths_pair_intersect(level.forced, x, out);
      for (int w = 0; w < g_paths_words; w++) y.w[w] = out.w[w] & peers_of_node(first).w[w];
      resolve = true;
    } else if (n == 0) {
      g_paths_set_list[depth] = (i16)s;
      // The contradiction came too early: with size 5 and depth 2 the path has 3 sets, not 5. It
      // is not reported, and the level is abandoned, since its state is already contradictory.
      if (depth < size - 1) {
        if (depth == 0) return g_paths_found_size;
        depth--;
        continue;
      }
      g_nelims = 1;
      g_nassigns = 0;
      g_elim_list[0] = (i16)target;
      g_paths_depth = depth;
      if (print_path(target, 0) == 1) found++;
      if ((max_found && found >= max_found) || stop_requested()) return g_paths_found_size;
      // The level is popped after a report, accepted or not, so one last-level scan reports at
      // most one path.
      if (depth == 0) return g_paths_found_size;
      depth--;
      continue;
    } else if (n == 1) {
      if (whip) {
        // z holds the set's nodes seen by the level's own true node, its left-link candidates; a
        // set whose candidates include one already recorded is refused.
        for (int w = 0; w < g_paths_words; w++) z.w[w] = set.w[w] & peers_of_node(level.node).w[w];
        if (paths_bits_meet(z, level.left_links)) continue;
        zcount = bitset_count(z);
        z_node = paths_next_bit(z, 0);
      }
      y = peers_of_node(first);
    } else if (int line = n <= 3 && groups && s / 81 != 2 ? group_line_set(s, x, n) : -1; line >= 0) {
      // One of the group's nodes must be true, so the crossing set loses its nodes outside s: a
      // box set left with two nodes in one row clears the rest of that row.
      and_not(y, g_paths_set_bits[line], set);
      group = true;
    } else if (pairs && n == 2) {
      int second = paths_next_bit(x, first + 1);
      // Either node may be the true one, so y is the union of what both see. It serves as frontier
      // only and is not counted as eliminated.
      y = peers_of_node(first);
      or_into(y, peers_of_node(second));
      pair_step = true;
    } else {
      continue;
    }

    if (pairs) {
      if (!revisit) {
        NodeBitset progress;
        // Without revisit, a step that eliminates nothing new is dropped here; with it, the search
        // may go on from older eliminations.
        if (!and_not(progress, y, level.eliminated)) continue;
        and_not(frontier, progress, level.true_nodes);
      } else {
        NodeBitset t;
        and_not(t, y, level.true_nodes);
        and_not(frontier, t, level.left_links);
      }
    } else if (!revisit) {
      // Only newly false nodes lead on, so each next set must hold a node eliminated by the step
      // just taken.
      and_not(frontier, y, level.eliminated);
    } else {
      and_not(frontier, y, level.true_nodes);
      if (whip) {
        NodeBitset t = frontier;
        and_not(frontier, t, level.left_links);
        if (zcount == 1) paths_bit_clear(frontier, z_node);
      }
    }

    g_paths_set_list[depth] = (i16)s;
    g_paths_expansions++;
    // The entry and the expansion count are already written, so the last level counts in
    // g_paths_expansions without being pushed.
    if (depth + 1 >= size) continue;  // a level at `size` would be popped at once
    PathLevel& next = g_paths_levels[depth + 1];
    memset(next.tried_sets, 0, sizeof next.tried_sets);
    // The sets on the path count as tried in the new level, which keeps a set from being used
    // twice in one path.
    for (int i = 0; i <= depth; i++) mark_tried(next, g_paths_set_list[i]);
    for (int w = 0; w < NODE_WORDS; w++) {
      bool used = w < g_paths_words;
      // A pair step adds no elimination, as it is not known which node is true; the resolving set
      // adds out, and other steps add y.
      next.eliminated.w[w] = used ? level.eliminated.w[w] | (pair_step ? 0 : resolve ? out.w[w] : y.w[w]) : 0;
      next.frontier.w[w] = used ? frontier.w[w] : 0;
      next.forced.w[w] = used && !resolve ? x.w[w] : 0;
      // A whip blocks only the nodes left in the set, so later sets may hold its eliminated ones.
      next.true_nodes.w[w] = used ? level.true_nodes.w[w] | (whip ? x.w[w] : set.w[w]) : 0;
      next.left_links.w[w] = used ? level.left_links.w[w] : 0;
      next.pair_frontier.w[w] = used && pair_step ? frontier.w[w] : 0;
    }
    // The pair engine records all the left-link candidates, the plain whip only an unambiguous
    // single one.
    if (whip && n == 1 && !resolve) {
      if (pairs)
        or_into(next.left_links, z);
      else if (zcount == 1)
        paths_bit_set(next.left_links, z_node);
    }
    next.node = (i16)first;
    next.node2 = pair_step ? (i16)paths_next_bit(x, first + 1) : (pairs && group) ? -2 : -1;
    next.node3 = -1;
    next.pair_state = pair_step ? 1 : 0;
    next.scan_node = -1;
    next.scan_set = 4;
    depth++;
  }
}

// The label of a set in a path text: digit and row, digit and column, row and column, digit and
// box, all 1-based.
int format_set_label(char* out, int size, int s) {
  // Set 100 gives plane 1 and v 19, so the label is " 2c3{".
  int plane = s / 81, v = s % 81;
  switch (plane) {
    case 0: return snprintf(out, size, " %dr%d{", v % 9 + 1, v / 9 + 1);
    case 1: return snprintf(out, size, " %dc%d{", v % 9 + 1, v / 9 + 1);
    case 2: return snprintf(out, size, " r%dc%d{", v / 9 + 1, v % 9 + 1);
    default: return snprintf(out, size, " %db%d{", v % 9 + 1, v / 9 + 1);
  }
}

const char* closing_mark(int i, int depth) {
  if (i == depth) return "}";
  // The mark after set i tells what kind of step it was, which is stored in the level it opened.
  // In mode 2 the state is perms - 1, so 1 perm gives "-", 2 give ":" and 3 or more give "::".
  int state = g_paths_levels[i + 1].pair_state;
  if (g_paths_text_mode == 2 && state > 2) state = 2;
  switch (state) {
    case 1: return "} :";
    case 2: return "} ::";
    case 3: return "} :::";
    default: return "} -";
  }
}

void write_path_text(int target, int depth) {
  char head[40];
  // Target 100 prints as "r2c3 <> 2".
  snprintf(head, sizeof head, "r%dc%d <> %d", target / 81 + 1, target / 9 % 9 + 1, target % 9 + 1);
  int len = snprintf(g_path_text, sizeof g_path_text, "%s = ", head);
  for (int i = 0; i <= depth; i++) {
    int s = g_paths_set_list[i];
    const PathLevel& level = g_paths_levels[i];
    const NodeBitset& set = g_paths_set_bits[s];
    NodeBitset sees = peers_of_node(level.node), m, p, r;
    // Negative values, including the group mark -2, name no node and are passed over.
    if (level.node2 >= 0) or_into(sees, peers_of_node(level.node2));
    if (level.node3 >= 0) or_into(sees, peers_of_node(level.node3));
    for (int w = 0; w < NODE_WORDS; w++) m.w[w] = p.w[w] = r.w[w] = 0;
    for (int w = 0; w < g_paths_words; w++) {
      // Each set prints three lists: m, nodes seen by the level's true nodes; r, other nodes,
      // which the path engines limit to those already eliminated; and p, nodes forced by this set,
      // empty for the last one.
      m.w[w] = set.w[w] & sees.w[w];
      p.w[w] = i < depth ? g_paths_levels[i + 1].forced.w[w] : 0;
      r.w[w] = g_paths_text_mode == 2 ? set.w[w] & ~m.w[w] & ~p.w[w]
                                      : set.w[w] & level.eliminated.w[w] & ~m.w[w];
    }
    char piece[96];
    int at = format_set_label(piece, sizeof piece, s);
    at += format_cand_list(piece + at, (int)sizeof piece - at, s / 81, m);
    piece[at++] = ',';
    at += format_cand_list(piece + at, (int)sizeof piece - at, s / 81, r);
    piece[at++] = ',';
    at += format_cand_list(piece + at, (int)sizeof piece - at, s / 81, p);
    at += snprintf(piece + at, sizeof piece - at, "%s", closing_mark(i, depth));
    // The text is cut between sets, never inside one, and the copied terminator still fits in the
    // buffer.
    if (len + at > PATH_TEXT_MAX) break;
    memcpy(g_path_text + len, piece, at + 1);
    len += at;
  }
}

}  // namespace

int paths_search_c(int start, int size, int max_found) { return search_frame(start, size, max_found, false); }

int paths_search_b(int start, int size, int max_found) { return search_frame(start, size, max_found, true); }

int print_path(int target, int flags) {
  int depth = g_paths_depth;
  if (depth < 0 || depth >= PATHS_MAX_LEVELS || target < 0 || target >= NCANDS) return 0;
  // Raised before the rating exit and before the path can be refused, so even a refused path
  // counts in the length the search returns.
  if (depth + 1 > g_paths_found_size) g_paths_found_size = depth + 1;
  if (g_paths_mode & PATHS_MODE_RATING) return 1;
  // Each exit from here on restarts the timer, so the time spent reporting is not added to the
  // search total.
  g_search_total += (double)timer_b_elapsed();
  // A path of 60 sets is cut to its first 59, and the target then overwrites the last entry.
  if (depth + 1 > MAXQ) {
    log_message("nQ=MAXQ\n", 3);
    depth = g_paths_depth = MAXQ - 1;
  }
  g_paths_set_list[depth + 1] = (i16)target;
  int eliminations = g_nelims, assignments = g_nassigns;
  // Without the flag the lists are reduced to the target alone; the perm engine passes the flag
  // with the lists it has evaluated.
  if (!(flags & PATH_FLAG_LISTS_FILLED)) {
    g_nelims = eliminations = 1;
    g_nassigns = assignments = 0;
    g_elim_list[0] = (i16)target;
    flags |= PATH_FLAG_LISTS_FILLED;
  }
  if (g_paths_engine > 3) log_message("methodflag>3)\n", 3);
  write_path_text(target, depth);
  if (stop_requested()) {
    timer_b_start();
    return 1;
  }
  int kept = save_found_path(target, flags, g_paths_perm_count, g_paths_expansions, eliminations, assignments);
  g_paths_expansions = 0;
  // A refused path returns 0, so the search does not count it towards max_found.
  if (!kept) {
    timer_b_start();
    return 0;
  }
  // A stop that arrived during the save takes the path back out of the counts, each guarded
  // against going below 0.
  if (stop_requested()) {
    if (g_npaths > 0) g_npaths--;
    if (g_cur_path > 0) g_cur_path--;
    timer_b_start();
    return 1;
  }
  if (g_paths_mode & PATHS_MODE_KEEP_STEP) g_paths_step = g_cur_path;
  timer_b_start();
  return 1;
}
