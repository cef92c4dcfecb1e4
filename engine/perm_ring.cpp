/*
 * Enumerates the ways in which the candidates of a growing list of sets can be true together, one
 * generation of perms per set, in the ring g_perms. An expansion reads the generation from
 * g_prev_gen_start up to g_gen_start and writes its extensions from there to g_perm_next, while
 * g_covered gathers the nodes decided so far. build_logic_perms seeds the ring, then alternates
 * choose_next_truth and expand_perms, recording each generation for generation_matches.
 * count_fixed_nodes and apply_perms_to_states draw conclusions from the last generation.
 * rebuild_set_members must run after the set bits change, since choosing and expanding work from
 * its member lists.
 */
#include "engine/perm_ring.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "platform/clock.h"
#include "solver/aur.h"
#include "solver/undo_history.h"

NodeBitset g_perms[PERM_RING_SIZE];
// The slot the next perm goes to. It lies just past the current generation and may hold a
// half-built or rejected perm.
int g_perm_next;
// The entry at which the ring resumes after its last one; entries below it are left out of the
// cycle.
int g_perm_start;
int g_gen_start;
int g_prev_gen_start;

NodeBitset g_covered;
// Covered nodes that are not yet in g_covered_twice.
NodeBitset g_covered_once;
NodeBitset g_covered_twice;
NodeBitset g_covered_thrice;

int g_new_perms;
int g_peak_perms;
int g_false_count;
int g_true_count;
int g_perm_status;

SetMemberList g_set_members[NSETS];
u8 g_set_used[NSETS];
int g_nonempty_sets;
int g_no_members;
NodeBitset g_marked_nodes;

i16 g_logic_sets[NSETS];
i16 g_truth_order[NSETS];
int g_truth_order_len;
// This table and the two after it are indexed by set id, not by position in g_truth_order: the
// ring index of the last perm, the number of perms and the covered nodes right after that set was
// expanded.
i32 g_gen_last[NSETS];
i32 g_gen_count[NSETS];
NodeBitset g_gen_covered[NSETS];

NodeBitset g_find_elims;
NodeBitset g_find_assigns;
int g_find_sense;
NodeBitset g_subset_exclude;

// start_perms compares a new perm with every perm of its generation only when the generation it
// reads holds at most this many perms.
constexpr int NO_DUPLICATES_MAX_PREV = 39998;

// ---- ring indices ----

int ring_index_after(int i, int n) {
  // With a ring of 10 entries, a start of 2, i = 8 and n = 5, room is 2; the 3 steps left over
  // land on 2 + 3 % 8 = 5.
  int room = PERM_RING_SIZE - i;  // entries from i to the end
  if (n < room) return i + n;
  int cycle = PERM_RING_SIZE - g_perm_start;
  return g_perm_start + (n - room) % cycle;
}

int ring_span(int from, int to) {
  // Equal indices mean an empty span, never a full ring. With 10 entries and a start of 2, from 8
  // to 5 is 2 + 3 = 5 entries.
  if (to >= from) return to - from;
  return (PERM_RING_SIZE - from) + (to - g_perm_start);
}

int current_generation_size() { return ring_span(g_gen_start, g_perm_next); }

// Reports a write that would reach the generation being read.
static bool ring_full_at_next() {
  // Writing here would destroy a perm the expansion has still to read.
  if (g_perm_next != g_prev_gen_start) return false;
  log_message("PERM_RING_SIZE\n", 3);
  return true;
}

// ---- node bitsets over the words in use ----

static inline int words() { return g_bitset_words; }

// Words past g_bitset_words keep their old contents, so the ring's perms may be read only up to
// words().
static inline void copy_bits(NodeBitset& to, const NodeBitset& from) {
  for (int w = 0, n = words(); w < n; w++) to.w[w] = from.w[w];
}
static inline void fill_bits(NodeBitset& b, u32 value) {
  for (int w = 0, n = words(); w < n; w++) b.w[w] = value;
}
static inline bool equal_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (a.w[w] != b.w[w]) return false;
  return true;
}
static inline bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
static inline bool inside(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (a.w[w] & ~b.w[w]) return false;
  return true;
}

