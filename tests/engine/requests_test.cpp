#include <gtest/gtest.h>

#include <thread>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "platform/engine_lock.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

class Requests : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
};

TEST_F(Requests, JobWordMapsToCodeAndRemainingWord) {
  const struct {
    int job, code, remaining, clear_frame;
  } cases[] = {
      {JOB_PASTE_GRID, CMD_PASTE_GRID, 0, 0},
      {JOB_PASTE_SETS | JOB_PASTE_GRID, CMD_PASTE_GRID, 0, 0},  // first in order wins, rest dropped
      {JOB_PASTE_SETS, CMD_PASTE_SETS, 0, 0},
      {JOB_PASTE_NRCZT, CMD_PASTE_NRCZT, 0, 0},
      {JOB_PASTE_RIBBON, CMD_PASTE_RIBBON, 0, 0},
      {0x4000, 1017, 0, 0},
      {0x8000, 1018, 0, 0},
      {0x10000, 1019, 0, 0},
      {0x20000, 1020, 0, 0},
      {JOB_PASTE_NICE_LOOP | JOB_ENTRY_EDIT, CMD_PASTE_NICE_LOOP, 0, 0},
      {JOB_BACKTRACK_SAVE, 0, 0, 0},
      {JOB_BACKTRACK_SAVE_ALL, 0, 0, 0},
      {JOB_ENTRY_EDIT, CMD_ENTRY_EDIT, 0, 1},
      {JOB_ENTRY_NEW, CMD_ENTRY_NEW, 0, 1},
      // Jobs that run after the rebuild keep the whole word.
      {JOB_EDITED | JOB_NO_SINGLES, CMD_ESCAPE, JOB_EDITED | JOB_NO_SINGLES, 0},
      {JOB_SOLVE, CMD_ESCAPE, JOB_SOLVE, 0},
      {JOB_FIND | JOB_COVER_GROUPS, CMD_ESCAPE, JOB_FIND | JOB_COVER_GROUPS, 0},
      {JOB_CHAOS, CMD_ESCAPE, JOB_CHAOS, 0},
      {JOB_CONVERT_TRUTHS, CMD_REBUILD, 0, 0},
      {JOB_COVER_GROUPS, 0, 0, 0},
      {JOB_NO_SINGLES, 0, 0, 0},
      {JOB_SOLVE_MODE2, 0, 0, 0},
      {JOB_ENTRY_SAVE | JOB_ENTRY_ABORT, 0, 0, 0},
  };
  for (const auto& c : cases) {
    g_job = c.job;
    g_clear_frame_request = 0;
    EXPECT_EQ(map_request_word(), c.code) << std::hex << c.job;
    EXPECT_EQ(g_job.load(), c.remaining) << std::hex << c.job;
    EXPECT_EQ(g_clear_frame_request.load(), c.clear_frame) << std::hex << c.job;
  }
}

TEST_F(Requests, AssumePickRebuildsOnlyWhenAssumptionsExist) {
  g_job = JOB_ASSUME_PICK;
  EXPECT_EQ(map_request_word(), 0);
  EXPECT_EQ(g_assume_pick.load(), 1);
  EXPECT_EQ(g_last_request.load(), JOB_ASSUME_PICK);
  g_assume_flags = 2;
  g_job = JOB_ASSUME_PICK;
  g_dirty = 0;
  EXPECT_EQ(map_request_word(), CMD_REBUILD);
  EXPECT_EQ(g_job.load(), 0);
  EXPECT_EQ(g_dirty.load(), 1);
}

TEST_F(Requests, PendingWordRunsItsFirstCommandAndIsCleared) {
  const struct {
    int pending, code;
  } cases[] = {
      {PENDING_SINGLES | PENDING_UNDO, CMD_SINGLES},
      {PENDING_CLEAR_CELL_COLOURS | PENDING_RECOMPUTE, 0},
      {PENDING_CLEAR_MARKED, 0},
      {PENDING_RESTORE_ORIGINAL | PENDING_RECOMPUTE, CMD_RECOMPUTE},  // nothing restored
      {PENDING_RECOMPUTE | PENDING_UNDO, CMD_RECOMPUTE},
      {PENDING_UNDO | PENDING_REDO, CMD_RECOMPUTE},
      {PENDING_REDO, CMD_RECOMPUTE},
      {PENDING_FIND_BASE_COVER | PENDING_GENERATE, CMD_REBUILD},
      {PENDING_GENERATE, CMD_GENERATE},
      {PENDING_APPLY_COVER_GROUP, CMD_REBUILD},
      {PENDING_APPLY_COVER_GROUPS, CMD_REBUILD},
      {PENDING_SET_EDIT_MODE, CMD_REBUILD},
      {PENDING_REMOVE_EXCESS_LINKS, 0},
      {PENDING_FIND_ALL_ELIMINATIONS, 0},
      {PENDING_CLEANUP_BUFFER, 0},
      {0x10000000, 0},
  };
  for (const auto& c : cases) {
    g_pending_cmd = c.pending;
    g_dirty = 0;
    EXPECT_EQ(run_pending_command(), c.code) << std::hex << c.pending;
    EXPECT_EQ(g_pending_cmd.load(), 0);
    EXPECT_EQ(g_dirty.load(), 1);
  }
}

