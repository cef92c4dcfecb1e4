/*
 * Each test sets the engine's request words by hand, makes one direct call to a step of the loop,
 * and then reads back the words and the calls that the fake windows recorded. Passes, dispatch of
 * wait codes and puzzle loads are tried separately, so the link between them is the returned
 * EngineNext value and the shared globals such as g_job, g_stop and g_reload. The fixture resets
 * that shared state before each test, and a test that installs a hook or a rater puts it back
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "solver/puzzle_maker.h"
#include "solver/search_schedule.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

const char* kSolved = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
const char* kPuzzle = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

class EngineLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_puzzle_num = -1;
  }
};

// The path count, the current path and the solve request all start nonzero, so the zeros
// afterwards are the work of the pass. The next test sees one refresh_solver_window call when a
// job runs; here there must be none.
TEST_F(EngineLoop, SolvedGridLeavesTheBufferEmptyAndRunsNoJob) {
  load_puzzle_candidates(kSolved);
  g_grid_status = SOLVE_SOLVED;
  g_npaths = 3;
  g_cur_path = 2;
  g_job = JOB_SOLVE;
  engine_pass(0);
  EXPECT_EQ(g_npaths, 0);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_fake_windows.count("refresh_solver_window"), 0);
  EXPECT_EQ(g_job.load(), 0);
  EXPECT_EQ(g_stop.load(), 1);
  derive_digit_grid();
  EXPECT_EQ(g_digit_grid[0], 5);
}

TEST_F(EngineLoop, PassRunsTheRequestedJobAndEndsIdle) {
  load_puzzle_candidates(kPuzzle);
  g_job = JOB_FIND;
  g_stop = 0;
  engine_pass(0);
  EXPECT_EQ(g_fake_windows.count("refresh_solver_window"), 1);
  EXPECT_EQ(g_npaths, 1);  // an empty path is made current
  EXPECT_EQ(g_job.load(), 0);
  EXPECT_EQ(g_stop.load(), 1);
  EXPECT_GT(g_inode, 0);
  // The pass announces the value rows and resynchronises the menus.
  bool values = false;
  for (auto& c : g_fake_windows.calls) values |= c.name == "gui_notify" && c.a == 104 && c.b == 1;
  EXPECT_TRUE(values);
  // Taking the last recorded call makes this a check of order: nothing may reach the windows after
  // the menus are synchronised.
  EXPECT_EQ(g_fake_windows.calls.back().name, "sync_menu_state");
}

TEST_F(EngineLoop, DispatchOfWaitStepCodes) {
  // job_after is the whole value of g_job, not one bit of it. The raw code 1019 is expected to act
  // like the paste codes, while 4242 gives a plain pass with no job.
  const struct {
    int code;
    EngineNext next;
    int job_after;
    int singles;
  } cases[] = {
      {CMD_RECOMPUTE, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_WAIT, NEXT_WAIT, 0, 0},
      {CMD_RELOAD, NEXT_LOAD, 0, 0},
      {CMD_REBUILD, NEXT_PASS, 0, 0},
      {CMD_SINGLES, NEXT_PASS, 0, 15},
      {CMD_PASTE_GRID, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_PASTE_SETS, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_PASTE_NRCZT, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_PASTE_RIBBON, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_PASTE_NICE_LOOP, NEXT_PASS, JOB_NO_SINGLES, 0},
      {1019, NEXT_PASS, JOB_NO_SINGLES, 0},
      {CMD_GENERATE, NEXT_PASS, JOB_EDITED, 0},
      {CMD_ESCAPE, NEXT_PASS, 0, 0},
      {4242, NEXT_PASS, 0, 0},
      {CMD_ENTRY_NEW, NEXT_PASS, JOB_EDITED, 0},
      {CMD_ASSUME_AT_CURSOR, NEXT_PASS, JOB_EDITED, 0},
  };
  // The generate command runs the maker; a rating of 0 for every grid ends it at its first rating.
  g_maker_type = 0;
  g_maker_rater = [](const u8*) { return 0.0; };
  // Puzzle entry waits for every picture to be shown; Esc waiting in the key slot ends it.
  g_fake_windows.on_call = [](const std::string& name) {
    if (name == "gui_notify") g_paint_request = 0;
  };
  for (const auto& c : cases) {
    g_job = 0;
    g_posted_key = c.code == CMD_ENTRY_NEW ? KEY_ESCAPE : 0;
    // Dispatch is expected to write 0 or 15 for each code, so starting from -1 exposes a code that
    // leaves singles unset.
    int singles = -1;
    EXPECT_EQ(engine_dispatch(c.code, &singles), c.next) << c.code;
    EXPECT_EQ(g_job.load(), c.job_after) << c.code;
    EXPECT_EQ(singles, c.singles) << c.code;
  }
  // The hook and the rater are globals that outlive this test. The loop uses EXPECT rather than
  // ASSERT, so these lines are reached even when a case fails.
  g_fake_windows.on_call = nullptr;
  g_maker_rater = rate_puzzle;
}

TEST_F(EngineLoop, ExitCodesAskTheWindowsToCloseInsteadOfEndingTheProcess) {
  int singles;
  EXPECT_EQ(engine_dispatch(CMD_EXIT, &singles), NEXT_WAIT);
  EXPECT_EQ(engine_dispatch(CMD_QUIT, &singles), NEXT_WAIT);
  EXPECT_EQ(g_fake_windows.close_requests, 2);
}

TEST_F(EngineLoop, ReloadWinsOverAnyCode) {
  int singles = 7;
  g_reload = 1;
  // Some of these codes would post a job when dispatched, as CMD_PASTE_GRID does with
  // JOB_NO_SINGLES. A job of 0 therefore shows that the code was dropped. g_reload is not set
  // again between the calls, so engine_after_wait must leave it for the load to clear.
  for (int code : {CMD_WAIT, CMD_SINGLES, CMD_PASTE_GRID, 0, CMD_ESCAPE}) {
    EXPECT_EQ(engine_after_wait(code, &singles), NEXT_LOAD) << code;
    EXPECT_EQ(g_job.load(), 0);
  }
  g_reload = 0;
  EXPECT_EQ(engine_after_wait(CMD_WAIT, &singles), NEXT_WAIT);
}

TEST_F(EngineLoop, AssumeAtCursorReturnsToPicking) {
  int singles;
  g_assume_pick = 2;
  engine_dispatch(CMD_ASSUME_AT_CURSOR, &singles);
  EXPECT_EQ(g_assume_pick.load(), 1);
  EXPECT_EQ(g_job.load(), JOB_EDITED);
}

TEST_F(EngineLoop, LoadKeepsABufferPuzzleAndResetsTheViewState) {
  load_puzzle_candidates(kPuzzle);
  g_reload = 1;
  g_options.image_counter = 12;
  g_display_flags = 0;
  // A solve request made before the load must not survive it.
  g_job = JOB_SOLVE;
  engine_load_puzzle();
  EXPECT_TRUE(g_fake_windows.logged("Restore puzzle no.\n", 3));
  EXPECT_EQ(g_can_state[4], CAN_TRUE);  // the grid in the states stays (a 5 in r1c1)
  EXPECT_EQ(g_reload.load(), 0);
  EXPECT_EQ(g_job.load(), 0);
  EXPECT_EQ(g_options.image_counter, 0);
  EXPECT_EQ(g_display_flags, 0x40000 | 0x200);
  EXPECT_TRUE(g_stats_mode & 0x4);
  EXPECT_EQ(g_dirty.load(), 1);
  g_display_flags = 0x100000;
  engine_load_puzzle();
  EXPECT_EQ(g_display_flags, 0x100000 | 0x200);  // one of the group was set already
}

TEST_F(EngineLoop, LoadComesBackInSetEditUnlessCandidateEditAlone) {
  const struct {
    int before, after;
  } cases[] = {
      {LM_COVER_VIEW, LM_SET_EDIT},
      {LM_SET_EDIT, LM_SET_EDIT},
      {LM_SET_EDIT | LM_CAND_EDIT, LM_SET_EDIT},
      {LM_CAND_EDIT, LM_CAND_EDIT},
      {LM_CAND_EDIT | LM_AUTO_LINKS | LM_SHOW_ALS, LM_CAND_EDIT | LM_AUTO_LINKS},
      {0, LM_SET_EDIT},
  };
  // Candidate edit survives only if set edit was off: both bits together come back as LM_SET_EDIT
  // alone. LM_AUTO_LINKS is carried over, but LM_SHOW_ALS is dropped.
  for (const auto& c : cases) {
    g_logic_mode = c.before;
    engine_load_puzzle();
    EXPECT_EQ(g_logic_mode, c.after) << std::hex << c.before;
  }
}

// The modifiers given with the load request decide, not those of the last input event.
TEST_F(EngineLoop, ModifierHeldWithTheLoadAsksForTheCaseNumber) {
  g_key_mods = KEY_MOD_CTRL;
  engine_load_puzzle();
  EXPECT_EQ(g_fake_windows.count("load_case_dialog"), 0);
  // With the input event's modifiers cleared, the one dialog counted below can only come from
  // g_load_key_mods.
  g_key_mods = 0;
  g_load_key_mods = KEY_MOD_CTRL;
  engine_load_puzzle();
  EXPECT_EQ(g_fake_windows.count("load_case_dialog"), 1);
  EXPECT_EQ(g_load_key_mods, 0);   // taken by the load
}

TEST_F(EngineLoop, NewPuzzleFileIsLoggedOnce) {
  g_new_puzzle_file = 1;
  engine_load_puzzle();
  EXPECT_TRUE(g_fake_windows.logged("Loading new puzzle file\n", 3));
  // The cleared flag is what stands for "once" here, as no second load is made.
  EXPECT_EQ(g_new_puzzle_file, 0);
}

}  // namespace
