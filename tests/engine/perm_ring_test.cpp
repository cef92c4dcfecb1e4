#include "engine/perm_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "puzzle_fixtures.h"
#include "solver/aur.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

using Perm = std::vector<int>;  // nodes true in a perm, ascending

Perm nodes_of(const NodeBitset& b) {
  Perm out;
  for (int n = first_bit(b); n >= 0; n = next_bit_from(b, n + 1)) out.push_back(n);
  return out;
}

NodeBitset bits_of(const Perm& nodes) {
  NodeBitset b{};
  for (int n : nodes) bit_set(b, n);
  return b;
}

// The perms of the current generation in ring order.
std::vector<Perm> generation() {
  std::vector<Perm> out;
  for (int i = g_gen_start, left = current_generation_size(); left > 0; i = ring_advance(i), left--)
    out.push_back(nodes_of(g_perms[i]));
  return out;
}

std::multiset<Perm> as_set(const std::vector<Perm>& perms) { return {perms.begin(), perms.end()}; }

class PermRing : public ::testing::Test {
 protected:
  void load(int puzzle) {
    reset_engine_state();
    load_puzzle_candidates(read_puzzles("logic_puzzles.txt").at(puzzle).c_str());
    rebuild_candidate_model();
    g_chaos_params = ChaosParams{};
    g_naurs = 0;
    g_vset_mode = 0;
    g_vset_count = 0;
    g_filter = g_filter_digit = 0;
    // As a search starts: only the empty-set flag.
    for (int s = 0; s < NSETS; s++) g_set_used[s] = g_set_count[s] == 0 ? SU_EMPTY : 0;
    g_stop = 0;
  }
  void SetUp() override { load(0); }
  void TearDown() override {
    g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
    g_stop = 1;
  }

  // One empty perm at index at, nothing covered.
  void start_ring(int at = 0, int wrap_to = 0) {
    g_perm_start = wrap_to;
    g_perm_next = g_gen_start = g_prev_gen_start = at;
    bits_clear(g_covered);
    bits_clear(g_covered_once);
    bits_clear(g_covered_twice);
    bits_clear(g_covered_thrice);
    clear_next_perm(1);
  }

  // A constraint set with exactly k open members, the first at or after from.
  int set_of_size(int k, int from = 0) {
    for (int s = from; s < NCONSTRAINTS; s++)
      if (g_set_count[s] == k) return s;
    return -1;
  }

  // Cell sets whose nodes share no cell: expanding them multiplies the perms.
  std::vector<int> cells_with_open(int min_open) {
    std::vector<int> out;
    for (int s = PLANE_N; s < PLANE_B; s++)
      if (g_set_count[s] >= min_open) out.push_back(s);
    return out;
  }
};

TEST_F(PermRing, ExtensionRuleOnOneSet) {
  int s = set_of_size(3);
  ASSERT_GE(s, 0);
  start_ring();
  ASSERT_EQ(expand_perms(s), 0);
  std::vector<Perm> expect;
  for (int n : nodes_of(g_set_bits[s])) expect.push_back({n});
  EXPECT_EQ(generation(), expect) << "one perm per member, in member order";
  EXPECT_EQ(g_new_perms, 3);
  EXPECT_EQ(nodes_of(g_covered), nodes_of(g_set_bits[s]));
  EXPECT_EQ(g_prev_gen_start, 0);
  EXPECT_EQ(g_gen_start, 1);

  // Expanding another set of one member: the perm holding that covered member is copied once,
  // unchanged.
  int member = first_bit(g_set_bits[s]);
  const CandidateNode& nd = g_can_node[g_node_to_can[member]];
  int other = -1;
  for (int k = 0; k < 4; k++)
    if (nd.set[k] != s && g_set_count[nd.set[k]] >= 2) other = nd.set[k];
  ASSERT_GE(other, 0);
  ASSERT_EQ(expand_perms(other), 0);
  int copies = 0;
  for (const Perm& p : generation()) copies += p == Perm{member};
  EXPECT_EQ(copies, 1);
}

TEST_F(PermRing, PermWithTwoCoveredMembersVanishes) {
  // Write a perm holding two members of a set by hand: the set kills it, keeps a one-member perm.
  int s = set_of_size(3);
  Perm members = nodes_of(g_set_bits[s]);
  start_ring();
  g_perms[0] = bits_of({members[0], members[1]});
  g_perms[1] = bits_of({members[2]});
  g_perm_next = 2;
  g_covered = g_set_bits[s];
  ASSERT_EQ(expand_perms(s), 0);
  EXPECT_EQ(generation(), (std::vector<Perm>{{members[2]}}));
}

