// Editing the current path: the half rule of candidate sets, one checkpoint per edit, the set
// toggles and their log lines, the mode switches and clean_busets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "render/picking.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

class LogicEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    rebuild_candidate_model();
    new_path(1);
    history_reset(0);
    g_fake_windows.clear();
  }
  static bool in_mask(int can) { return g_cur_mask[can >> 5] >> (can & 31) & 1; }
  static void put_in_mask(int can) { g_cur_mask[can >> 5] |= 1u << (can & 31); }
  static bool truth(int s) { return set_bit_test(*g_truth_bits, s); }
  static bool link(int s) { return set_bit_test(*g_link_bits, s); }
};

// Row 1, digit 1 (set R11) with exactly four open candidates, in columns 1 to 4.
void four_open_in_r11() {
  for (int c = 4; c < 9; c++) g_can_state[can_index(0, c, 0)] = 0;
}

TEST_F(LogicEditing, HalfRuleCutsMoreThanHalfAndPutsTheRest) {
  four_open_in_r11();
  g_logic_mode |= LM_LOG_EDITS;
  struct Case {
    int marked, cut;
    const char* line;
    int style;
  } cases[] = {
      {0, 0, "Put 4 Can. in R11\n", 0},
      {2, 0, "Put 4 Can. in R11\n", 0},
      {3, 1, "Cut 4 Can. from R11\n", 4},
      {4, 1, "Cut 4 Can. from R11\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    memset(g_cur_mask, 0, CAND_MASK_WORDS * sizeof(u32));
    for (int k = 0; k < c.marked; k++) put_in_mask(can_index(0, k, 0));
    g_fake_windows.clear();
    EXPECT_EQ(cut_put_set_candidates(set_id_r(0, 0), 0), c.cut);
    for (int k = 0; k < 4; k++) EXPECT_EQ(in_mask(can_index(0, k, 0)), !c.cut);
    for (int k = 4; k < 9; k++) EXPECT_FALSE(in_mask(can_index(0, k, 0)));
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style));
  }
  // Picked only: the hovered and the selected candidate, the others stay as they are.
  memset(g_cur_mask, 0, CAND_MASK_WORDS * sizeof(u32));
  put_in_mask(can_index(0, 3, 0));
  g_hover_can = can_index(0, 1, 0);
  g_select_set = can_index(0, 2, 0);
  EXPECT_EQ(cut_put_set_candidates(set_id_r(0, 0), 1), 0);
  EXPECT_TRUE(in_mask(can_index(0, 1, 0)) && in_mask(can_index(0, 2, 0)) && in_mask(can_index(0, 3, 0)));
  EXPECT_FALSE(in_mask(can_index(0, 0, 0)));
  // A set without open candidates.
  for (int c = 0; c < 9; c++) g_can_state[can_index(1, c, 1)] = 0;
  EXPECT_EQ(cut_put_set_candidates(set_id_r(1, 1), 0), 0);
}

