// The grid's cell and candidate commands: what each changes, its undo checkpoint and rebuild
// request, the solution warnings, the user-mark view, the colour marks and the solution check.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/cell_commands.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// A valid solution grid; the puzzle is it with the top three rows empty, so that each of those
// cells keeps the three digits of its column there: r1c6 {2,5,8}, r1c7 {3,5,9}, r1c8 {1,4,6},
// r1c9 {2,7,8}, r1c1 {1,5,6}. Row 1 of the solution is 5 3 4 6 7 8 9 1 2; r4c1 holds the given 8.
constexpr const char* kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
constexpr const char* kPuzzle =
    "..........................."
    "859761423426853791713924856961537284287419635345286179";

constexpr int USER_MARK_VIEW = 0x8000000;
constexpr u16 CHECK_OPTION = 0x0010;

class CellCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    load_puzzle_candidates(kPuzzle);
    rebuild_candidate_model();
    new_path(1);
    for (int cell = 0; cell < NCELLS; cell++) g_solution[cell] = (u8)(kSolution[cell] - '0');
    g_solution_known = 1;
    memset(g_mark_acc, 0, sizeof g_mark_acc);
    memset(g_cell_sel, 0, sizeof g_cell_sel);
    g_view3d = 0;
    history_reset(0);
    g_job = 0;
    g_dirty = 0;
    g_fake_windows.clear();
  }
  static void cursor(int r, int c, int d) { g_cursor_row = r, g_cursor_col = c, g_cursor_digit = d; }
  static int state(int r, int c, int d) { return g_can_state[can_index(r, c, d)]; }
};

TEST_F(CellCommands, AssignPlacesTheDigitAndWarnsWhenItIsWrong) {
  g_options.main_flags = CHECK_OPTION;
  ASSERT_TRUE(state(0, 5, 1) & CAN_OPEN);   // digit 2 in r1c6, whose solution is 8
  set_bit_set(*g_truth_bits, set_id_r(0, 1));
  set_bit_set(*g_link_bits, set_id_n(0, 5));
  cursor(0, 5, 1);
  assign_digit();
  EXPECT_EQ(state(0, 5, 1), CAN_TRUE);
  EXPECT_TRUE(state(0, 5, 7) & CAN_OPEN) << "the cell's other candidates wait for the rebuild";
  EXPECT_FALSE(set_bit_test(*g_truth_bits, set_id_r(0, 1)));
  EXPECT_FALSE(set_bit_test(*g_link_bits, set_id_n(0, 5)));
  EXPECT_EQ(g_job, JOB_EDITED);
  EXPECT_EQ(g_dirty, 1);
  EXPECT_EQ(g_hist_count, 1);
  ASSERT_EQ(g_fake_windows.log.size(), 2u);
  EXPECT_EQ(g_fake_windows.log[0].text, "Assign r1c6=2\n");
  EXPECT_EQ(g_fake_windows.log[0].style, 1);
  EXPECT_EQ(g_fake_windows.log[1].text, "Wrong Digit...\n");
  EXPECT_EQ(g_fake_windows.log[1].style, 3);
  // The right digit, or the check option off: no warning.
  struct Case {
    int digit, option;
  } quiet[] = {{7, CHECK_OPTION}, {1, 0}};
  for (const auto& c : quiet) {
    SetUp();
    g_options.main_flags = (u16)c.option;
    cursor(0, 5, c.digit);
    assign_digit();
    EXPECT_EQ(g_fake_windows.log.size(), 1u);
  }
}

TEST_F(CellCommands, AssignOnAClosedCandidate) {
  cursor(3, 0, 0);   // r4c1 holds the given 8: digit 1 is not open
  assign_digit();
  EXPECT_EQ(g_job, 0);
  EXPECT_EQ(g_hist_count, 0);
  EXPECT_TRUE(g_fake_windows.log.empty());
  g_display_flags = USER_MARK_VIEW;
  assign_digit();
  EXPECT_TRUE(g_fake_windows.logged("Impossible Digit\n", 3));
  EXPECT_EQ(state(3, 0, 0), 0);
}

TEST_F(CellCommands, AddCandidatePutsBackAndRemovesAGiven) {
  int given = can_index(3, 0, 7);
  ASSERT_EQ(g_can_state[given], CAN_TRUE);
  cursor(3, 0, 7);
  add_candidate();
  EXPECT_EQ(g_can_state[given], CAN_OPEN) << "Remove Given";
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, JOB_EDITED);
  // An open candidate is left alone.
  g_job = 0;
  add_candidate();
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, 0);
  // In the user-mark view only the state changes.
  g_display_flags = USER_MARK_VIEW;
  cursor(3, 0, 0);
  add_candidate();
  EXPECT_EQ(state(3, 0, 0), CAN_OPEN);
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, 0);
}