// Members of list L present in b, as a mask over list positions.
static inline u32 member_mask(const SetMemberList& L, const NodeBitset& b) {
  // For a list of nodes 3, 40 and 41, a bitset holding just 40 gives 2. Positions must fit in 32
  // bits, so SET_MEMBER_MAX may not exceed 32.
  u32 m = 0;
  for (u32 j = 0; j < L.count; j++)
    if (b.w[L.word[j]] & L.mask[j]) m |= 1u << j;
  return m;
}

// Perms one perm yields under the extension rule: 1 when it holds exactly one covered member,
// one per uncovered member when it holds none, none when it holds two or more.
static inline int yield_count(u32 perm_members, u32 ak, int count) {
  // For a set of 4 with 2 covered members, a perm holding neither yields 2, one holding a single
  // covered member yields 1, and one holding both yields 0.
  u32 pk = perm_members & ak;
  if (!pk) return count - popcount(ak);
  return clear_low_bit(pk) ? 0 : 1;
}

// ---- per-set tables ----

void rebuild_set_members() {
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  g_nonempty_sets = 0;
  bool constraint_members = false;
  for (int s = 0; s < NSETS; s++) {
    const NodeBitset& bits = g_set_bits[s];
    SetMemberList& list = g_set_members[s];
    int count = popcount_bits(bits);
    // The full size is kept even for a set too large for a member list, whose list stays empty.
    g_set_count[s] = (u16)count;
    list.count = 0;
    if (count == 0) {
      g_set_used[s] = SU_EMPTY;
      continue;
    }
    g_nonempty_sets++;
    if (s < NCONSTRAINTS) constraint_members = true;
    if (count > SET_MEMBER_MAX) continue;  // only a virtual set can be this large
    for (int n = next_bit_from(bits, 0); n >= 0 && n < limit; n = next_bit_from(bits, n + 1)) {
      list.word[list.count] = (u32)(n >> 5);
      list.mask[list.count] = 1u << (n & 31);
      list.count++;
    }
  }
  g_no_members = constraint_members ? 0 : 1;
}

void collect_marked_nodes() {
  fill_bits(g_marked_nodes, 0);
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int n = 0; n < limit; n++)
    if (g_can_state[g_node_to_can[n]] & CAN_MARK) bit_set(g_marked_nodes, n);
}

// ---- choosing the next set ----

// Replaces the choice (best, best_score, best_size) by (s, score, size) under choice mode.
static void offer_choice(int mode, int s, long long score, int size, int& best, long long& best_score,
                         int& best_size) {
  bool take;
  // The modes differ only on equal scores: 0 keeps the first set found, 1 takes the last, 2 takes
  // a smaller set, and 3 takes a larger one or the later of two equal in size.
  switch (mode & 3) {
    case 0: take = score < best_score; break;
    case 1: take = score <= best_score; break;
    case 2: take = score < best_score || (score == best_score && size < best_size); break;
    default: take = score < best_score || (score == best_score && size >= best_size); break;
  }
  if (take) {
    best = s;
    best_score = score;
    best_size = size;
  }
}

// Sum over the current generation of weight x yield, or -1 once it is above limit.
static long long generation_score(const SetMemberList& L, u32 ak, int weight, long long limit) {
  long long score = 0;
  int count = (int)L.count;
  for (int i = g_gen_start, left = current_generation_size(); left > 0; i = ring_advance(i), left--) {
    // Gives up once the set can no longer win. The last perm is added without a further test, so
    // the result may still exceed limit; offer_choice refuses it then.
    if (score > limit) return -1;
    score += weight * yield_count(member_mask(L, g_perms[i]), ak, count);
  }
  return score;
}

static bool filtered_out(int s) {
  if (g_filter_digit == 0) return false;
  int mode = g_filter & 3;
  bool cell = s >= PLANE_N && s < PLANE_B;
  // Mode 2 drops the row, column and box sets of the digits whose bits are set: s % 9 = 4, digit
  // 5, is tested at bit 10. Cell sets pass.
  if (mode == 2) return !cell && (g_filter & (1 << (6 + s % 9)));
  // Mode 3 leaves only the sets of g_filter_digit outside the cell plane.
  if (mode == 3) return cell || s % 9 != g_filter_digit - 1;
  return false;
}