TEST_F(LogicEditing, EveryEditTakesOneCheckpointAndAsksForARebuild) {
  g_cursor_row = 4, g_cursor_col = 4, g_cursor_digit = 4;
  struct Case {
    const char* what;
    int logic_mode;
    std::function<void()> edit;
    bool writes_job;
  };
  const std::vector<Case> cases = {
      {"candidate toggle", LM_CAND_EDIT, [] { toggle_path_candidate(100); }, true},
      {"set toggle", LM_SET_EDIT, [] { toggle_set_and_clean(set_id_c(4, 4), 0); }, false},
      {"selected sets", LM_SET_EDIT, [] {
         g_can_sel[can_index(4, 4, 4)] = g_can_sel[can_index(5, 5, 5)] = 2;
         toggle_selected_sets(2, 0);
       }, false},
      {"menu truth", LM_SET_EDIT, [] {
         g_can_sel[can_index(4, 4, 4)] = 2;
         edit_sets_at_cursor(0 * 5 + 1);
       }, true},
      {"menu plane", LM_SET_EDIT, [] {
         g_can_sel[can_index(4, 4, 4)] = 2;
         edit_sets_at_cursor(4 * 5 + 0);
       }, true},
      {"menu clear all", LM_SET_EDIT, [] {
         set_bit_set(*g_truth_bits, 9);
         edit_sets_at_cursor(0 * 5 + 4);
       }, true},
      {"clear path", LM_SET_EDIT, [] {
         set_bit_set(*g_truth_bits, 9);
         reset_current_path(1);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_logic_mode = c.logic_mode;
    memset(g_can_sel, 0, sizeof g_can_sel);
    history_reset(0);
    g_job = 0;
    c.edit();
    EXPECT_EQ(g_hist_count, 1);
    EXPECT_EQ(g_job, c.writes_job ? JOB_EDITED : 0);
  }
}

TEST_F(LogicEditing, TogglesLogTheirSetsAndKeepOneRole) {
  int s = set_id_b(4, 6);   // digit 7 in box 5: B57
  struct Step {
    int kind, result;
    bool is_truth, is_link;
    const char* line;
    int style;
  } steps[] = {
      {0, 1, true, false, "Add Truth B57\n", 0},
      {1, 1, false, true, "Add Link b57\n", 0},
      {1, 0, false, false, "Sub Link B57\n", 4},
      {0, 1, true, false, "Add Truth B57\n", 0},
      {0, 0, false, false, "Sub Truth B57\n", 4},
  };
  g_set_flags[s] = SETF_USER_MARK | SETF_LINK_USED;
  for (const auto& st : steps) {
    g_fake_windows.clear();
    EXPECT_EQ(toggle_truth_or_link(s, st.kind), st.result) << st.line;
    EXPECT_EQ(truth(s), st.is_truth);
    EXPECT_EQ(link(s), st.is_link);
    ASSERT_EQ(g_fake_windows.log.size(), 1u);
    EXPECT_TRUE(g_fake_windows.logged(st.line, st.style));
  }
  EXPECT_EQ(g_set_flags[s], SETF_USER_MARK);
  EXPECT_EQ(toggle_truth_or_link(NSETS, 0), 0);
  // In candidate-edit mode a truth click puts or cuts the set's candidates.
  g_logic_mode = LM_CAND_EDIT;
  EXPECT_EQ(toggle_truth_or_link(s, 0), 0);
  EXPECT_FALSE(truth(s));
  EXPECT_TRUE(in_mask(can_index(3, 3, 6)));
}

TEST_F(LogicEditing, CleanBusetsDropsSetsThatCannotTakePart) {
  int truth_set = set_id_r(0, 0);          // R11
  int crossing = set_id_c(0, 0);           // C11 meets R11 in r1c1
  int apart = set_id_c(5, 3);              // C64 shares nothing with R11
  int both = set_id_n(4, 4);               // truth and link at once
  int emptied = set_id_b(8, 8);            // loses every candidate
  set_bit_set(*g_truth_bits, truth_set);
  set_bit_set(*g_truth_bits, both);
  set_bit_set(*g_truth_bits, emptied);
  for (int s : {crossing, apart, both}) set_bit_set(*g_link_bits, s);
  for (int k = 0; k < 9; k++) g_can_state[can_index(6 + k / 3, 6 + k % 3, 8)] = 0;
  clean_busets();
  EXPECT_TRUE(truth(truth_set));
  EXPECT_TRUE(link(crossing));
  EXPECT_FALSE(link(apart));
  EXPECT_TRUE(truth(both));
  EXPECT_FALSE(link(both));
  EXPECT_FALSE(truth(emptied));
  // A link kept only by one shared candidate goes when that candidate goes.
  g_can_state[can_index(0, 0, 0)] = 0;
  clean_busets();
  EXPECT_FALSE(link(crossing));
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(LogicEditing, SwitchingModesKeepsTheLinksInUse) {
  g_logic_mode = LM_SET_EDIT | LM_AUTO_LINKS;
  set_bit_set(*g_truth_bits, 1);
  for (int s : {82, 83, 84}) set_bit_set(*g_link_bits, s);
  GBg(0, 0);
  g_set_flags[83] = SETF_LINK_USED;
  int previous = g_logic_mode;
  g_logic_mode = LM_SET_EDIT;   // [A] to [T]
  g_cursor_mode = 1;
  enter_set_mode(previous);
  EXPECT_EQ(g_cursor_mode, 0);
  EXPECT_FALSE(link(82));
  EXPECT_TRUE(link(83));
  EXPECT_FALSE(link(84));
  EXPECT_EQ(g_hist_count, 1);

  // To candidate mode: the path's candidates become the open candidates of its truths.
  previous = g_logic_mode;
  g_logic_mode = LM_CAND_EDIT;
  enter_candidate_mode(previous);
  for (int c = 0; c < 9; c++) {
    EXPECT_TRUE(in_mask(can_index(0, c, 1)));
    EXPECT_EQ(g_can_state[can_index(0, c, 1)], CAN_OPEN | CAN_IN_PATH);
  }
  EXPECT_FALSE(in_mask(can_index(1, 0, 1)));

  // Back to [T]: with the show option every listed link returns, without it those in use.
  for (int show : {0x20, 0}) {
    SCOPED_TRACE(show);
    for (int s : {82, 83, 84}) set_bit_set(*g_link_bits, s);
    GBg(0, 0);
    g_set_flags[83] = SETF_LINK_USED;
    g_show_flags = show;
    g_logic_mode = LM_SET_EDIT;
    enter_set_mode(LM_CAND_EDIT);
    EXPECT_TRUE(truth(1));
    EXPECT_EQ(link(82), show != 0);
    EXPECT_TRUE(link(83));
    EXPECT_EQ(g_paths[0].nlinks, show ? 3 : 1);
    if (!show) {
      EXPECT_EQ(path_link_list(0)[0], 83);
    }
  }
  // Cover view asks the worker for the cover groups.
  g_job = 0;
  enter_view_mode(LM_SET_EDIT);
  EXPECT_EQ(g_job, JOB_COVER_GROUPS);
}

TEST_F(LogicEditing, PlaneCommandSwitchesAllSetsOfTheDigit) {
  g_cursor_row = 2, g_cursor_col = 6, g_cursor_digit = 4;
  g_can_sel[can_index(2, 6, 4)] = 2;
  set_bit_set(*g_truth_bits, set_id_r(2, 4));
  set_bit_set(*g_truth_bits, set_id_c(6, 4));
  set_bit_set(*g_truth_bits, set_id_r(7, 4));
  set_bit_set(*g_link_bits, set_id_c(1, 4));
  set_bit_set(*g_truth_bits, set_id_r(0, 3));   // another digit stays
  edit_sets_at_cursor(4 * 5 + 0);   // RC plane: both sets at the cursor are truths, so off
  for (int k = 0; k < 9; k++) {
    EXPECT_FALSE(truth(set_id_r(k, 4)));
    EXPECT_FALSE(truth(set_id_c(k, 4)));
  }
  EXPECT_FALSE(link(set_id_c(1, 4)));
  EXPECT_TRUE(truth(set_id_r(0, 3)));
  ASSERT_EQ(g_fake_windows.log.size(), 2u);
  EXPECT_EQ(g_fake_windows.log[0].text, "Set RC plane 5 ");
  EXPECT_EQ(g_fake_windows.log[1].text, "off\n");
  EXPECT_EQ(g_fake_windows.log[1].style, 4);

  g_fake_windows.clear();
  edit_sets_at_cursor(4 * 5 + 2);   // RN plane of row 3: on
  for (int k = 0; k < 9; k++) EXPECT_TRUE(truth(set_id_r(2, k)) && truth(set_id_n(2, k)));
  EXPECT_TRUE(g_fake_windows.logged("Set RN plane 3 ", 0));
  EXPECT_TRUE(g_fake_windows.logged("on\n", 0));
}

TEST_F(LogicEditing, ClearAllAndEmptyBuffer) {
  set_bit_set(*g_truth_bits, 5);
  set_bit_set(*g_link_bits, 6);
  g_set_flags[7] = SETF_USER_MARK;
  edit_sets_at_cursor(1 * 5 + 4);   // clear the links only
  EXPECT_TRUE(truth(5));
  EXPECT_FALSE(link(6));
  edit_sets_at_cursor(2 * 5 + 4);   // the user marks
  EXPECT_EQ(g_set_flags[7], 0);
  g_logic_mode = 0;                 // outside the edit modes the sets stay
  edit_sets_at_cursor(0 * 5 + 4);
  EXPECT_TRUE(truth(5));

  // A set command on an empty buffer makes a path first, then toggles on it.
  g_logic_mode = LM_SET_EDIT;
  reset_edit_buffer();
  g_truth_bits = &g_work_truths;
  g_link_bits = &g_work_links;
  g_cursor_row = 1, g_cursor_col = 2, g_cursor_digit = 3;
  g_can_sel[can_index(1, 2, 3)] = 2;
  edit_sets_at_cursor(0 * 5 + 2);   // cell set as a truth
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_truth_bits, path_truths(0));
  EXPECT_TRUE(truth(set_id_n(1, 2)));
  EXPECT_FALSE(truth(5));
}

TEST_F(LogicEditing, CandidateMasksFollowTheGrid) {
  g_logic_mode |= LM_LOG_EDITS;
  EXPECT_EQ(toggle_path_candidate(729), 0);
  EXPECT_EQ(toggle_path_candidate(-1), 0);
  EXPECT_EQ(g_hist_count, 0);
  EXPECT_EQ(toggle_path_candidate(can_index(0, 1, 4)), 1);
  EXPECT_TRUE(g_fake_windows.logged("Put (5)r1c2\n", 0));
  EXPECT_EQ(toggle_path_candidate(can_index(0, 1, 4)), 1);
  EXPECT_TRUE(g_fake_windows.logged("Cut (5)r1c2\n", 4));

  // A masked candidate that is no longer open leaves the mask when the mask is loaded.
  put_in_mask(7);
  put_in_mask(8);
  g_can_state[8] = 0;
  g_can_state[9] |= CAN_IN_PATH;
  load_path_candidates(g_cur_path);
  EXPECT_EQ(g_can_state[7], CAN_OPEN | CAN_IN_PATH);
  EXPECT_FALSE(in_mask(8));
  EXPECT_EQ(g_can_state[9], CAN_OPEN);
  g_can_state[20] |= CAN_IN_PATH;
  save_path_candidates(g_cur_path);
  EXPECT_TRUE(in_mask(7) && in_mask(20));
}

}  // namespace