TEST_F(CellCommands, ClearCandidate) {
  g_options.main_flags = CHECK_OPTION;
  int can = can_index(0, 6, 8);   // digit 9 in r1c7, its solution
  g_mark_acc[can] = 2;
  g_can_sel[can] = 1;
  cursor(0, 6, 8);
  clear_candidate(0);
  EXPECT_EQ(g_can_state[can], 0);
  EXPECT_EQ(g_mark_acc[can], 0);
  EXPECT_EQ(g_can_sel[can], 0);
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, JOB_EDITED);
  EXPECT_TRUE(g_fake_windows.logged("Clear Candidate 9r1c7\n", 4));
  EXPECT_TRUE(g_fake_windows.logged("Wrong Candidate...\n", 3));
  // Not open, or the flat user-mark view: nothing.
  g_job = 0;
  clear_candidate(0);
  EXPECT_EQ(g_job, 0);
  g_display_flags = USER_MARK_VIEW;
  cursor(0, 6, 2);
  clear_candidate(0);
  EXPECT_TRUE(state(0, 6, 2) & CAN_OPEN);
  // In the cube the user-mark view does not block it.
  g_view3d = 1;
  clear_candidate(0);
  EXPECT_EQ(state(0, 6, 2), 0);
}

TEST_F(CellCommands, SelectedCandidateOperations) {
  int sel[3] = {can_index(0, 5, 7), can_index(0, 6, 8), can_index(0, 7, 0)};
  struct Case {
    int op;
    u8 expect_state;   // per selected candidate after the op; 0 removed
    bool stays_selected, checkpoint;
  } cases[] = {
      {1, CAN_OPEN | CAN_MARK, true, false},   // Toggle Candidate Marks
      {2, CAN_OPEN | CAN_AUR, true, true},     // AUR corners
      {0, 0, false, true},                     // Remove
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    SetUp();
    for (int can : sel) g_can_sel[can] = 1, g_mark_acc[can] = 4;
    cursor(0, 5, 7);
    apply_to_selected_candidates(c.op);
    for (int can : sel) {
      EXPECT_EQ(g_can_state[can], c.expect_state);
      EXPECT_EQ(g_can_sel[can] != 0, c.stays_selected);
      EXPECT_EQ(g_mark_acc[can], c.op == 0 ? 0 : 4);
    }
    EXPECT_EQ(g_hist_count, c.checkpoint ? 1 : 0);
    EXPECT_EQ(g_job, c.checkpoint ? JOB_EDITED : 0);
  }
  // The cursor candidate must be open.
  SetUp();
  g_can_sel[sel[0]] = 1;
  cursor(3, 0, 0);
  apply_to_selected_candidates(0);
  EXPECT_TRUE(g_can_state[sel[0]] & CAN_OPEN);
}

TEST_F(CellCommands, VirtualSetAndAurCorners) {
  int a = can_index(0, 5, 7), b = can_index(0, 6, 8), c = can_index(0, 7, 0);
  g_can_state[c] |= CAN_VSET;
  g_can_state[a] |= CAN_AUR;
  cursor(0, 5, 7);
  toggle_user_mark(0);
  EXPECT_TRUE(g_can_state[a] & CAN_VSET);
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, JOB_EDITED);
  // Build Virtual Set: exactly the selection, which is then cleared.
  g_can_sel[b] = 1;
  toggle_user_mark(1);
  EXPECT_FALSE(g_can_state[a] & CAN_VSET);
  EXPECT_TRUE(g_can_state[b] & CAN_VSET);
  EXPECT_FALSE(g_can_state[c] & CAN_VSET);
  EXPECT_EQ(g_can_sel[b], 0);
  // With nothing selected it empties the virtual set.
  toggle_user_mark(1);
  for (int can = 0; can < NCANDS; can++) ASSERT_FALSE(g_can_state[can] & CAN_VSET) << can;
  g_can_state[b] |= CAN_VSET;
  toggle_user_mark(2);
  EXPECT_FALSE(g_can_state[b] & CAN_VSET);
  toggle_user_mark(3);
  EXPECT_FALSE(g_can_state[a] & CAN_AUR);
  EXPECT_TRUE(g_can_state[a] & CAN_OPEN);
  int saved = g_hist_count;
  toggle_user_mark(4);
  EXPECT_EQ(g_hist_count, saved);
}