// All node sets T inside the union of the sets with exactly one node of each set: what the
// expansions must make from one empty perm, whatever the order.
std::multiset<Perm> reference_perms(const std::vector<int>& sets) {
  NodeBitset uni{};
  for (int s : sets)
    for (int w = 0; w < NODE_WORDS; w++) uni.w[w] |= g_set_bits[s].w[w];
  Perm u = nodes_of(uni);
  std::vector<u32> set_masks;  // each set as a mask over positions in u
  for (int s : sets) {
    u32 m = 0;
    for (size_t i = 0; i < u.size(); i++)
      if (bit_test(g_set_bits[s], u[i])) m |= 1u << i;
    set_masks.push_back(m);
  }
  std::multiset<Perm> out;
  for (u32 mask = 0; mask < (1u << u.size()); mask++) {
    bool ok = true;
    for (u32 m : set_masks) ok = ok && __builtin_popcount(mask & m) == 1;
    if (!ok) continue;
    Perm t;
    for (size_t i = 0; i < u.size(); i++)
      if (mask >> i & 1) t.push_back(u[i]);
    out.insert(t);
  }
  return out;
}

// Random overlapping sets of a real grid: each next set shares a node with those taken.
std::vector<int> random_overlapping_sets(std::mt19937& rng, int count, int max_union) {
  std::vector<int> sets;
  NodeBitset uni{};
  for (int tries = 0; tries < 200 && (int)sets.size() < count; tries++) {
    int s = (int)(rng() % NCONSTRAINTS);
    if (g_set_count[s] < 1 || std::find(sets.begin(), sets.end(), s) != sets.end()) continue;
    bool touches = sets.empty();
    NodeBitset next = uni;
    for (int w = 0; w < NODE_WORDS; w++) {
      touches = touches || (g_set_bits[s].w[w] & uni.w[w]);
      next.w[w] |= g_set_bits[s].w[w];
    }
    if (!touches || popcount_bits(next) > max_union) continue;
    sets.push_back(s);
    uni = next;
  }
  return sets;
}

TEST_F(PermRing, ExpansionsMatchTheReferenceModel) {
  std::mt19937 rng(99);
  auto puzzles = read_puzzles("logic_puzzles.txt");
  int checked = 0, emptied = 0;
  for (int round = 0; round < 300; round++) {
    if (round % 30 == 0) load(round / 30 % (int)puzzles.size());
    std::vector<int> sets = random_overlapping_sets(rng, 2 + (int)(rng() % 4), 16);
    start_ring();
    std::vector<int> seen(MAX_NODES, 0);
    bool failed = false;
    for (int s : sets) {
      if (expand_perms(s)) {
        failed = true;
        break;
      }
      for (int n : nodes_of(g_set_bits[s])) seen[n]++;
      // Overlap bookkeeping against a count of the sets each covered node lies in.
      for (int n = 0; n < g_inode; n++) {
        ASSERT_EQ(bit_test(g_covered, n), seen[n] >= 1);
        ASSERT_EQ(bit_test(g_covered_once, n), seen[n] == 1);
        ASSERT_EQ(bit_test(g_covered_twice, n), seen[n] >= 2);
        ASSERT_EQ(bit_test(g_covered_thrice, n), seen[n] >= 3);
      }
    }
    std::multiset<Perm> expect = reference_perms(sets);
    if (failed) {
      // Only an empty generation stops a sequence this small.
      ASSERT_TRUE(expect.empty());
      ASSERT_TRUE(g_fake_windows.logged("(zero perms)\n", 3));
      g_fake_windows.clear();
      emptied++;
      continue;
    }
    std::vector<Perm> got = generation();
    ASSERT_EQ(as_set(got), expect) << "round " << round;
    ASSERT_EQ(g_new_perms, (int)got.size());
    // Union and intersection of the last expansion.
    NodeBitset uni{}, inter;
    for (int w = 0; w < NODE_WORDS; w++) inter.w[w] = ~0u;
    for (const Perm& p : got) {
      NodeBitset b = bits_of(p);
      for (int w = 0; w < g_bitset_words; w++) {
        uni.w[w] |= b.w[w];
        inter.w[w] &= b.w[w];
      }
    }
    for (int w = 0; w < g_bitset_words; w++) {
      ASSERT_EQ(g_result_union.w[w], uni.w[w]);
      if (!got.empty()) {
        ASSERT_EQ(g_result_inter.w[w], inter.w[w]);
      }
    }
    checked++;
  }
  EXPECT_GT(checked, 150);
}