TEST_F(Requests, PendingCommandsActOnTheGrid) {
  g_cell_colour[3] = 5;
  g_can_state[7] = CAN_OPEN | CAN_MARK | CAN_EDIT1 | CAN_EDIT2;
  g_pending_cmd = PENDING_CLEAR_CELL_COLOURS;
  run_pending_command();
  EXPECT_EQ(g_cell_colour[3], 0);
  g_pending_cmd = PENDING_MASK_STATES;
  g_pending_arg = CAN_EDIT1;
  run_pending_command();
  EXPECT_EQ(g_can_state[7], CAN_OPEN | CAN_MARK | CAN_EDIT2);
  g_pending_cmd = PENDING_CLEAR_MARKED;
  run_pending_command();
  EXPECT_EQ(g_can_state[7], CAN_OPEN | CAN_EDIT2);
  g_logic_mode = LM_COVER_VIEW | LM_AUTO_LINKS;
  g_pending_cmd = PENDING_SET_EDIT_MODE;
  run_pending_command();
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT | LM_AUTO_LINKS);
}

TEST_F(Requests, ArrowsStepPathsInTheEditModesWithWrap) {
  g_npaths = 3;
  g_cur_path = 2;
  EXPECT_EQ(handle_view_key(KEY_RIGHT), 0);
  EXPECT_EQ(g_cur_path, 0);
  handle_view_key(KEY_LEFT);
  EXPECT_EQ(g_cur_path, 2);
  handle_view_key('S');  // 50 forward: 2 + 50 = 52 = 1 mod 3
  EXPECT_EQ(g_cur_path, 1);
  handle_view_key('A');
  EXPECT_EQ(g_cur_path, 2);
  g_logic_mode = LM_COVER_VIEW;
  handle_view_key(KEY_RIGHT);
  EXPECT_EQ(g_cur_path, 2);  // not an edit mode
  g_logic_mode = LM_CAND_EDIT;
  g_npaths = 0;
  g_cur_path = 0;
  handle_view_key(KEY_RIGHT);  // empty buffer (a solved grid) keeps the current path
  EXPECT_EQ(g_cur_path, 0);
}

TEST_F(Requests, UpDownStepPermsOrCoverGroups) {
  g_logic_mode = LM_COVER_VIEW;
  g_cover_group = 3;
  g_logic_item = 0;
  handle_view_key(KEY_UP);
  EXPECT_EQ(g_logic_item, 3);  // back from 0 to the "all groups" item
  handle_view_key(KEY_DOWN);
  EXPECT_EQ(g_logic_item, 0);
  handle_view_key(KEY_DOWN);
  EXPECT_EQ(g_logic_item, 1);
  // With the perm view on, the arrows step the shown perm instead.
  g_show_flags2 = 0x20;
  g_nperms_found = 4;
  g_view_item = 3;
  handle_view_key(KEY_UP);
  EXPECT_EQ(g_view_item, 0);
  handle_view_key(KEY_DOWN);
  EXPECT_EQ(g_view_item, 3);
  EXPECT_EQ(g_logic_item, 1);
  g_nperms_found = 0;
  g_show_flags2 = 0;
}

TEST_F(Requests, EscapeAndEnterInCoverViewLeaveIt) {
  g_logic_mode = LM_COVER_VIEW;
  EXPECT_EQ(handle_view_key(KEY_ESCAPE), 0);
  EXPECT_EQ(handle_view_key(13), 0);
  g_posted_key_mods = KEY_MOD_SHIFT;   // posted with the Enter; Shift let go since
  g_key_mods = 0;
  EXPECT_EQ(handle_view_key(10), 0);
  ASSERT_EQ(g_fake_windows.calls.size(), 3u);
  EXPECT_EQ(g_fake_windows.calls[0].a, PENDING_SET_EDIT_MODE);
  EXPECT_EQ(g_fake_windows.calls[1].a, PENDING_APPLY_COVER_GROUP);
  EXPECT_EQ(g_fake_windows.calls[2].a, PENDING_APPLY_COVER_GROUPS);
}