// Picks, over the whole constraint range, the set expected to leave the fewest perms. A set must
// share a node with g_covered unless it is preferred, so the logic grows from what is already
// decided. Returns -1 when no set qualifies.
int choose_next_set(int mask, int flags) {
  int best = -1, best_size = 0;
  long long best_score = 0x1FFFFFFF;
  for (int s = 0; s < NCONSTRAINTS; s++) {
    if (g_set_used[s] & mask) continue;
    if (filtered_out(s)) continue;
    if ((g_logic_mode & LM_IGNORE_SINGLES) && g_set_count[s] == 1) continue;
    const SetMemberList& L = g_set_members[s];
    u32 ak = member_mask(L, g_set_bits[s]) & member_mask(L, g_covered);
    bool preferred = g_set_used[s] & SU_PREFERRED;
    if (!ak && !preferred) continue;
    // A preferred set keeps this score without being measured. It beats every set that yields a
    // perm, as those score at least 3, but loses to a set that yields none and scores 0.
    long long score = 1;
    if (!preferred) {
      // The score is weight times the expected perms, so the heavier weight holds back sets with
      // marked nodes: 10 perms score 50, and an unmarked set still wins with 16 perms (48) but not
      // with 17 (51).
      int weight = ((flags & 4) && member_mask(L, g_marked_nodes)) ? 5 : 3;
      score = generation_score(L, ak, weight, best_score);
      if (score < 0) continue;
    }
    offer_choice(flags, s, score, (int)L.count, best, best_score, best_size);
  }
  return best;
}

int choose_next_truth(int mask, int n, int mode) {
  if (n < 0) n = 0;
  if (n > NSETS) n = NSETS;
  int best = -1, best_size = 0;
  long long best_score = 0x1FFFFFFF;
  for (int i = 0; i < n; i++) {
    int s = g_logic_sets[i];
    if (s < 0 || s >= NSETS) continue;
    if (g_set_used[s] & mask) continue;
    if ((g_logic_mode & LM_IGNORE_SINGLES) && g_set_count[s] == 1) continue;
    const SetMemberList& L = g_set_members[s];
    u32 ak = member_mask(L, g_set_bits[s]) & member_mask(L, g_covered);
    // Unlike choose_next_set, a set without covered members is allowed and multiplies the
    // generation: 3 members over 4 perms score 12. A virtual set too large for a list scores 0.
    long long score = generation_score(L, ak, 1, best_score);
    if (score < 0) continue;
    offer_choice(mode, s, score, (int)L.count, best, best_score, best_size);
  }
  return best;
}

// ---- filters shared by both expansions ----

static bool aur_filter_on() {
  return g_naurs > 0 && (g_logic_mode & LM_AURS) && aur_overlap_test(g_covered);
}

// The filter waits until the marked virtual set is wholly covered; before that, a perm without one
// of its nodes could still gain one from a later set.
static bool vset_filter_on() {
  return (g_vset_mode & 0xf) && g_vset_count > 0 && (g_logic_mode & LM_VIRTUAL_SETS) &&
         inside(g_set_bits[VSET_MARKED], g_covered);
}

// A perm holding more candidates of some AUR than the record allows.
static bool breaks_aur(const NodeBitset& perm) {
  for (int a = 0; a < g_naurs && a < MAX_AURS; a++) {
    int held = 0;
    for (int w = 0, n = words(); w < n; w++) held += popcount(perm.w[w] & g_aur_bits[a].w[w]);
    if (held > g_aurs[a].max_true) return true;
  }
  return false;
}

// ---- expansion by a constraint set ----