TEST_F(CellCommands, AssumeSelectedCandidates) {
  int a = can_index(0, 5, 7), b = can_index(0, 6, 8);
  int node_a = g_can_to_node[a], node_b = g_can_to_node[b];
  ASSERT_GE(node_a, 0);
  ASSERT_GE(node_b, 0);
  g_can_sel[a] = g_can_sel[b] = 1;
  assume_selected_candidates(1);
  EXPECT_TRUE(bit_test(g_mark_on_bits, node_a));
  EXPECT_TRUE(bit_test(g_mark_on_bits, node_b));
  EXPECT_EQ(count_selected_candidates(), 0);
  EXPECT_EQ(g_job, JOB_EDITED);
  EXPECT_EQ(g_hist_count, 0);
  g_can_sel[a] = 1;
  assume_selected_candidates(-1);
  EXPECT_TRUE(bit_test(g_mark_off_bits, node_a));
  EXPECT_FALSE(bit_test(g_mark_on_bits, node_a));
  g_can_sel[a] = 1;
  assume_selected_candidates(0);
  EXPECT_FALSE(bit_test(g_mark_off_bits, node_a));
  g_can_sel[a] = 1;
  assume_selected_candidates(9);
  EXPECT_EQ(g_assume_flags, 0);
  EXPECT_EQ(count_selected_candidates(), 0);
}

TEST_F(CellCommands, ClearEliminationsCountsWithoutAJobAndRemovesWithOne) {
  int e1 = can_index(0, 5, 1), e2 = can_index(0, 8, 1), closed = can_index(0, 0, 3);
  g_result_mark[e1] = 1;
  g_result_mark[e2] = 2;
  g_result_mark[closed] = 1;   // not open: never counted
  g_result_mark[can_index(0, 7, 0)] = 4;   // assigned, not eliminated
  ASSERT_TRUE(g_can_state[e1] & CAN_OPEN);
  ASSERT_TRUE(g_can_state[e2] & CAN_OPEN);
  // The cursor over a candidate the logic does not eliminate: nothing.
  cursor(0, 7, 0);
  EXPECT_EQ(clear_eliminations(1), 0);
  EXPECT_EQ(g_job, 0);
  // The context menu's question: how many would go. Nothing changes and no rebuild is asked.
  cursor(0, 5, 1);
  EXPECT_EQ(clear_eliminations(0), 2);
  EXPECT_EQ(g_job, 0);
  EXPECT_EQ(g_hist_count, 0);
  EXPECT_TRUE(g_can_state[e1] & CAN_OPEN);
  // The command itself.
  g_can_sel[e2] = 1;
  g_mark_acc[e2] = 2;
  EXPECT_EQ(clear_eliminations(1), 2);
  EXPECT_EQ(g_can_state[e1], 0);
  EXPECT_EQ(g_can_state[e2], 0);
  EXPECT_EQ(g_can_sel[e2], 0);
  EXPECT_EQ(g_mark_acc[e2], 0);
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_EQ(g_job, JOB_EDITED);
}

TEST_F(CellCommands, CandidateCommandsAreOffInTheFlatUserMarkView) {
  int a = can_index(0, 5, 7);
  g_display_flags = USER_MARK_VIEW;
  g_can_sel[a] = 1;
  g_result_mark[a] = 1;
  cursor(0, 5, 7);
  apply_to_selected_candidates(0);
  toggle_user_mark(0);
  assume_selected_candidates(1);
  EXPECT_EQ(clear_eliminations(0), 1) << "the count is asked in every view";
  EXPECT_EQ(g_can_state[a], CAN_OPEN);
  EXPECT_EQ(g_can_sel[a], 1);
  EXPECT_EQ(g_assume_flags, 0);
  EXPECT_EQ(g_job, 0);
}

TEST_F(CellCommands, ColourMarks) {
  g_cell_colour[cell_index(4, 4)] = 0x30;   // upper bits belong to others
  g_cell_sel[cell_index(4, 4)] = 1;
  g_cell_sel[cell_index(0, 0)] = 1;
  set_cell_colour(5);
  EXPECT_EQ(g_cell_colour[cell_index(4, 4)], 0x35);
  EXPECT_EQ(g_cell_colour[cell_index(0, 0)], 5);
  set_cell_colour(16);
  set_cell_colour(0);
  EXPECT_EQ(g_cell_colour[cell_index(0, 0)], 5);
  EXPECT_EQ(count_cells_with_mark(5), 1);
  EXPECT_EQ(count_cells_with_mark(0x35), 1);
  g_cell_sel[cell_index(4, 4)] = 0;
  clear_cell_colour();
  EXPECT_EQ(g_cell_colour[cell_index(0, 0)], 0);
  // Remove a colour everywhere: the cursor cell's.
  g_cell_colour[cell_index(8, 8)] = 5;
  cursor(8, 8, 0);
  remove_cell_colour_everywhere();
  EXPECT_EQ(g_cell_colour[cell_index(4, 4)], 0x30);
  EXPECT_EQ(g_cell_colour[cell_index(8, 8)], 0);
  EXPECT_EQ(g_job, 0);
  EXPECT_EQ(g_hist_count, 0);
}