TEST_F(PermRing, ZeroPermsAndVirtualSetsChangeNothingElse) {
  start_ring();
  g_perm_next = g_gen_start;  // no perm at all
  int s = set_of_size(2);
  EXPECT_EQ(expand_perms(s), 1);
  EXPECT_TRUE(g_fake_windows.logged("(zero perms)\n", 3));
  EXPECT_EQ(nodes_of(g_covered), nodes_of(g_set_bits[s])) << "the set is covered all the same";

  start_ring();
  int next = g_perm_next, gen = g_gen_start;
  NodeBitset covered = g_covered;
  EXPECT_EQ(expand_perms(VSET_MARKED), 0);
  EXPECT_EQ(expand_perms(-1), 0);
  EXPECT_EQ(g_perm_next, next);
  EXPECT_EQ(g_gen_start, gen);
  EXPECT_EQ(nodes_of(g_covered), nodes_of(covered));
}

TEST_F(PermRing, WritesWrapToTheRunStart) {
  int s = set_of_size(3);
  const int wrap_to = PERM_RING_SIZE - 8;
  start_ring(PERM_RING_SIZE - 3, wrap_to);
  ASSERT_EQ(expand_perms(s), 0);
  EXPECT_EQ(g_gen_start, PERM_RING_SIZE - 2);
  EXPECT_EQ(g_perm_next, wrap_to + 1) << "the third perm lands on the run start, not on entry 0";
  EXPECT_EQ(current_generation_size(), 3);
  Perm members = nodes_of(g_set_bits[s]);
  EXPECT_EQ(nodes_of(g_perms[wrap_to]), Perm{members[2]});
  EXPECT_EQ(ring_index_after(PERM_RING_SIZE - 2, 2), wrap_to);
  EXPECT_EQ(ring_span(PERM_RING_SIZE - 2, wrap_to + 1), 3);
}

TEST_F(PermRing, ExpansionThatWouldOverwriteTheGenerationItReadsFails) {
  // A run of four entries: one empty perm, then three perms; the next expansion would have to
  // write over the three it is reading.
  const int wrap_to = PERM_RING_SIZE - 4;
  int s = set_of_size(3);
  Perm members = nodes_of(g_set_bits[s]);
  int t = -1;  // a set sharing no node with s
  for (int id = 0; id < NCONSTRAINTS && t < 0; id++) {
    bool shares = false;
    for (int w = 0; w < NODE_WORDS; w++) shares |= (g_set_bits[id].w[w] & g_set_bits[s].w[w]) != 0;
    if (g_set_count[id] == 2 && !shares) t = id;
  }
  ASSERT_GE(t, 0);

  start_ring(wrap_to, wrap_to);
  ASSERT_EQ(expand_perms(s), 0);
  std::vector<Perm> before = generation();
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(expand_perms(t), 1);
  EXPECT_TRUE(g_fake_windows.logged("PERM_RING_SIZE\n", 3));
  // The generation that was read is intact.
  std::vector<Perm> read_back;
  for (int i = g_prev_gen_start, k = 0; k < 3; i = ring_advance(i), k++) read_back.push_back(nodes_of(g_perms[i]));
  EXPECT_EQ(read_back, before);

  // The subset search's expansion stops the same way.
  g_fake_windows.clear();
  start_ring(wrap_to, wrap_to);
  ASSERT_EQ(expand_perms(s), 0);
  NodeBitset all;
  for (int w = 0; w < NODE_WORDS; w++) all.w[w] = ~0u;
  bits_clear(g_subset_exclude);
  EXPECT_EQ(start_perms(g_set_bits[t], all), START_RING_FULL);
  EXPECT_TRUE(g_fake_windows.logged("PERM_RING_SIZE\n", 3));
  read_back.clear();
  for (int i = g_prev_gen_start, k = 0; k < 3; i = ring_advance(i), k++) read_back.push_back(nodes_of(g_perms[i]));
  EXPECT_EQ(read_back, before);
}