int expand_perms(int s) {
  if (s < 0 || s >= NCONSTRAINTS) return 0;
  g_new_perms = 0;
  fill_bits(g_result_union, 0);
  fill_bits(g_result_inter, ~0u);
  fill_bits(g_elim_base_bits, 0);
  const NodeBitset& nodes = g_set_bits[s];
  for (int w = 0, n = words(); w < n; w++) {
    // Thrice must be updated before twice, and twice from the old once; otherwise a node met for
    // the second time would be counted as met three times.
    g_covered_thrice.w[w] |= g_covered_twice.w[w] & nodes.w[w];
    g_covered_twice.w[w] |= g_covered_once.w[w] & nodes.w[w];
  }
  g_prev_gen_start = g_gen_start;
  g_gen_start = g_perm_next;
  const SetMemberList& L = g_set_members[s];
  // The covered members are read before g_covered takes in this set. Afterwards every member would
  // look covered, and a perm holding none could not be extended.
  u32 a = member_mask(L, nodes), k = member_mask(L, g_covered);
  for (int w = 0, n = words(); w < n; w++) g_covered.w[w] |= nodes.w[w];
  u32 ak = a & k;
  bool aur = aur_filter_on();
  bool vset = vset_filter_on();
  if (g_prev_gen_start == g_gen_start) {
    log_message("(zero perms)\n", 3);
    return 1;
  }
  for (int i = g_prev_gen_start; i != g_gen_start; i = ring_advance(i)) {
    const NodeBitset& p = g_perms[i];
    u32 pm = member_mask(L, p);
    for (u32 j = 0; j < L.count; j++) {
      // Member j may be added only if the perm's covered members then match exactly. With three
      // members of which member 0 is covered, a perm holding it passes for j = 0 alone, and a perm
      // without it passes for j = 1 and 2, as its covered member is already false.
      if (((pm ^ (1u << j)) & ak) != 0) continue;
      if (ring_full_at_next()) return 1;
      NodeBitset& out = g_perms[g_perm_next];
      copy_bits(out, p);
      out.w[L.word[j]] |= L.mask[j];
      // Skipping without advancing g_perm_next rejects the perm: the next one is built over it.
      if (vset && !meets(out, g_set_bits[VSET_MARKED])) continue;
      if (aur && breaks_aur(out)) continue;
      for (int w = 0, n = words(); w < n; w++) {
        g_result_union.w[w] |= out.w[w];
        g_result_inter.w[w] &= out.w[w];
      }
      g_perm_next = ring_advance(g_perm_next);
      // Only perms that passed the filters count towards the limit.
      if (++g_new_perms > APMAX) {
        log_message("APMAX\nn", 3);
        return 1;
      }
    }
  }
  // Comes last because it needs both g_covered and g_covered_twice with this set's nodes in them.
  for (int w = 0, n = words(); w < n; w++) g_covered_once.w[w] = g_covered.w[w] & ~g_covered_twice.w[w];
  return 0;
}

// ---- expansion by a node set (the subset search) ----

// Stop word and retrace time, tested every 31 kept perms and every 100 duplicate comparisons.
static int start_perms_interrupt() {
  if (g_stop) return START_STOPPED;
  if (g_chaos_params.options & OPT_RETRACE_TIME) {
    // A tick rate of zero is read as 1 so that the division below is defined.
    u64 per_ms = g_ticks_per_ms > 0 ? (u64)g_ticks_per_ms : 1;
    if (timer_a_elapsed() / per_ms > g_chaos_params.retrace_ms) return START_TIME_LIMIT;
  }
  return 0;
}

