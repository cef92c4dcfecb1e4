/*
 * Tests the user's assumptions that a candidate is true or false, and the check of selected
 * candidates against the engine's perms. Assumptions are set by candidate but marked by node, in
 * one bitset for true and one for false, with two candidate lists and a flag word that must agree
 * with them. The fixture loads a real puzzle and rebuilds the model before each test, because the
 * node numbers come from that rebuild. The last test builds a small generation of perms by hand
 * and compares the selection with it.
 */
#include "engine/assumptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "puzzle_fixtures.h"
#include "render/picking.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

class Assumptions : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    load_puzzle_candidates(read_puzzles("logic_puzzles.txt").at(0).c_str());
    rebuild_candidate_model();
  }
  // These globals outlive the test. The selection test fills them, and a later test would
  // otherwise start with its selection and perm range.
  void TearDown() override {
    memset(g_can_sel, 0, sizeof g_can_sel);
    bits_clear(g_perm_mask);
    g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  }
  // k is a node number, so bit k of the mark bitsets belongs to the candidate returned here.
  int open_candidate(int k) { return g_node_to_can[k]; }
  // Only the counted part of the array is copied, so entries left beyond the count do not disturb
  // a comparison.
  std::vector<int> false_list() { return {g_assumed_false_list, g_assumed_false_list + g_nassumed_false}; }
  std::vector<int> true_list() { return {g_assumed_true_list, g_assumed_true_list + g_nassumed_true}; }
};

TEST_F(Assumptions, CycleAndOperations) {
  int c = open_candidate(5);
  // The steps run in sequence on one candidate, each starting from the state the last one left.
  // Cycling goes from none to false, to true and back to none, while -1, 1 and 0 set false, true
  // and none directly.
  struct Step {
    int op;
    int flags;
    bool on, off;
  } steps[] = {
      {ASSUME_CYCLE, ASSUME_SOME_FALSE, false, true},
      {ASSUME_CYCLE, ASSUME_SOME_TRUE, true, false},
      {ASSUME_CYCLE, 0, false, false},
      {-1, ASSUME_SOME_FALSE, false, true},
      {1, ASSUME_SOME_TRUE, true, false},  // true replaces false
      {0, 0, false, false},
  };
  for (const Step& s : steps) {
    set_assumption(c, s.op);
    EXPECT_EQ(g_assume_flags, s.flags) << s.op;
    EXPECT_EQ(bit_test(g_mark_on_bits, 5), s.on);
    EXPECT_EQ(bit_test(g_mark_off_bits, 5), s.off);
    EXPECT_EQ(true_list(), s.on ? std::vector<int>{c} : std::vector<int>{});
    EXPECT_EQ(false_list(), s.off ? std::vector<int>{c} : std::vector<int>{});
  }
  // Lists in node order, whatever the order of the changes.
  set_assumption(open_candidate(9), -1);
  set_assumption(open_candidate(2), -1);
  set_assumption(open_candidate(7), 1);
  EXPECT_EQ(false_list(), (std::vector<int>{open_candidate(2), open_candidate(9)}));
  EXPECT_EQ(true_list(), (std::vector<int>{open_candidate(7)}));
  EXPECT_EQ(g_assume_flags, ASSUME_SOME_FALSE | ASSUME_SOME_TRUE);
}

TEST_F(Assumptions, CandidatesThatAreNoNodeAreIgnored) {
  int placed = -1;
  for (int c = 0; c < NCANDS && placed < 0; c++)
    if (g_can_state[c] == CAN_TRUE) placed = c;
  // A placed candidate is a valid index without a node; the other three lie outside the candidate
  // range on either side.
  for (int c : {placed, -1, NCANDS, 100000}) {
    set_assumption(c, -1);
    EXPECT_EQ(g_assume_flags, 0) << c;
  }
  // Rows and columns count from 0 to 8, so 9 is just past the end and -1 just before the start.
  toggle_assumption(9, 0, 0);
  toggle_assumption(0, -1, 0);
  EXPECT_EQ(g_assume_flags, 0);
  EXPECT_TRUE(g_fake_windows.logged("toggle_assumption: out of range\n", 3));
}

TEST_F(Assumptions, EveryNodeCanBeAssumed) {
  // More than 32 assumptions of each kind: every node is listed.
  ASSERT_GT(g_inode, 2 * 32 + 10);
  // Even nodes become false and odd ones true. With an odd number of nodes the extra one is even,
  // so 101 nodes would give 51 false and 50 true.
  for (int n = 0; n < g_inode; n++) set_assumption(g_node_to_can[n], n % 2 ? 1 : -1);
  ASSERT_EQ(g_nassumed_false, (g_inode + 1) / 2);
  ASSERT_EQ(g_nassumed_true, g_inode / 2);
  // Entry i of the false list must be node 2 * i and entry i of the true list node 2 * i + 1,
  // which checks the order as well as the number.
  for (int i = 0; i < g_nassumed_false; i++) EXPECT_EQ(g_assumed_false_list[i], g_node_to_can[2 * i]);
  for (int i = 0; i < g_nassumed_true; i++) EXPECT_EQ(g_assumed_true_list[i], g_node_to_can[2 * i + 1]);
}