TEST_F(PermRing, ExpansionPastApmaxFails) {
  // A generation of 415,000 perms expanded by a set of nine uncovered members would make
  // 3,735,000: more than one expansion may, though the ring would hold them.
  bits_clear(g_set_bits[0]);
  for (int n = 0; n < 9; n++) bit_set(g_set_bits[0], n);
  rebuild_set_members();
  start_ring();
  const int prev = 415000;
  for (int i = 0; i < prev; i++) bits_clear(g_perms[i]);
  g_perm_next = prev;
  EXPECT_EQ(expand_perms(0), 1);
  EXPECT_TRUE(g_fake_windows.logged("APMAX\nn", 3));
  EXPECT_FALSE(g_fake_windows.logged("PERM_RING_SIZE\n"));
  EXPECT_EQ(g_new_perms, APMAX + 1);
}

TEST_F(PermRing, StartPermsMatchesExpansionAndFilters) {
  NodeBitset all;
  for (int w = 0; w < NODE_WORDS; w++) all.w[w] = ~0u;
  bits_clear(g_subset_exclude);
  std::mt19937 rng(5);
  for (int round = 0; round < 100; round++) {
    std::vector<int> sets = random_overlapping_sets(rng, 2 + (int)(rng() % 3), 16);
    start_ring();
    bool ok = true;
    for (int s : sets) ok = ok && expand_perms(s) == 0;
    if (!ok) continue;
    std::multiset<Perm> by_expansion = as_set(generation());
    start_ring();
    for (int s : sets) ASSERT_EQ(start_perms(g_set_bits[s], all), 0);
    ASSERT_EQ(as_set(generation()), by_expansion) << "round " << round;
  }

  // Restricted to a mask that drops every member: all new perms are equal, one is kept.
  int s = set_of_size(3);
  start_ring();
  NodeBitset none{};
  ASSERT_EQ(start_perms(g_set_bits[s], none), 0);
  EXPECT_EQ(generation(), (std::vector<Perm>{{}}));
  EXPECT_EQ(nodes_of(g_covered), Perm{}) << "covered nodes restricted to the mask at the end";

  // Duplicates that are not neighbours go only with "No Duplicates".
  int a = set_of_size(2);
  int b = -1;
  for (int id = 0; id < NCONSTRAINTS && b < 0; id++) {
    bool shares = false;
    for (int w = 0; w < NODE_WORDS; w++) shares |= (g_set_bits[id].w[w] & g_set_bits[a].w[w]) != 0;
    if (g_set_count[id] == 2 && !shares) b = id;
  }
  for (int no_dups = 0; no_dups < 2; no_dups++) {
    g_chaos_params.options = no_dups ? 0x400 : 0;
    start_ring();
    ASSERT_EQ(expand_perms(a), 0);
    ASSERT_EQ(start_perms(g_set_bits[b], g_set_bits[a]), 0);
    EXPECT_EQ(generation().size(), no_dups ? 2u : 4u);
  }

  // Members of g_subset_exclude are left out of the set.
  g_chaos_params.options = 0;
  start_ring();
  Perm members = nodes_of(g_set_bits[s]);
  g_subset_exclude = bits_of({members[0]});
  ASSERT_EQ(start_perms(g_set_bits[s], all), 0);
  EXPECT_EQ(generation(), (std::vector<Perm>{{members[1]}, {members[2]}}));
  bits_clear(g_subset_exclude);
}

TEST_F(PermRing, StartPermsHonoursTheStopWord) {
  std::vector<int> cells = cells_with_open(3);
  start_ring();
  for (int k = 0; k < 3; k++) ASSERT_EQ(expand_perms(cells[k]), 0);  // at least 27 perms
  g_stop = 1;
  NodeBitset all;
  for (int w = 0; w < NODE_WORDS; w++) all.w[w] = ~0u;
  bits_clear(g_subset_exclude);
  EXPECT_EQ(start_perms(g_set_bits[cells[3]], all), START_STOPPED);
  g_stop = 0;
  start_ring();
  for (int k = 0; k < 3; k++) ASSERT_EQ(expand_perms(cells[k]), 0);
  EXPECT_EQ(start_perms(g_set_bits[cells[3]], all), 0);
}