TEST_F(Requests, EscapeEndsAssumptionPickingAndStops) {
  g_assume_pick = 1;
  g_stop = 0;
  EXPECT_EQ(handle_view_key(KEY_ESCAPE), CMD_ESCAPE);
  EXPECT_EQ(g_assume_pick.load(), 0);
  EXPECT_EQ(g_stop.load(), 1);
  EXPECT_EQ(g_fake_windows.count("update_panel_cursor"), 1);
  EXPECT_EQ(handle_view_key('5'), 0);
  g_tilt_scale = 1.0f;
  handle_view_key('M');
  EXPECT_EQ(g_tilt_scale, 0.5f);
  handle_view_key('M');
  EXPECT_EQ(g_tilt_scale, 1.0f);
  int ramp = g_ramp_colouring;
  handle_view_key('R');
  EXPECT_EQ(g_ramp_colouring, !ramp);
}

TEST_F(Requests, MorphDragEndsWhenTheModifiersAreReleased) {
  g_morph_state = 1;
  g_key_mods = KEY_MOD_ALT | KEY_MOD_CTRL;
  EXPECT_EQ(poll_morph_drag(), 0);
  EXPECT_EQ(g_morph_state.load(), 1);
  g_key_mods = 0;
  EXPECT_EQ(poll_morph_drag(), CMD_ESCAPE);
  EXPECT_EQ(g_morph_state.load(), 0);
  EXPECT_EQ(g_job.load(), JOB_EDITED | JOB_NO_SINGLES);
}

// A key wait of the worker (manual entry) under the exclusion that the command holds: a window
// handler that takes the exclusion before it posts its key still gets it.
TEST_F(Requests, AKeyWaitReleasesTheExclusion) {
  g_posted_key = 0;
  EngineLockGuard held;
  std::thread gui([] {
    EngineLockGuard gui_held;
    g_posted_key = 'x';
  });
  EXPECT_EQ(wait_posted_key(), 'x');
  gui.join();
  EXPECT_EQ(engine_lock_depth(), 1);
  EXPECT_EQ(g_posted_key.load(), 0);
  g_quit = 1;   // shutdown ends the wait with Esc
  EXPECT_EQ(wait_posted_key(), KEY_ESCAPE);
  g_quit = 0;
}

// The windows' stop holds for the rest of the worker's run: the run's own clears of the stop word
// (at its start, between its phases, in an analysis or a listing inside it) keep it. The next run
// the worker enters from its wait step or a load starts unstopped, and a stop asked while the
// stop word is set (a run that has ended) is nothing to keep.
TEST_F(Requests, AStopAskedDuringARunOutlastsItsClearsAndEndsWithIt) {
  {
    EngineBusyMark run(WORK_PASS);
    request_stop();   // the stop word is set: the run has ended or is ending, nothing to keep
    clear_stop();
    EXPECT_EQ(g_stop.load(), 0);
    request_stop();
    clear_stop();
    EXPECT_EQ(g_stop.load(), 1) << "a clear inside the run";
    for (EngineWork inner : {WORK_ANALYSIS, WORK_LISTING, WORK_PASS}) {
      EngineBusyMark nested(inner);
      clear_stop();
      EXPECT_EQ(g_stop.load(), 1) << "a run inside the run: " << inner;
    }
  }
  for (EngineWork from : {WORK_IDLE, WORK_STEP, WORK_LOAD}) {
    EngineBusyMark before(from);
    g_stop = 0;
    request_stop();   // asked of what ran before
    for (EngineWork next : {WORK_PASS, WORK_ANALYSIS, WORK_LISTING}) {
      EngineBusyMark run(next);
      clear_stop();
      EXPECT_EQ(g_stop.load(), 0) << "from " << from << " into " << next;
    }
  }
  // Back from the wait step into the run that waited: a stop asked while it waited is forgotten.
  EngineBusyMark run(WORK_PASS);
  {
    EngineBusyMark step(WORK_STEP);
    g_stop = 0;
    request_stop();
  }
  clear_stop();
  EXPECT_EQ(g_stop.load(), 0);
}

}  // namespace