// Extends each perm by exactly one of the given nodes, the rule of expand_perms, but for a free
// node set of any size, and then keeps only the nodes inside mask. Dropping nodes can make
// different perms equal, hence the duplicate tests. Returns 0 when finished, otherwise the reason
// it broke off.
int start_perms(const NodeBitset& nodes, const NodeBitset& mask) {
  int nw = words();
  NodeBitset m, ak;
  for (int w = 0; w < nw; w++) {
    m.w[w] = nodes.w[w] & ~g_subset_exclude.w[w];
    ak.w[w] = m.w[w] & g_covered.w[w];
  }
  int members[MAX_NODES];
  int nmembers = 0;
  for (int n = next_bit_from(m, 0); n >= 0 && nmembers < MAX_NODES; n = next_bit_from(m, n + 1))
    members[nmembers++] = n;
  g_new_perms = 0;
  g_prev_gen_start = g_gen_start;
  g_gen_start = g_perm_next;
  int prev_size = ring_span(g_prev_gen_start, g_gen_start);
  // The new nodes go in before the filters are chosen, because both of them look at g_covered.
  for (int w = 0; w < nw; w++) g_covered.w[w] |= m.w[w];
  bool aur = aur_filter_on();
  bool vset = vset_filter_on();
  bool no_dups = (g_chaos_params.options & OPT_NO_DUPLICATES) && prev_size <= NO_DUPLICATES_MAX_PREV;
  int last_kept = -1, kept_since_test = 0, comparisons = 0;
  for (int jj = 0; jj < nmembers; jj++) {
    int node = members[jj];
    bool covered_member = bit_test(ak, node);
    for (int i = g_prev_gen_start, left = prev_size; left > 0; i = ring_advance(i), left--) {
      const NodeBitset& p = g_perms[i];
      int held = 0, held_node = -1;
      for (int w = 0; w < nw && held < 2; w++) {
        u32 x = p.w[w] & ak.w[w];
        while (x && held < 2) {
          held_node = w * 32 + lowest_bit_index(x);
          x = clear_low_bit(x);
          held++;
        }
      }
      if (held >= 2) continue;
      // With nodes 7 and 9 of which 9 is covered, a perm holding 9 continues only through node 9,
      // and a perm without it only through node 7.
      if (held == 1 ? held_node != node : covered_member) continue;
      if (ring_full_at_next()) return START_RING_FULL;
      NodeBitset& out = g_perms[g_perm_next];
      for (int w = 0; w < nw; w++) out.w[w] = p.w[w] & mask.w[w];
      if (bit_test(mask, node)) bit_set(out, node);
      if (vset && !meets(out, g_set_bits[VSET_MARKED])) continue;
      if (aur && breaks_aur(out)) continue;
      // This cheap test against the last kept perm runs even when the full comparison is off; it
      // catches only runs of equal perms.
      if (last_kept >= 0 && equal_bits(out, g_perms[last_kept])) continue;
      if (no_dups) {
        bool duplicate = false;
        for (int q = g_gen_start; q != g_perm_next; q = ring_advance(q)) {
          if (++comparisons % 100 == 0) {
            int r = start_perms_interrupt();
            if (r) return r;
          }
          if (equal_bits(out, g_perms[q])) {
            duplicate = true;
            break;
          }
        }
        if (duplicate) continue;
      }
      last_kept = g_perm_next;
      g_perm_next = ring_advance(g_perm_next);
      g_new_perms++;
      if (++kept_since_test == 31) {
        kept_since_test = 0;
        int r = start_perms_interrupt();
        if (r) return r;
      }
    }
  }
  // Nodes outside mask are forgotten, as they were in the perms. The early returns skip this step,
  // so after them g_covered still includes such nodes.
  for (int w = 0; w < nw; w++) g_covered.w[w] &= mask.w[w];
  return 0;
}

// ---- rebuilding the perms of a truth list ----

void clear_next_perm(int advance) {
  // An empty perm with nothing covered is the neutral start: a first set of 4 members turns it
  // into 4 perms.
  fill_bits(g_perms[g_perm_next], 0);
  fill_bits(g_covered, 0);
  if (advance) g_perm_next = ring_advance(g_perm_next);
}

void add_seed_perm(int node, int in_perm) {
  NodeBitset& p = g_perms[g_perm_next];
  fill_bits(p, 0);
  if (node >= 0 && node < MAX_NODES) {
    // The node is covered even when the perm does not hold it, which is how it is assumed false.
    // With several seeds each perm also treats the other seeds as false, since they are covered
    // but absent from it.
    bit_set(g_covered, node);
    if (in_perm) bit_set(p, node);
  }
  g_perm_next = ring_advance(g_perm_next);
}