TEST_F(PermRing, VirtualAndAurFilters) {
  int s = set_of_size(3);
  Perm members = nodes_of(g_set_bits[s]);
  // Virtual set 324 of one member of s: once it is covered, perms without it are dropped.
  g_set_bits[VSET_MARKED] = bits_of({members[1]});
  g_vset_count = 1;
  g_vset_mode = 1;
  g_logic_mode |= LM_VIRTUAL_SETS;
  start_ring();
  ASSERT_EQ(expand_perms(s), 0);
  EXPECT_EQ(generation(), (std::vector<Perm>{{members[1]}}));
  g_logic_mode &= ~LM_VIRTUAL_SETS;
  start_ring();
  ASSERT_EQ(expand_perms(s), 0);
  EXPECT_EQ(generation().size(), 3u) << "virtual sets off: no filter";
  bits_clear(g_set_bits[VSET_MARKED]);
  g_vset_count = 0;

  // An AUR of four covered nodes that allows none of two chosen cells' members together.
  std::vector<int> cells = cells_with_open(2);
  Perm c0 = nodes_of(g_set_bits[cells[0]]), c1 = nodes_of(g_set_bits[cells[1]]);
  g_naurs = 1;
  g_aur_bits[0] = bits_of({c0[0], c0[1], c1[0], c1[1]});
  g_aurs[0].max_true = 1;
  g_logic_mode |= LM_AURS;
  start_ring();
  ASSERT_EQ(expand_perms(cells[0]), 0);
  ASSERT_EQ(expand_perms(cells[1]), 0);
  for (const Perm& p : generation()) {
    int held = 0;
    for (int n : p) held += bit_test(g_aur_bits[0], n);
    EXPECT_LE(held, 1);
  }
  g_logic_mode &= ~LM_AURS;
  g_naurs = 0;
}

TEST_F(PermRing, ChoiceModesOnTies) {
  // Set A of three members with one covered, false member; set B of two uncovered members: from
  // one empty perm both score 2.
  int a = set_of_size(3);
  Perm am = nodes_of(g_set_bits[a]);
  int b = -1;
  for (int id = 0; id < NCONSTRAINTS && b < 0; id++) {
    bool shares = false;
    for (int w = 0; w < NODE_WORDS; w++) shares |= (g_set_bits[id].w[w] & g_set_bits[a].w[w]) != 0;
    if (g_set_count[id] == 2 && !shares) b = id;
  }
  ASSERT_GE(b, 0);
  struct Case {
    std::vector<int> list;
    int mode, expect;
  } cases[] = {
      {{a, b}, 0, a}, {{b, a}, 0, b},  // the first with the lowest score
      {{a, b}, 1, b}, {{b, a}, 1, a},  // the last
      {{a, b}, 2, b}, {{b, a}, 2, b},  // the smaller
      {{a, b}, 3, a}, {{b, a}, 3, a},  // the larger
  };
  for (const Case& c : cases) {
    start_ring();
    bit_set(g_covered, am[0]);
    for (size_t i = 0; i < c.list.size(); i++) g_logic_sets[i] = (i16)c.list[i];
    EXPECT_EQ(choose_next_truth(SU_EMPTY | SU_EXPANDED | SU_DROPPED, 2, c.mode), c.expect) << c.mode;
  }
  // Equal sizes: mode 2 keeps the first, mode 3 takes the last.
  int b2 = -1;
  for (int id = b + 1; id < NCONSTRAINTS && b2 < 0; id++) {
    bool shares = false;
    for (int w = 0; w < NODE_WORDS; w++)
      shares |= (g_set_bits[id].w[w] & (g_set_bits[a].w[w] | g_set_bits[b].w[w])) != 0;
    if (g_set_count[id] == 2 && !shares) b2 = id;
  }
  ASSERT_GE(b2, 0);
  start_ring();
  g_logic_sets[0] = (i16)b;
  g_logic_sets[1] = (i16)b2;
  EXPECT_EQ(choose_next_truth(7, 2, 2), b);
  EXPECT_EQ(choose_next_truth(7, 2, 3), b2);
  g_set_used[b] |= SU_EXPANDED;
  EXPECT_EQ(choose_next_truth(7, 2, 2), b2) << "an expanded truth is skipped";
  g_set_used[b] &= ~SU_EXPANDED;
  EXPECT_EQ(choose_next_truth(7, 0, 0), -1);
}

