// The step history: what a push stores and a load brings back, the walks back and forward, the
// records of solver steps and of the Apply command, and the bounds of the history.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "render/logic_diagram.h"
#include "solver/classifier.h"
#include "solver/path_search.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver_fixture.h"
#include "support/fake_window_ops.h"

using namespace solvertest;

namespace {

std::string states_text() { return std::string((const char*)g_can_state, NCANDS); }

class StepHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    load_solver_puzzle(step_puzzle("low"), 0, true);
    reset_edit_buffer();
    new_path(1);
  }
  // Path 0 with the truths given, and one open candidate per step taken out of the grid, so
  // that every step's grid differs.
  void make_step(std::initializer_list<int> truths, const char* name) {
    set_bits_clear(*g_truth_bits);
    for (int s : truths) set_bit_set(*g_truth_bits, s);
    set_step_record_name(name);
    for (int c = 0; c < NCANDS; c++)
      if (g_can_state[c] & CAN_OPEN) {
        g_can_state[c] = 0;
        break;
      }
  }
};

TEST_F(StepHistory, WithTheWindowClosedNothingIsStored) {
  g_solver_open = 0;
  make_step({1}, "a");
  EXPECT_EQ(step_push(1), 0);
  EXPECT_EQ(g_step_top, 0);
  EXPECT_EQ(g_nsteps, 0);
  step_back();
  step_forward();
  EXPECT_EQ(g_step_top, 0);
}

// Pushes, then back and forward: each step brings back its grid, record and path 0; back at step
// 0 and forward at the newest step do nothing; stepping back from the newest position stores the
// grid as edited there, so that forward returns to it.
TEST_F(StepHistory, WalkBackAndForwardThroughTheSteps) {
  std::string grids[3];
  for (int i = 0; i < 3; i++) {
    make_step({10 + i, 100 + i}, ("step " + std::to_string(i)).c_str());
    grids[i] = states_text();
    ASSERT_EQ(step_push(1), 1);
  }
  EXPECT_EQ(g_nsteps, 3);
  EXPECT_EQ(g_step_cur, 3);
  make_step({77}, "edited");
  std::string newest = states_text();

  step_back();
  EXPECT_EQ(g_step_cur, 2);
  EXPECT_EQ(states_text(), grids[2]);
  EXPECT_STREQ(g_step_record.name, "step 2");
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_TRUE(set_bit_test(*path_truths(0), 12));
  EXPECT_TRUE(set_bit_test(*path_truths(0), 102));
  EXPECT_EQ(g_paths[0].ntruths, 2);
  step_back();
  step_back();
  EXPECT_EQ(states_text(), grids[0]);
  step_back();
  EXPECT_EQ(g_step_cur, 0) << "nothing before step 0";
  EXPECT_EQ(states_text(), grids[0]);

  for (int i = 0; i < 3; i++) step_forward();
  EXPECT_EQ(g_step_cur, 3);
  EXPECT_EQ(states_text(), newest) << "the grid edited at the newest step";
  EXPECT_STREQ(g_step_record.name, "edited");
  step_forward();
  EXPECT_EQ(g_step_cur, 3) << "nothing after the newest step";
}

// A list click at or past the newest step shows the newest grid with an empty path 0 and an
// empty record, and rebuilds the list; the stored bits compare with the current path's.
TEST_F(StepHistory, GotoPastTheNewestStepAndBitmapComparisons) {
  make_step({10, 11}, "first");
  ASSERT_EQ(step_push(1), 1);
  make_step({20}, "second");
  std::string newest = states_text();
  ASSERT_EQ(step_push(0), 1);  // the newest grid, stored without moving on
  step_goto(0);
  EXPECT_STREQ(g_step_record.name, "first");
  EXPECT_TRUE(step_same_bitmaps(2));
  step_keep_bitmaps();
  set_bit_set(*g_link_bits, 200);
  EXPECT_TRUE(step_same_bitmaps(1));
  EXPECT_FALSE(step_same_bitmaps(2));
  EXPECT_TRUE(same_as_kept_bitmaps(1));
  EXPECT_FALSE(same_as_kept_bitmaps(2));

  g_fake_windows.clear();
  step_goto(7);
  EXPECT_EQ(g_step_cur, 1);
  EXPECT_EQ(states_text(), newest);
  EXPECT_EQ(g_npaths, 1);
  EXPECT_TRUE(set_bits_empty(*path_truths(0)));
  EXPECT_EQ(g_paths[0].ntruths, 0);
  EXPECT_STREQ(g_step_record.name, "");
  EXPECT_EQ(g_fake_windows.count("solver_write_solution_list"), 1);

  step_set_status(0x1234);
  step_goto(1);
  EXPECT_EQ(g_paths[0].flags, 0x1234u);
}

// An emptied history holds nothing to load: the grid stays as it is.
TEST_F(StepHistory, AnEmptiedHistoryLoadsNothing) {
  make_step({10}, "old");
  ASSERT_EQ(step_push(1), 1);
  step_set_index(0);
  make_step({}, "");
  std::string now = states_text();
  step_goto(0);
  EXPECT_EQ(states_text(), now);
  step_goto(3);
  EXPECT_EQ(states_text(), now);
  EXPECT_EQ(step_kind(0), 0);
}

