/*
 * Checks the tables that tie 729 candidates to their constraint sets, and the routines that load,
 * derive and clear per-candidate and per-cell state. Expected values come from index arithmetic in
 * the tests, so they don't rely on the engine's own lookups. The state is global: a test writes
 * states or digits, calls the load or rebuild routine, and then reads the tables.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "support/engine_reset.h"

namespace {

const char* kPuzzle = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

class CandidateModel : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
};

// Every constraint set lists its nine members in plane order, and every candidate lies in exactly
// one set of each plane: the set its node names.
TEST_F(CandidateModel, MemberOrderAndMembershipOfEveryPlane) {
  init_candidate_nodes();
  // A candidate's index is row * 81 + column * 9 + digit, all zero-based. Row sets take ids 0 to
  // 80 with columns as positions: row 4, digit 7 is set 43, and its member 2 is 324 + 18 + 7 =
  // 349.
  for (int row = 0; row < 9; row++)
    for (int d = 0; d < 9; d++)
      for (int p = 0; p < 9; p++) EXPECT_EQ(g_set_rec[row * 9 + d].member[p], row * 81 + p * 9 + d);
  for (int col = 0; col < 9; col++)
    for (int d = 0; d < 9; d++)
      for (int p = 0; p < 9; p++) EXPECT_EQ(g_set_rec[81 + col * 9 + d].member[p], p * 81 + col * 9 + d);
  for (int cell = 0; cell < 81; cell++)
    for (int p = 0; p < 9; p++) EXPECT_EQ(g_set_rec[162 + cell].member[p], cell * 9 + p);
  for (int box = 0; box < 9; box++)
    for (int d = 0; d < 9; d++)
      for (int p = 0; p < 9; p++) {
        // Division runs left to right, so box 5, position 7 gives row 3 + 2 = 5 and column 6 + 1 =
        // 7.
        int row = box / 3 * 3 + p / 3, col = box % 3 * 3 + p % 3;
        EXPECT_EQ(g_set_rec[243 + box * 9 + d].member[p], row * 81 + col * 9 + d);
      }
  // Counting per plane exposes both a candidate missing from a plane and one listed twice.
  int seen[NCANDS][4] = {};
  for (int s = 0; s < NCONSTRAINTS; s++)
    for (int p = 0; p < 9; p++) {
      int can = g_set_rec[s].member[p];
      seen[can][s / 81]++;
      EXPECT_EQ(g_can_node[can].set[s / 81], s);
    }
  for (int can = 0; can < NCANDS; can++)
    for (int plane = 0; plane < 4; plane++) EXPECT_EQ(seen[can][plane], 1) << can;
}

TEST_F(CandidateModel, SetKeysNameTheirCoordinates) {
  load_puzzle_candidates(kPuzzle);
  rebuild_candidate_model();
  // 255 stands for a coordinate that the set does not fix.
  const SetRecord& r = g_set_rec[set_id_r(4, 7)];
  EXPECT_EQ(r.row, 4); EXPECT_EQ(r.column, 255); EXPECT_EQ(r.digit, 7); EXPECT_EQ(r.box, 255);
  const SetRecord& c = g_set_rec[set_id_c(2, 3)];
  EXPECT_EQ(c.row, 255); EXPECT_EQ(c.column, 2); EXPECT_EQ(c.digit, 3);
  const SetRecord& n = g_set_rec[set_id_n(5, 7)];
  EXPECT_EQ(n.row, 5); EXPECT_EQ(n.column, 7); EXPECT_EQ(n.digit, 255); EXPECT_EQ(n.box, 5);
  const SetRecord& b = g_set_rec[set_id_b(8, 0)];
  EXPECT_EQ(b.row, 255); EXPECT_EQ(b.column, 255); EXPECT_EQ(b.digit, 0); EXPECT_EQ(b.box, 8);
}

TEST_F(CandidateModel, PlacedCellHasNoOpenMemberInItsFourSets) {
  load_puzzle_candidates(kPuzzle);
  rebuild_candidate_model();
  for (int cell = 0; cell < 81; cell++) {
    // Grid digits run from 1 to 9 but set digits from 0 to 8, hence g - 1 below.
    int g = kPuzzle[cell] - '0';
    if (g == 0) continue;
    int row = cell / 9, col = cell % 9;
    EXPECT_EQ(g_set_rec[set_id_n(row, col)].nopen, 0);
    EXPECT_EQ(g_set_rec[set_id_r(row, g - 1)].nopen, 0);
    EXPECT_EQ(g_set_rec[set_id_c(col, g - 1)].nopen, 0);
    EXPECT_EQ(g_set_rec[set_id_b(cell_box(row, col), g - 1)].nopen, 0);
  }
  // Open lists agree with the states and with the open masks.
  for (int s = 0; s < NCONSTRAINTS; s++) {
    const SetRecord& rec = g_set_rec[s];
    // The open list is packed while the mask keeps positions: with members 2 and 5 open, mask bits
    // 2 and 5 are set but list entries 0 and 1 are filled.
    int n = 0;
    for (int p = 0; p < 9; p++)
      if (g_can_state[rec.member[p]] & CAN_OPEN) {
        EXPECT_TRUE(g_set_open_mask[s] & (1 << p));
        EXPECT_EQ(rec.open_member[n], rec.member[p]);
        EXPECT_EQ(rec.open_node[n], &g_can_node[rec.member[p]]);
        n++;
      }
    EXPECT_EQ(rec.nopen, n);
  }
}

TEST_F(CandidateModel, LoadGridStatesAndDigitGrid) {
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  load_grid_states();
  for (int i = 0; i < NCANDS; i++) ASSERT_EQ(g_can_state[i], CAN_OPEN);
  g_digit_grid[10] = 4;
  g_digit_grid[11] = 12;  // out of range: the cell stays empty
  load_grid_states();
  for (int d = 0; d < 9; d++) {
    // Loading does not eliminate among peers: cell 11 shares a row with cell 10 yet keeps digit 4
    // open.
    EXPECT_EQ(g_can_state[10 * 9 + d], d == 3 ? CAN_TRUE : 0);
    EXPECT_EQ(g_can_state[11 * 9 + d], CAN_OPEN);
  }
  derive_digit_grid();
  EXPECT_EQ(g_digit_grid[10], 4);
  EXPECT_EQ(g_digit_grid[11], 0);
  // A true candidate with a flag bit no longer counts as placed.
  g_can_state[10 * 9 + 3] = CAN_TRUE | CAN_MARK;
  derive_digit_grid();
  EXPECT_EQ(g_digit_grid[10], 0);
}

TEST_F(CandidateModel, MaskingClearsOnlyTheGivenBits) {
  // 729 candidates cover all 256 byte values, so every mix of flags meets the mask; 0xff becomes
  // 0xf3.
  for (int i = 0; i < NCANDS; i++) g_can_state[i] = (u8)(i & 0xff);
  mask_candidate_states(12);
  for (int i = 0; i < NCANDS; i++) EXPECT_EQ(g_can_state[i], (u8)(i & 0xff & ~12));
  for (int i = 0; i < NCANDS; i++) g_can_state[i] = 0xff;
  clear_marked_candidates();
  for (int i = 0; i < NCANDS; i++) EXPECT_EQ(g_can_state[i], 0xff & ~CAN_MARK);
  memset(g_cell_colour, 7, 81);
  memset(g_check_mark, 7, 81);
  memset(g_digit_marks, 7, 81);
  clear_cell_colours();
  clear_check_marks();
  clear_cell_draw_marks();
  for (int i = 0; i < 81; i++) EXPECT_EQ(g_cell_colour[i] | g_check_mark[i] | g_digit_marks[i], 0);
}

}  // namespace