TEST_F(PermRing, ChooseNextSetNeedsACoveredMember) {
  std::mt19937 rng(3);
  for (int round = 0; round < 60; round++) {
    start_ring();
    for (int k = 0; k < 3; k++) {
      int n = (int)(rng() % g_inode);
      bit_set(g_covered, n);
    }
    bool ignore_singles = round % 2;
    if (ignore_singles) g_logic_mode |= LM_IGNORE_SINGLES;
    else g_logic_mode &= ~LM_IGNORE_SINGLES;
    int s = choose_next_set(0x11, (int)(rng() % 4));
    ASSERT_GE(s, 0);
    bool covered_member = false;
    for (int w = 0; w < NODE_WORDS; w++) covered_member |= (g_set_bits[s].w[w] & g_covered.w[w]) != 0;
    EXPECT_TRUE(covered_member);
    if (ignore_singles) {
      EXPECT_NE(g_set_count[s], 1);
    }
  }
  g_logic_mode &= ~LM_IGNORE_SINGLES;
  // A preferred set scores 1 and needs no covered member.
  start_ring();
  int far = set_of_size(4);
  g_set_used[far] |= SU_PREFERRED;
  EXPECT_EQ(choose_next_set(0x11, 0), far);
  g_set_used[far] &= ~SU_PREFERRED;
  // The digit filter in mode 3 keeps only the non-cell sets of the chosen digit.
  bits_clear(g_covered);
  for (int n = 0; n < g_inode; n++) bit_set(g_covered, n);
  g_filter = 3;
  g_filter_digit = 4;
  int f = choose_next_set(0x11, 0);
  ASSERT_GE(f, 0);
  EXPECT_FALSE(f >= PLANE_N && f < PLANE_B);
  EXPECT_EQ(f % 9, 3);
  g_filter = g_filter_digit = 0;
}

TEST_F(PermRing, BuildLogicPermsResults) {
  // Find a hidden single c1 (the only open member of one of its sets) in a cell with another
  // candidate x: assuming x true covers c1 as false, and then c1's set has no perm.
  int single_set = -1, c1 = -1, x = -1;
  auto puzzles = read_puzzles("logic_puzzles.txt");
  for (size_t p = 0; p < puzzles.size() && single_set < 0; p++) {
    load((int)p);
    for (int s = 0; s < NCONSTRAINTS && single_set < 0; s++) {
      if (s >= PLANE_N && s < PLANE_B) continue;
      if (g_set_count[s] != 1) continue;
      int n = first_bit(g_set_bits[s]);
      int cell = PLANE_N + g_node_to_can[n] / 9;
      if (g_set_count[cell] < 2) continue;
      single_set = s;
      c1 = n;
      for (int m : nodes_of(g_set_bits[cell]))
        if (m != n) x = m;
    }
  }
  ASSERT_GE(single_set, 0) << "no hidden single in the fixtures";
  int cell = PLANE_N + g_node_to_can[c1] / 9;

  g_find_sense = 0;
  g_chaos_params.trace_mode = 0;
  bits_clear(g_find_elims);
  bit_set(g_find_elims, x);
  g_logic_sets[0] = (i16)cell;
  g_logic_sets[1] = (i16)single_set;
  EXPECT_EQ(build_logic_perms(2, 0), BUILD_NO_PERMS);
  ASSERT_EQ(g_truth_order_len, 2);
  EXPECT_EQ(g_truth_order[0], cell);
  EXPECT_EQ(g_truth_order[1], single_set);
  EXPECT_EQ(g_gen_count[cell], 1);

  // Only the cell: its generation holds the seed, and the build is done.
  EXPECT_EQ(build_logic_perms(1, 0), BUILD_DONE);
  EXPECT_EQ(generation(), (std::vector<Perm>{{x}}));
  EXPECT_TRUE(g_set_used[cell] & SU_EXPANDED);
  // The current generation compared with itself matches; a perm that makes another member of
  // the cell true does not.
  EXPECT_EQ(generation_matches(1), 1);
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next;
  g_perms[g_perm_next] = bits_of({c1});
  g_perm_next++;
  EXPECT_EQ(generation_matches(1), 0);
  g_perms[g_gen_start] = bits_of({x});
  EXPECT_EQ(generation_matches(1), 1);
  EXPECT_EQ(generation_matches(0), 0);
  EXPECT_EQ(generation_matches(2), 0);

  // No seed: the first expansion reads an empty generation.
  bits_clear(g_find_elims);
  EXPECT_EQ(build_logic_perms(1, 0), BUILD_FAILED);
  EXPECT_TRUE(g_fake_windows.logged("(zero perms)\n", 3));

  // One seed of several with a trace mode: only the k-th seed is traced.
  bit_set(g_find_elims, x);
  bit_set(g_find_elims, c1);
  g_chaos_params.trace_mode = 1;
  EXPECT_EQ(build_logic_perms(1, 1), BUILD_DONE);
  EXPECT_EQ(generation(), (std::vector<Perm>{{std::max(x, c1)}}));

  // Independent cells multiply the perms past what one generation of a build may hold.
  load(0);
  std::vector<int> cells = cells_with_open(3);
  for (size_t i = 0; i < cells.size(); i++) g_logic_sets[i] = (i16)cells[i];
  bits_clear(g_find_elims);
  bit_set(g_find_elims, first_bit(g_set_bits[cells[0]]));
  g_chaos_params.trace_mode = 0;
  EXPECT_EQ(build_logic_perms((int)cells.size(), 0), BUILD_TOO_MANY);
  EXPECT_GT(g_new_perms, MAX_LOGIC_PERMS);
  EXPECT_EQ(g_peak_perms, g_new_perms);
}