int build_logic_perms(int n, int k) {
  if (n < 0) n = 0;
  if (n > NSETS) n = NSETS;
  g_prev_gen_start = g_perm_start = g_gen_start = g_perm_next = 0;
  g_truth_order_len = g_new_perms = g_peak_perms = g_false_count = g_true_count = 0;
  g_trace_last_ok = -2;  // the ring no longer holds any earlier trace; the caller names a success
  fill_bits(g_covered, 0);
  fill_bits(g_covered_once, 0);
  fill_bits(g_covered_twice, 0);
  fill_bits(g_covered_thrice, 0);
  // Only SU_TAKEN survives from an earlier build; marks such as SU_EXPANDED would keep sets from
  // being chosen again.
  for (int s = 0; s < NSETS; s++)
    g_set_used[s] = (u8)((g_set_used[s] & SU_TAKEN) | (g_set_count[s] == 0 ? SU_EMPTY : 0));
  bool assume_true = g_find_sense == 0;
  const NodeBitset& seeds = assume_true ? g_find_elims : g_find_assigns;
  int ordinal = 0;
  for (int node = first_bit(seeds); node >= 0; node = next_bit_from(seeds, node + 1), ordinal++) {
    // In a trace only the k-th seed is used, counted from 0: k = 2 takes the third node of the
    // seed set.
    if (g_chaos_params.trace_mode != 0 && ordinal != k) continue;
    add_seed_perm(node, assume_true);
  }
  // Each pass marks one set as expanded and the choice skips such sets, so the loop ends after at
  // most n different sets.
  for (;;) {
    int s = choose_next_truth(SU_EMPTY | SU_EXPANDED | SU_DROPPED, n, g_chaos_params.truth_choice);
    if (s < 0) return BUILD_DONE;
    if (s < NCONSTRAINTS) {
      if (expand_perms(s)) return BUILD_FAILED;
    } else {
      // Taking over the current size keeps the zero test below from reading an unchanged
      // generation as a contradiction.
      g_new_perms = current_generation_size();  // a virtual set expands to nothing
    }
    // g_perm_next is one past the last perm. At 0 it has just wrapped, so the last perm is in the
    // final entry of the ring.
    g_gen_last[s] = g_perm_next == 0 ? PERM_RING_SIZE - 1 : g_perm_next - 1;
    g_gen_count[s] = current_generation_size();
    copy_bits(g_gen_covered[s], g_covered);
    g_set_used[s] |= SU_EXPANDED;
    g_truth_order[g_truth_order_len++] = (i16)s;
    if (g_new_perms > g_peak_perms) g_peak_perms = g_new_perms;
    // No perm survives, so the assumption made by the seeds cannot hold together with the sets and
    // filters applied so far.
    if (g_new_perms == 0) return BUILD_NO_PERMS;
    if (g_new_perms > MAX_LOGIC_PERMS) return BUILD_TOO_MANY;
  }
}

// ---- readers of the finished generations ----

int count_fixed_nodes(int check) {
  // Uses the union and intersection left by the last expand_perms. If nodes 1 to 4 are covered and
  // the perms are {1,3} and {1,4}, node 2 is false in all and node 1 true in all.
  for (int w = 0, n = words(); w < n; w++) g_elim_base_bits.w[w] = g_covered.w[w] & ~g_result_union.w[w];
  g_false_count = popcount_bits(g_elim_base_bits);
  g_true_count = popcount_bits(g_result_inter);
  int count = g_find_sense != 0 ? g_true_count : g_false_count;
  // With check at 1, a count other than the expected g_find_nres is reported as 0, the same as
  // finding nothing.
  if (check == 1 && count != g_find_nres) return 0;
  return count;
}

// Wraps below entry 0, not below g_perm_start, so it fits only a ring that starts at 0, as
// build_logic_perms sets it.
static inline int ring_back(int i) { return i == 0 ? PERM_RING_SIZE - 1 : i - 1; }

// Open-addressing table of the older generation's perms restricted to the compared nodes: a
// generation_matches over large generations costs one pass over each instead of their product.
constexpr int MATCH_TABLE_BITS = 18;
constexpr int MATCH_TABLE_SIZE = 1 << MATCH_TABLE_BITS;     // slots; a build's generation holds at most MAX_LOGIC_PERMS
// A table at most half full also guarantees a free slot, and that slot is what ends the probe
// loops in generation_matches.
constexpr int MATCH_TABLE_MAX = MATCH_TABLE_SIZE / 2;       // perms the table takes, so that probes stay short
constexpr long MATCH_DIRECT_MAX = 4096;                     // pair count below which the direct comparison is cheaper
constexpr int MATCH_STOP_EVERY = 65536;                     // comparisons or probes between two tests of the stop word
static i32 g_match_slot[MATCH_TABLE_SIZE];                  // ring index + 1 of a stored perm, 0 free
static u32 g_match_hash[MATCH_TABLE_SIZE];

static inline bool same_within(const NodeBitset& a, const NodeBitset& b, const NodeBitset& x, int nw) {
  for (int w = 0; w < nw; w++)
    if ((a.w[w] ^ b.w[w]) & x.w[w]) return false;
  return true;
}