TEST_F(CellCommands, CrossingHousesOfTwoColoursGiveColourNine) {
  memset(g_cell_sel, 0, sizeof g_cell_sel);
  g_cell_sel[cell_index(1, 1)] = 1;
  mark_houses_of_selection(1);
  memset(g_cell_sel, 0, sizeof g_cell_sel);
  g_cell_sel[cell_index(5, 6)] = 1;
  mark_houses_of_selection(2);
  struct Case {
    int r, c, mark;
  } cases[] = {
      {1, 1, 1}, {1, 8, 1}, {0, 2, 1}, {8, 1, 1},   // houses of r2c2 only
      {5, 0, 2}, {3, 7, 2}, {8, 6, 2},              // houses of r6c7 only
      {1, 6, 9}, {5, 1, 9},                         // row of one, column of the other
      {4, 4, 0},                                    // neither
  };
  for (const auto& c : cases)
    EXPECT_EQ(g_cell_colour[cell_index(c.r, c.c)], c.mark) << "r" << c.r + 1 << "c" << c.c + 1;
  // The same colour twice stays that colour.
  mark_houses_of_selection(2);
  EXPECT_EQ(g_cell_colour[cell_index(5, 0)], 2);
}

TEST_F(CellCommands, SolutionCheck) {
  g_options.main_flags = CHECK_OPTION;
  // r1c6: its solution 8 removed. r1c7: 3 placed, the solution 9 still open. r1c8: 5 placed and
  // the solution 1 gone: 1 is checked first, so the wrong digit's mark stays.
  g_can_state[can_index(0, 5, 7)] = 0;
  g_can_state[can_index(0, 6, 2)] = CAN_TRUE;
  g_can_state[can_index(0, 7, 4)] = CAN_TRUE;
  g_can_state[can_index(0, 7, 0)] = 0;
  g_check_mark[cell_index(8, 8)] = 0x46;   // stale
  check_against_solution(0);
  EXPECT_EQ(g_check_mark[cell_index(0, 5)], CHECK_SOLUTION_GONE);
  EXPECT_EQ(g_check_mark[cell_index(0, 6)], CHECK_WRONG_DIGIT);
  EXPECT_EQ(g_check_mark[cell_index(0, 7)], CHECK_WRONG_DIGIT);
  EXPECT_EQ(g_check_mark[cell_index(0, 8)], 0);
  EXPECT_EQ(g_check_mark[cell_index(8, 8)], 0);
  EXPECT_EQ(g_check_result, CHECK_SOLUTION_GONE | CHECK_WRONG_DIGIT);
  EXPECT_EQ(g_dirty, 1);
  // A wrong digit above the solution digit, the solution gone: the later one, gone, wins.
  SetUp();
  g_options.main_flags = CHECK_OPTION;
  g_can_state[can_index(0, 8, 0)] = CAN_TRUE;   // 1 placed in r1c9, whose solution 2 ...
  g_can_state[can_index(0, 8, 1)] = 0;          // ... is gone
  check_against_solution(0);
  EXPECT_EQ(g_check_mark[cell_index(0, 8)], CHECK_SOLUTION_GONE);
  // Option off: every mark cleared, none written.
  g_options.main_flags = 0;
  g_dirty = 0;
  check_against_solution(0);
  for (int cell = 0; cell < NCELLS; cell++) ASSERT_EQ(g_check_mark[cell], 0);
  EXPECT_EQ(g_check_result, 0);
  EXPECT_EQ(g_dirty, 0);
  // No known solution: the marks keep their values.
  g_solution_known = 0;
  g_options.main_flags = CHECK_OPTION;
  g_check_mark[cell_index(2, 2)] = CHECK_WRONG_DIGIT;
  check_against_solution(0);
  EXPECT_EQ(g_check_mark[cell_index(2, 2)], CHECK_WRONG_DIGIT);
}

}  // namespace