TEST_F(PermRing, FixedNodesAndStates) {
  std::vector<int> cells = cells_with_open(2);
  Perm c0 = nodes_of(g_set_bits[cells[0]]);
  start_ring();
  // Two perms that both make c0[0] true: it is fixed true, the rest of the cell fixed false.
  g_perms[0] = bits_of({c0[0]});
  g_perms[1] = bits_of({c0[0]});
  g_perm_next = 2;
  g_covered = g_set_bits[cells[0]];
  g_result_union = bits_of({c0[0]});
  g_result_inter = bits_of({c0[0]});
  g_find_sense = 0;
  g_find_nres = (int)c0.size() - 1;
  EXPECT_EQ(count_fixed_nodes(0), (int)c0.size() - 1);
  EXPECT_EQ(g_true_count, 1);
  EXPECT_EQ(count_fixed_nodes(1), (int)c0.size() - 1);
  g_find_nres = 99;
  EXPECT_EQ(count_fixed_nodes(1), 0);
  g_find_sense = 1;
  EXPECT_EQ(count_fixed_nodes(0), 1);

  // Writing the perms into the grid changes covered nodes only, and keeps the flag bits of
  // every other candidate.
  int outside_can = g_node_to_can[nodes_of(g_set_bits[cells[1]])[0]];
  g_can_state[outside_can] |= CAN_MARK;
  u8 outside_before = g_can_state[outside_can];
  apply_perms_to_states();
  EXPECT_EQ(g_can_state[g_node_to_can[c0[0]]], CAN_TRUE);
  for (size_t k = 1; k < c0.size(); k++) EXPECT_EQ(g_can_state[g_node_to_can[c0[k]]], 0);
  EXPECT_EQ(g_can_state[outside_can], outside_before);
}

TEST_F(PermRing, MemberListsOnlyForSetsThatFit) {
  for (int s = 0; s < NCONSTRAINTS; s++) {
    ASSERT_EQ((int)g_set_members[s].count, g_set_count[s]);
    Perm listed;
    for (u32 j = 0; j < g_set_members[s].count; j++)
      listed.push_back((int)g_set_members[s].word[j] * 32 + lowest_bit_index(g_set_members[s].mask[j]));
    ASSERT_EQ(listed, nodes_of(g_set_bits[s])) << s;
  }
  // A virtual set of every node: its count passes 255 and it gets no member list.
  ASSERT_GT(g_inode, 256);
  for (int n = 0; n < g_inode; n++) bit_set(g_set_bits[VSET_MARKED], n);
  rebuild_set_members();
  EXPECT_EQ(g_set_count[VSET_MARKED], g_inode);
  EXPECT_EQ(g_set_members[VSET_MARKED].count, 0u);
  EXPECT_EQ(g_nonempty_sets, [] {
    int n = 0;
    for (int s = 0; s < NSETS; s++) n += g_set_count[s] > 0;
    return n;
  }());
  // Ten members still fit.
  bits_clear(g_set_bits[VSET_MARKED]);
  for (int n = 0; n < 10; n++) bit_set(g_set_bits[VSET_MARKED], n);
  rebuild_set_members();
  EXPECT_EQ(g_set_members[VSET_MARKED].count, 10u);
  bits_clear(g_set_bits[VSET_MARKED]);
  rebuild_set_members();
  EXPECT_EQ(g_set_used[VSET_MARKED], SU_EMPTY);
  EXPECT_EQ(g_no_members, 0);
}

}  // namespace
