// One pass of the engine's inner loop runs the real singles pass and keeps the logic clean.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/requests.h"
#include "files/settings.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"
#include "support/solution_cases.h"

namespace {

// Counts by equality with CAN_TRUE, so a placed candidate whose state byte carries further flag
// bits would not be counted.
int placed() {
  int n = 0;
  for (int can = 0; can < NCANDS; can++) n += g_can_state[can] == CAN_TRUE;
  return n;
}

class EnginePass : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    bt_init_mask_tables();
    bt_init_box_tables();
    load_puzzle_candidates(solution_cases()[0].puzzle.c_str());
  }
};

// The expected grid comes from calling apply_singles(15) directly. The same puzzle is then loaded
// again and given to a pass, which must reach the same state bytes.
TEST_F(EnginePass, PlacesSinglesWhenTheSolutionIsKnown) {
  u8 expected[NCANDS];
  apply_singles(15);
  memcpy(expected, g_can_state, NCANDS);
  int after_one_pass = placed();
  load_puzzle_candidates(solution_cases()[0].puzzle.c_str());
  int before = placed();
  // Without a single to place in this puzzle, the comparisons below would hold even for a pass
  // that did nothing.
  ASSERT_GT(after_one_pass, before);

  g_solution_known = 1;
  set_bit_set(*g_link_bits, set_id_c(0, 0));   // a link without truths
  engine_pass(15);
  EXPECT_EQ(placed(), after_one_pass);
  EXPECT_EQ(memcmp(g_can_state, expected, NCANDS), 0);
  EXPECT_EQ(g_npaths, 1);
  EXPECT_TRUE(set_bits_empty(*g_link_bits));
  EXPECT_EQ(g_stop, 1);
  EXPECT_EQ(g_job, 0);
}

// Two separate conditions hold singles back. First the solution is unknown although 15 is passed;
// then the solution is known, but the option flags and the argument 0 ask for none.
TEST_F(EnginePass, LeavesTheGridAloneWithoutAKnownSolution) {
  int before = placed();
  g_solution_known = 0;
  engine_pass(15);
  EXPECT_EQ(placed(), before);
  g_solution_known = 1;
  g_options.main_flags = 0x0002;   // no automatic assignment of singles
  engine_pass(0);
  EXPECT_EQ(placed(), before);
}

}  // namespace