// Masks by the same nodes as same_within, so perms that agree there get the same hash; differing
// nodes outside x must not affect it.
static inline u32 hash_within(const NodeBitset& p, const NodeBitset& x, int nw) {
  u64 h = 0x9E3779B97F4A7C15ull;
  for (int w = 0; w < nw; w++) h = (h ^ (p.w[w] & x.w[w])) * 0xFF51AFD7ED558CCDull;
  return (u32)(h ^ (h >> 29));
}

// Tells whether some perm of the generation made by the i-th expanded set, counted from 1, agrees
// with a perm of the current generation. An i outside the list and a stop both give 0, so a caller
// that must tell a stop from no match has to read g_stop.
int generation_matches(int i) {
  if (i < 1 || i > g_truth_order_len) return 0;
  int t = g_truth_order[i - 1];
  if (t < 0 || t >= NSETS) return 0;
  int nw = words();
  NodeBitset x;
  // Only nodes covered at both times are compared; a node that one generation has not decided yet
  // would look false there.
  for (int w = 0; w < nw; w++) x.w[w] = g_covered.w[w] & g_gen_covered[t].w[w];
  int count = g_gen_count[t];
  if (count > PERM_RING_SIZE) count = PERM_RING_SIZE;
  int last = g_gen_last[t];
  if (count <= 0 || last < 0 || last >= PERM_RING_SIZE) return 0;
  int cur_size = current_generation_size();
  int polls = 0;
  // Generations of 64 and 64 perms make 4096 pairs and are compared directly, while 65 and 64 go
  // to the table. An older generation too large for the table is compared directly at any cost.
  if ((long)count * cur_size <= MATCH_DIRECT_MAX || count > MATCH_TABLE_MAX) {
    for (int q = last, left = count; left > 0; q = ring_back(q), left--) {
      for (int p = g_gen_start, c = cur_size; c > 0; p = ring_advance(p), c--) {
        if (same_within(g_perms[q], g_perms[p], x, nw)) return 1;
        if (++polls == MATCH_STOP_EVERY) {
          polls = 0;
          if (g_stop) return 0;
        }
      }
    }
    return 0;
  }
  // Clearing the slots is enough, since a hash is read only behind an occupied slot. This fixed
  // cost is why small products skip the table.
  memset(g_match_slot, 0, sizeof g_match_slot);
  const u32 mask = MATCH_TABLE_SIZE - 1;
  for (int q = last, left = count; left > 0; q = ring_back(q), left--) {
    u32 h = hash_within(g_perms[q], x, nw);
    u32 k = h & mask;
    while (g_match_slot[k] != 0) k = (k + 1) & mask;
    // Equal perms each take a slot of their own; they need no merging because one match is enough.
    g_match_slot[k] = q + 1;
    g_match_hash[k] = h;
  }
  for (int p = g_gen_start, c = cur_size; c > 0; p = ring_advance(p), c--) {
    const NodeBitset& perm = g_perms[p];
    u32 h = hash_within(perm, x, nw);
    for (u32 k = h & mask; g_match_slot[k] != 0; k = (k + 1) & mask)
      if (g_match_hash[k] == h && same_within(g_perms[g_match_slot[k] - 1], perm, x, nw)) return 1;
    if (++polls == MATCH_STOP_EVERY) {
      polls = 0;
      if (g_stop) return 0;
    }
  }
  return 0;
}

void apply_perms_to_states() {
  // The history entry is made before the first state changes.
  history_save(1, 1);
  int nw = words();
  NodeBitset uni, inter;
  fill_bits(uni, 0);
  fill_bits(inter, ~0u);
  int size = current_generation_size();
  for (int i = g_gen_start, left = size; left > 0; i = ring_advance(i), left--)
    for (int w = 0; w < nw; w++) {
      uni.w[w] |= g_perms[i].w[w];
      inter.w[w] &= g_perms[i].w[w];
    }
  // Without perms the intersection is still all ones and would turn every covered node true;
  // cleared, it lets them all fall to state 0 instead.
  if (size == 0) fill_bits(inter, 0);
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int n = 0; n < limit; n++) {
    // Nodes no set or seed has covered say nothing about their candidate, so its state stays as it
    // is.
    if (!bit_test(g_covered, n)) continue;
    u8& state = g_can_state[g_node_to_can[n]];
    if (bit_test(inter, n)) state = CAN_TRUE;
    else if (!bit_test(uni, n)) state = 0;
    else state = CAN_OPEN;
  }
}