TEST_F(Assumptions, ResetEndsPickingAndClearsEverything) {
  set_assumption(open_candidate(1), -1);
  set_assumption(open_candidate(3), 1);
  g_assume_pick = 2;
  g_last_request = JOB_ASSUME_PICK;
  g_hover_set = 17;
  reset_assumptions();
  EXPECT_EQ(g_assume_pick, 0);
  EXPECT_EQ(g_last_request, 0);
  EXPECT_EQ(g_hover_set, 0);
  EXPECT_EQ(g_assume_flags, 0);
  EXPECT_EQ(g_nassumed_false + g_nassumed_true, 0);
  EXPECT_EQ(first_bit(g_mark_on_bits), -1);
  EXPECT_EQ(first_bit(g_mark_off_bits), -1);

  // Picking at the cursor cycles the candidate there and clears the hovered set.
  int c = open_candidate(4);
  g_hover_set = 9;
  // Splits the candidate index into row, column and digit, all from zero: 100 becomes 1, 2, 1. The
  // reset left no assumption, so the first cycle step makes it false.
  toggle_assumption(c / 81, c / 9 % 9, c % 9);
  EXPECT_EQ(false_list(), std::vector<int>{c});
  EXPECT_EQ(g_hover_set, 0);
}

TEST_F(Assumptions, SurviveARebuildByCandidate) {
  // The eliminated node lies below the kept one, so the rebuild renumbers the kept candidate. A
  // mark left at bit 20 would then belong to another candidate, which is why the last check looks
  // the node up again.
  int kept = open_candidate(20), gone = open_candidate(10);
  set_assumption(kept, 1);
  set_assumption(gone, -1);
  g_can_state[gone] = 0;  // eliminated: node numbers after it move down
  rebuild_candidate_model();
  EXPECT_EQ(true_list(), std::vector<int>{kept});
  EXPECT_EQ(false_list(), std::vector<int>{}) << "a candidate no longer open loses its assumption";
  EXPECT_EQ(g_assume_flags, ASSUME_SOME_TRUE);
  EXPECT_TRUE(bit_test(g_mark_on_bits, g_can_to_node[kept]));
}

TEST_F(Assumptions, SelectionAgainstThePerms) {
  // Two bivalue cells expanded from one empty perm: {a,c} {a,d} {b,c} {b,d}.
  std::vector<int> cells;
  // Only the cell sets are searched, and two different cells share no candidate, so the four nodes
  // are distinct.
  for (int s = PLANE_N; s < PLANE_B && cells.size() < 2; s++)
    if (g_set_count[s] == 2) cells.push_back(s);
  ASSERT_EQ(cells.size(), 2u);
  int a = first_bit(g_set_bits[cells[0]]), b = next_bit_from(g_set_bits[cells[0]], a + 1);
  int c = first_bit(g_set_bits[cells[1]]);
  // The mask of base candidates has to cover both cells, because selected nodes outside it are
  // left out of the test.
  for (int s : cells)
    for (int w = 0; w < NODE_WORDS; w++) g_perm_mask.w[w] |= g_set_bits[s].w[w];
  NodeBitset bits;

  // No perm at all.
  g_gen_start = g_perm_next = 0;
  EXPECT_EQ(candidates_to_highlight(bits), 0x5);

  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  bits_clear(g_covered);
  // Starts from one empty perm. Each bivalue cell then doubles the generation, so 1 * 2 * 2 = 4
  // perms are expected.
  clear_next_perm(1);
  ASSERT_EQ(expand_perms(cells[0]), 0);
  ASSERT_EQ(expand_perms(cells[1]), 0);
  ASSERT_EQ(current_generation_size(), 4);

  struct Case {
    std::vector<int> selected;  // nodes
    int expect;
  } cases[] = {
      {{}, 0},         // nothing selected
      {{a, b}, 0x5},   // a truth of the logic: exactly one in every perm
      {{a, c}, 0},     // together in one perm, both missing from another
      {{a}, 0},        // held by some perms, missed by others
  };
  // For {a,b} each perm holds exactly one of the two. For {a,c} the perm {a,c} holds both and
  // {b,d} neither, so the result is 0. In each case the selected nodes must still come back in
  // bits.
  for (const Case& k : cases) {
    memset(g_can_sel, 0, sizeof g_can_sel);
    for (int n : k.selected) g_can_sel[g_node_to_can[n]] = 1;
    EXPECT_EQ(candidates_to_highlight(bits), k.expect);
    for (int n : k.selected) EXPECT_TRUE(bit_test(bits, n));
  }
  // A selected candidate outside the base candidates is left out of the test.
  memset(g_can_sel, 0, sizeof g_can_sel);
  int outside = -1;
  // Takes the first node that belongs to neither cell. Adding it to the truth {a,b} must leave the
  // result at 0x5.
  for (int n = 0; n < g_inode && outside < 0; n++)
    if (!bit_test(g_perm_mask, n)) outside = n;
  g_can_sel[g_node_to_can[a]] = g_can_sel[g_node_to_can[b]] = g_can_sel[g_node_to_can[outside]] = 1;
  EXPECT_EQ(candidates_to_highlight(bits), 0x5);
  EXPECT_FALSE(bit_test(bits, outside));
}

}  // namespace
