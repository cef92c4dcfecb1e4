/*
 * Checks what a rebuild derives from the candidate states: links between open candidates, dense
 * node numbers, and bitsets indexed by those numbers. Tests edit g_can_state and then call
 * rebuild_candidate_model, since the derived tables go stale until then. Node numbers can shift at
 * each rebuild, so a number must be looked up again through g_can_to_node afterwards. Bitsets hold
 * 320 nodes in ten 32-bit words, and several tests sit on or just past that limit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

const char* kPuzzle = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

class CandidateNodes : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
  // Opens exactly the first n candidates.
  void open_first(int n) {
    // Opening a prefix makes each open candidate's node number equal to its own index, which the
    // limit tests rely on.
    memset(g_can_state, 0, sizeof g_can_state);
    for (int i = 0; i < n; i++) g_can_state[i] = CAN_OPEN;
    rebuild_candidate_model();
  }
};

// Also true when a equals b, so callers must exclude that case themselves.
bool shares_set(int a, int b) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (g_can_node[a].set[i] == g_can_node[b].set[j]) return true;
  return false;
}

TEST_F(CandidateNodes, LinksFollowSharedSetsInOrder) {
  load_puzzle_candidates(kPuzzle);
  rebuild_candidate_model();
  for (int a = 0; a < NCANDS; a++) {
    const CandidateNode& nd = g_can_node[a];
    if (!(g_can_state[a] & CAN_OPEN)) {
      EXPECT_EQ(nd.nlinks, 0);
      continue;
    }
    // Every open partner sharing a set appears once per shared set, partners ascending.
    int expected = 0;
    for (int b = 0; b < NCANDS; b++) {
      if (b == a || !(g_can_state[b] & CAN_OPEN)) continue;
      for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) expected += nd.set[i] == g_can_node[b].set[j];
    }
    EXPECT_EQ(nd.nlinks, expected) << a;
    // Equal neighbours are allowed because a partner sharing two sets is listed twice in a row.
    for (int k = 1; k < nd.nlinks; k++) EXPECT_LE(nd.link[k - 1]->index, nd.link[k]->index);
    for (int k = 0; k < nd.nlinks; k++) {
      // The recorded set must be one that both ends belong to, not just one of the first
      // candidate's.
      int b = nd.link[k]->index, s = nd.link_set[k];
      bool in_a = false, in_b = false;
      for (int i = 0; i < 4; i++) {
        in_a |= nd.set[i] == s;
        in_b |= g_can_node[b].set[i] == s;
      }
      EXPECT_TRUE(in_a && in_b);
    }
  }
}

TEST_F(CandidateNodes, SameRowAndBoxPairLinksTwiceRowFirst) {
  open_first(0);
  // These two share row set 4 and box set 243 + 4 = 247, which makes two links; their columns and
  // cells differ.
  int a = can_index(0, 0, 4), b = can_index(0, 2, 4);
  g_can_state[a] = g_can_state[b] = CAN_OPEN;
  rebuild_candidate_model();
  ASSERT_EQ(g_can_node[a].nlinks, 2);
  EXPECT_EQ(g_can_node[a].link[0], &g_can_node[b]);
  EXPECT_EQ(g_can_node[a].link_set[0], set_id_r(0, 4));
  EXPECT_EQ(g_can_node[a].link_set[1], set_id_b(0, 4));
  EXPECT_EQ(g_can_node[b].link_set[0], set_id_r(0, 4));
}

TEST_F(CandidateNodes, MakelinkRefusesPastMaxlink) {
  init_candidate_nodes();
  CandidateNode* a = &g_can_node[0];
  for (int i = 0; i < MAXLINK; i++) ASSERT_EQ(makelink(a, &g_can_node[100 + i], 0, 0, 0), 1);
  // A refused link must change neither end: the full node stays at MAXLINK and the would-be
  // partner stays at zero.
  EXPECT_EQ(makelink(a, &g_can_node[200], 0, 0, 0), 0);
  EXPECT_EQ(a->nlinks, MAXLINK);
  EXPECT_EQ(g_can_node[200].nlinks, 0);
  EXPECT_TRUE(g_fake_windows.logged("makelink:links> MAXLINK\n", 3));
}

TEST_F(CandidateNodes, NumberingAndPeers) {
  load_puzzle_candidates(kPuzzle);
  rebuild_candidate_model();
  int n = 0, placed = 0;
  for (int can = 0; can < NCANDS; can++) {
    if (g_can_state[can] == CAN_TRUE) placed++;
    if (g_can_state[can] & CAN_OPEN) {
      // Numbers follow ascending candidate order without gaps, and the two maps are inverse to
      // each other.
      EXPECT_EQ(g_can_to_node[can], n);
      EXPECT_EQ(g_node_to_can[n], can);
      n++;
    } else {
      EXPECT_EQ(g_can_to_node[can], NO_NODE);
    }
  }
  ASSERT_EQ(g_inode, n);
  EXPECT_EQ(g_nplaced, placed);
  // Rounds up to whole words: 70 nodes need (70 + 31) / 32 = 3.
  EXPECT_EQ(g_bitset_words, (n + 31) / 32);
  for (int s = 0; s < NCONSTRAINTS; s++) EXPECT_EQ(g_set_count[s], g_set_rec[s].nopen);
  for (int a = 0; a < NCANDS; a++) {
    // Peer rows are indexed by candidate but their bits by node number, so a closed candidate
    // still has a row, which must be empty.
    int na = g_can_to_node[a];
    for (int nb = 0; nb < g_inode; nb++) {
      int b = g_node_to_can[nb];
      bool expect = na != NO_NODE && b != a && shares_set(a, b);
      EXPECT_EQ(bit_test(g_peer_bits[a], nb), expect) << a << " " << b;
    }
  }
}

TEST_F(CandidateNodes, ThreeHundredTwentyIsTheLargestModel) {
  // 320 nodes fill ten words exactly, so no warning is due yet.
  open_first(320);
  EXPECT_EQ(g_inode, 320);
  EXPECT_EQ(g_bitset_words, 10);
  EXPECT_FALSE(g_fake_windows.logged("Max candidates is 320\n", 4));
  int peers = 0;
  for (int w = 0; w < 10; w++) peers += __builtin_popcount(g_peer_bits[0].w[w]);
  EXPECT_GT(peers, 0);

  // One node more is still numbered, but the word count stays at ten instead of rising to eleven.
  // The 320-node build just before left peer bits behind, so the zeros below show that they were
  // cleared.
  open_first(321);
  EXPECT_EQ(g_inode, 321);
  EXPECT_EQ(g_bitset_words, 10);
  EXPECT_TRUE(g_fake_windows.logged("Edit only for 321 cand.\n", 4));
  EXPECT_TRUE(g_fake_windows.logged("Max candidates is 320\n", 4));
  for (int can = 0; can < NCANDS; can++)
    for (int w = 0; w < 10; w++) ASSERT_EQ(g_peer_bits[can].w[w], 0u) << "stale peers survive";
}

TEST_F(CandidateNodes, EmptyGridNumbersEveryCandidateButHoldsNoBitPast320) {
  open_first(NCANDS);
  EXPECT_EQ(g_inode, 729);
  EXPECT_EQ(g_node_to_can[728], 728);
  EXPECT_EQ(g_can_to_node[500], 500);
  NodeBitset all = {};
  for (int s = 0; s < NSETS; s++)
    for (int w = 0; w < 10; w++) all.w[w] |= g_set_bits[s].w[w];
  // The union over all sets is exactly nodes 0 to 319; later nodes leave no bit.
  EXPECT_EQ(popcount_bits(all), 320);
  // This set's members are candidates 656 to 728, all past the bitsets, so the count cannot come
  // from set bits.
  EXPECT_EQ(g_set_count[set_id_r(8, 8)], 9);
}

TEST_F(CandidateNodes, AssumptionsSurviveRenumberingByCandidate) {
  load_puzzle_candidates(kPuzzle);
  rebuild_candidate_model();
  int kept = can_index(0, 2, 0), gone = can_index(0, 2, 1), late = can_index(8, 6, 0);
  ASSERT_TRUE(g_can_state[kept] & CAN_OPEN);
  ASSERT_TRUE(g_can_state[gone] & CAN_OPEN);
  ASSERT_TRUE(g_can_state[late] & CAN_OPEN);
  bit_set(g_mark_on_bits, g_can_to_node[kept]);
  bit_set(g_mark_off_bits, g_can_to_node[gone]);
  bit_set(g_mark_off_bits, g_can_to_node[late]);
  g_assume_flags = 3;
  // Eliminating two earlier candidates shifts the numbers; one assumed candidate goes away.
  g_can_state[can_index(0, 2, 3)] = 0;
  g_can_state[gone] = 0;
  g_can_state[0 * 81 + 2 * 9 + 8] = 0;
  rebuild_candidate_model();
  // The kept candidate precedes the eliminated ones, while the late one follows them and gets a
  // new number, so its mark has to move with it.
  EXPECT_TRUE(bit_test(g_mark_on_bits, g_can_to_node[kept]));
  EXPECT_TRUE(bit_test(g_mark_off_bits, g_can_to_node[late]));
  EXPECT_EQ(popcount_bits(g_mark_on_bits), 1);
  // The off marks fall from two to one: the mark of the eliminated candidate vanishes and does not
  // pass to whichever candidate inherits its number.
  EXPECT_EQ(popcount_bits(g_mark_off_bits), 1);
}

TEST_F(CandidateNodes, AssumptionsPastTheBitsetAreDropped) {
  memset(g_can_state, 0, sizeof g_can_state);
  for (int i = 100; i < 420; i++) g_can_state[i] = CAN_OPEN;
  rebuild_candidate_model();
  // With candidates 100 to 419 open, a node number is the index minus 100, so 419 takes the last
  // bit a bitset has.
  ASSERT_EQ(g_can_to_node[419], 319);
  bit_set(g_mark_on_bits, 319);
  g_assume_flags = 2;
  // Opening earlier candidates pushes candidate 419 to node 419, past what a bitset holds.
  for (int i = 0; i < 100; i++) g_can_state[i] = CAN_OPEN;
  rebuild_candidate_model();
  // The mark is dropped rather than wrapped into a lower word, where it would name another
  // candidate.
  for (int w = 0; w < NODE_WORDS; w++) EXPECT_EQ(g_mark_on_bits.w[w], 0u);
}

TEST_F(CandidateNodes, BitsetHelpersStayInTheWordsInUse) {
  open_first(70);  // three words in use
  NodeBitset b = {};
  EXPECT_EQ(first_bit(b), -1);
  bit_set(b, 5);
  // Bit 69 is bit 5 of word 2, the last word in use, so a search from 6 has to cross an empty
  // word.
  bit_set(b, 69);
  b.w[5] = 0xffffffffu;  // outside the words in use: never read
  EXPECT_EQ(first_bit(b), 5);
  EXPECT_EQ(next_bit_from(b, 6), 69);
  EXPECT_EQ(next_bit_from(b, 70), -1);
  EXPECT_EQ(next_bit_from(b, 500), -1);
  // A negative start searches from bit 0, and a start past the end finds nothing.
  EXPECT_EQ(next_bit_from(b, -3), 5);
  // Bit 75 lies in a word that is in use, so the count has to be cut at g_inode, here 70, and not
  // at the word boundary, 96.
  bit_set(b, 75);  // past g_inode: not counted
  EXPECT_EQ(popcount_bits(b), 2);
}

}  // namespace