// The history ends after step 255: a push there is refused by name and nothing moves.
TEST_F(StepHistory, PushPastTheLastStepIsRefused) {
  step_set_index(MAX_STEPS - 1);
  make_step({10}, "last");
  EXPECT_EQ(step_push(1), 1);
  EXPECT_EQ(g_step_top, MAX_STEPS);
  EXPECT_EQ(step_push(1), -1);
  EXPECT_EQ(step_push(0), -1);
  EXPECT_TRUE(g_fake_windows.logged("step_push:steps> MAX_STEPS\n", 3));
  EXPECT_EQ(g_step_top, MAX_STEPS);
  EXPECT_EQ(g_nsteps, MAX_STEPS);
  step_goto(MAX_STEPS - 1);
  EXPECT_STREQ(g_step_record.name, "last");
  step_set_index(MAX_STEPS + 40);
  EXPECT_EQ(g_step_top, MAX_STEPS);
  step_set_index(-3);
  EXPECT_EQ(g_step_top, 0);
}

// Records of solver steps: a singles step has size 1 and kind 1 whatever its path held, the
// solution size 0 and kind 2; the name joins the engine's kind name, the size and the class name;
// eliminations come in the compact notation; the buffer is left with one empty path.
TEST_F(StepHistory, RecordedStepsTellKindSizeNameAndEliminations) {
  const struct {
    const char* name;
    u32 flags;
    int engine;
    const char* expected_name;
    int kind, size;
  } cases[] = {
      {nullptr, 0, 0, "path[4] X-Wing. ", 0, 4},
      {nullptr, 0, 1, "whip[4] X-Wing. ", 0, 4},
      {"Singles...", PATH_SINGLES_STEP, 0, "path[1] Singles.... ", STEP_KIND_SINGLES, 1},
      {"Solution", PATH_SOLUTION_STEP, 2, "path[0] Solution. ", STEP_KIND_SOLUTION, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    g_solver_engine = c.engine;
    snprintf(g_class_name, CLASS_NAME_LEN, "X-Wing");
    i16 truths[5] = {1, 2, 3, 4, 99};
    reset_edit_buffer();
    ASSERT_EQ(add_path_from_lists(truths, nullptr, 4, 0, 0x10000), 0);
    g_cur_path = 0;
    snprintf(g_path_text, sizeof g_path_text, "r1c1 <> 1 = the path");
    // Two open candidates of r1c1 eliminated.
    g_nelims = 0;
    for (int d = 0; d < 9 && g_nelims < 2; d++)
      if (g_can_state[d] & CAN_OPEN) g_elim_list[g_nelims++] = (i16)d;
    ASSERT_EQ(g_nelims, 2);
    std::string elims = "r1c1<>" + std::to_string(g_elim_list[0] + 1) + std::to_string(g_elim_list[1] + 1) + "  ";
    g_nassigns = 0;
    std::string grid = states_text();
    ASSERT_EQ(record_step(c.name, c.flags, 0), 1);
    step_goto(0);
    EXPECT_STREQ(g_step_record.name, c.expected_name);
    EXPECT_EQ(g_step_record.kind, c.kind);
    EXPECT_EQ(g_step_record.ntruths, c.size);
    EXPECT_EQ(states_text(), grid);
    if (!c.flags) {
      EXPECT_EQ(g_step_record.elims, elims);
      EXPECT_STREQ(g_step_record.text, "r1c1 <> 1 = the path");
      EXPECT_EQ(g_step_record.path, 0);
    }
  }
  // Afterwards the edit buffer holds one empty path.
  EXPECT_EQ(g_npaths, 1);
}

// The Apply command: a path from the find's first 100 keeps its name and texts, a later one is
// recorded as " *** "; the path's result marks (or the accumulated marks) change the grid.
TEST_F(StepHistory, ApplyingAPathRecordsItAndChangesTheGrid) {
  for (int path : {5, 120}) {
    SetUp();
    g_npaths = path + 1;
    g_cur_path = path;
    g_paths[path].ntruths = 3;
    g_paths[path].flags = 0;
    if (path < MAX_NAMED_STEPS) {
      snprintf(g_path_names[path], CLASS_NAME_LEN, "XY-Wing");
      snprintf(g_path_texts[path], STEP_TEXT_LEN, "its text");
      snprintf(g_path_elim_texts[path], PATH_ELIM_TEXT_LEN, "r1c1<>1  ");
    }
    int elim = -1, assign = -1;
    for (int c = 0; c < NCANDS && assign < 0; c++)
      if (g_can_state[c] & CAN_OPEN) (elim < 0 ? elim : assign) = c;
    memset(g_result_mark, 0, sizeof g_result_mark);
    g_result_mark[elim] = 1;
    g_result_mark[assign] = 4;
    record_step_from_path(0);
    EXPECT_EQ(g_can_state[elim], 0);
    EXPECT_EQ(g_can_state[assign], CAN_TRUE);
    EXPECT_EQ(g_npaths, 1);
    step_goto(0);
    if (path < MAX_NAMED_STEPS) {
      EXPECT_STREQ(g_step_record.name, "path[3] XY-Wing. ");
      EXPECT_STREQ(g_step_record.text, "its text");
      EXPECT_STREQ(g_step_record.elims, "r1c1<>1  ");
    } else {
      EXPECT_STREQ(g_step_record.name, "path[3] *** ");
      EXPECT_STREQ(g_step_record.text, " *** ");
      EXPECT_STREQ(g_step_record.elims, " *** ");
    }
    EXPECT_EQ(g_step_record.path, path);
  }
  // With the accumulated marks instead.
  SetUp();
  int c = 0;
  while (!(g_can_state[c] & CAN_OPEN)) c++;
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_mark_acc[c] = 2;
  record_step_from_path(1);
  EXPECT_EQ(g_can_state[c], 0);
  EXPECT_EQ(g_mark_acc[c], 0) << "the accumulated marks are cleared";
}

}  // namespace
