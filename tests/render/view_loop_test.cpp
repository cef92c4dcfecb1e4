// The wait step: requests dropped at entry, the polling order, pictures only on a change, the
// tilt band, the pointer spin, the empty board on return, quitting, and the coordinates; the
// pictures of the set lists that the analyses show with "Run the Visualizer".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_commands.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/status_texts.h"
#include "engine/worker_thread.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/pixel_buffers.h"
#include "render/transform3d.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"
#include "solver/chain_recorder.h"
#include "support/fake_window_ops.h"

namespace {

using namespace std::chrono_literals;

class ViewLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_render_state();
    g_quit = 0;
    g_view3d = 0;
    g_view_flags = 0;
    g_view_options = 0;
    g_angle_a = g_angle_b = 0.0f;
    g_list_pos = 0;
    g_npaths = 0;
    g_cur_path = 0;
    g_mouse_x = g_mouse_y = 0;
  }
  void TearDown() override {
    g_quit = 0;
    g_reload = 0;
    g_assume_pick = 0;
  }
  // The loop on its own thread; leaving a case early (a failed assertion) ends it through the
  // quit word, so a failing case fails instead of hanging the run.
  struct RunningLoop {
    std::future<int> f;
    ~RunningLoop() {
      if (!f.valid()) return;
      g_quit = 1;
      f.wait();
    }
  };
  static RunningLoop start() {
    return RunningLoop{std::async(std::launch::async, [] { return run_view_loop(0); })};
  }
  static int pictures() { return g_fake_windows.count("present_frame_buffer"); }
  static bool wait_pictures(int n) {
    auto end = std::chrono::steady_clock::now() + 10s;
    while (pictures() < n && std::chrono::steady_clock::now() < end) sleep_ms(2);
    return pictures() >= n;
  }
  // The code the loop returns, or -1 when it keeps waiting (the loop is then ended).
  static int result(RunningLoop& loop) {
    if (loop.f.wait_for(10s) == std::future_status::ready) return loop.f.get();
    g_quit = 1;
    loop.f.wait();
    return -1;
  }
};

TEST_F(ViewLoop, RequestsWrittenWhileBusyAreDroppedAndOnlyAChangeDraws) {
  g_pending_cmd = PENDING_SINGLES;
  g_job = JOB_PASTE_GRID;
  auto loop = start();
  ASSERT_TRUE(wait_pictures(1));
  EXPECT_EQ(g_pending_cmd.load(), 0);
  EXPECT_EQ(g_job.load(), 0);
  // Idle passes draw nothing.
  EXPECT_EQ(loop.f.wait_for(200ms), std::future_status::timeout);
  EXPECT_EQ(pictures(), 1);
  // A pointer move draws one picture.
  g_mouse_x = g_mouse_x + 7;
  ASSERT_TRUE(wait_pictures(2));
  sleep_ms(150);
  EXPECT_EQ(pictures(), 2);
  g_posted_key = KEY_ESCAPE;
  EXPECT_EQ(result(loop), CMD_ESCAPE);
}

TEST_F(ViewLoop, WordsArePolledInTheirOrder) {
  const struct {
    int key, assume, reload, job, pending, code;
  } cases[] = {
      {KEY_ESCAPE, 2, 1, JOB_PASTE_GRID, PENDING_SINGLES, CMD_ESCAPE},
      {'R', 2, 1, JOB_PASTE_GRID, PENDING_SINGLES, CMD_ASSUME_AT_CURSOR},
      {0, 0, 1, JOB_PASTE_GRID, PENDING_SINGLES, CMD_RELOAD},
      {0, 0, 0, JOB_PASTE_GRID, PENDING_SINGLES, CMD_PASTE_GRID},
      {0, 0, 0, 0, PENDING_SINGLES, CMD_SINGLES},
  };
  for (const auto& c : cases) {
    g_fake_windows.clear();
    auto loop = start();
    ASSERT_TRUE(wait_pictures(1));
    {
      EngineLockGuard held;   // the loop polls under the exclusion: it sees all words or none
      g_posted_key = c.key;
      g_assume_pick = c.assume;
      g_reload = c.reload;
      g_job = c.job;
      g_pending_cmd = c.pending;
    }
    EXPECT_EQ(result(loop), c.code) << c.code;
    g_reload = 0;
    g_assume_pick = 0;
    g_job = 0;
    g_pending_cmd = 0;
  }
}

// The wait step's entries the worker reached, and those the test has met: the worker waits at
// each entry until the test has tried the exclusion there (at most 10 s, so that a test that
// stopped looking never hangs it).
std::atomic<int> s_entries_reached{0};
std::atomic<int> s_entries_met{0};

void wait_to_be_met() {
  int entry = ++s_entries_reached;
  auto give_up = std::chrono::steady_clock::now() + 10s;
  while (s_entries_met < entry && !g_quit && std::chrono::steady_clock::now() < give_up) sleep_ms(1);
}

// The worker goes from one wait step to the next holding the exclusion, as it does around its
// passes: a window that takes the exclusion the moment it is free writes its request into a wait
// step that carries it out, never just before a step's entry drops what a pass left. Each request
// is tried at a step's entry, where a step that let the exclusion go would take it, and written
// then or at the first take after; every one is carried out before the next is written.
TEST_F(ViewLoop, ARequestWrittenTheMomentTheExclusionIsFreeIsCarriedOut) {
  constexpr int REQUESTS = 20;
  s_entries_reached = 0;
  s_entries_met = 0;
  g_wait_step_entry = wait_to_be_met;
  std::atomic<int> carried_out{0};
  auto worker = std::async(std::launch::async, [&carried_out] {
    EngineLockGuard pass;
    while (!g_quit)
      if (engine_wait_step() == CMD_RECOMPUTE) carried_out++;
  });
  auto within_10s = [](auto done) {
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < end) sleep_ms(1);
    return done();
  };
  auto write_request = [] {
    if (!engine_try_lock()) return false;
    g_pending_cmd = PENDING_RECOMPUTE;
    engine_unlock();
    return true;
  };
  int lost_at = -1;
  for (int request = 0; request < REQUESTS && lost_at < 0; request++) {
    int entry = s_entries_met + 1;
    bool reached = within_10s([entry] { return s_entries_reached >= entry; });
    EXPECT_TRUE(reached) << "the worker did not come back to the wait step before request " << request;
    if (!reached) break;
    bool written = write_request();
    s_entries_met = entry;
    if (!written) within_10s(write_request);
    if (!within_10s([&carried_out, request] { return carried_out == request + 1; })) lost_at = request;
  }
  g_quit = 1;
  worker.wait();
  g_wait_step_entry = nullptr;
  EXPECT_EQ(lost_at, -1) << "request " << lost_at << " was dropped";
  EXPECT_EQ(carried_out.load(), lost_at < 0 ? REQUESTS : lost_at);
  g_pending_cmd = 0;
}

// The chain recorder's text is one of the waiting pictures' overlays: there while it is on.
TEST_F(ViewLoop, TheRecordersTextIsDrawnWhileItIsOn) {
  snprintf(g_chain_text, CHAIN_TEXT_MAX, "(5)r1c2=(5)r1c7");
  for (int on : {0, 1}) {
    g_fake_windows.clear();
    g_chaining = on;
    auto loop = start();
    ASSERT_TRUE(wait_pictures(1));
    int notation = 0;
    {
      EngineLockGuard held;
      for (int y = g_label_y; y < g_label_y + 18; y++)
        for (int x = g_label_x; x < FRAME_WIDTH; x++) notation += frame_pixel(x, y) == 0xB00003;
    }
    EXPECT_EQ(notation > 0, on == 1);
    g_posted_key = KEY_ESCAPE;
    EXPECT_EQ(result(loop), CMD_ESCAPE);
  }
  g_chaining = 0;
  g_chain_text[0] = 0;
}

TEST_F(ViewLoop, QuitEndsTheWait) {
  auto loop = start();
  ASSERT_TRUE(wait_pictures(1));
  g_quit = 1;
  EXPECT_EQ(result(loop), 0);
}

TEST_F(ViewLoop, ReturnWithABlankRequestShowsAnEmptyBoard) {
  auto loop = start();
  ASSERT_TRUE(wait_pictures(1));
  {
    EngineLockGuard held;
    g_clear_frame_request = 1;
    g_posted_key = KEY_ESCAPE;
  }
  EXPECT_EQ(result(loop), CMD_ESCAPE);
  EXPECT_EQ(pictures(), 2);
  EXPECT_EQ(g_clear_frame_request.load(), 0);
  for (int i = 0; i < DISPLAY_WIDTH * DISPLAY_HEIGHT; i++) {
    const u8* p = g_display + 3 * i;
    ASSERT_EQ((p[0] << 16) | (p[1] << 8) | p[2], g_board_colour) << i;
  }
}

TEST_F(ViewLoop, WheelStepsThroughThePathsWithWrapAround) {
  const struct {
    int npaths, cur, step, after;
  } cases[] = {{3, 1, 1, 2}, {3, 2, 1, 0}, {3, 0, -1, 2}, {0, 0, 1, 0}};
  for (const auto& c : cases) {
    g_fake_windows.clear();
    g_npaths = c.npaths;
    g_cur_path = c.cur;
    auto loop = start();
    ASSERT_TRUE(wait_pictures(1));
    {
      // As the wheel handler does: the loop finishes a picture under the lock.
      EngineLockGuard held;
      g_list_pos = c.step;
    }
    ASSERT_TRUE(wait_pictures(2));
    EXPECT_EQ(g_cur_path, c.after) << c.cur << " " << c.step;
    EXPECT_EQ(g_list_pos.load(), 0);
    g_posted_key = KEY_ESCAPE;
    EXPECT_EQ(result(loop), CMD_ESCAPE);
  }
}

TEST_F(ViewLoop, TiltBandKeepsTheViewItHad) {
  const struct {
    int before, flat_request;
    float tilt;
    int after;
  } cases[] = {
      {0, 0, 0.004f, 0}, {1, 0, 0.004f, 1}, {0, 0, 0.007f, 1},
      {1, 1, 0.007f, 0}, {1, 0, 0.002f, 0}, {0, 0, 0.0f, 0},
  };
  for (const auto& c : cases) {
    g_view3d = c.before;
    g_view_flags = c.flat_request ? VIEW_FLAT_REQUEST : 0;
    g_angle_a = std::sqrt(c.tilt);
    g_angle_b = 0.0f;
    g_dirty = 0;
    apply_tilt_test();
    EXPECT_EQ(g_view3d, c.after) << c.before << " " << c.tilt;
    EXPECT_EQ(g_dirty.load(), c.before != c.after ? 1 : 0) << c.before << " " << c.tilt;
    if (c.tilt < SPIN_STOP) {
      EXPECT_EQ(g_angle_a, 0.0f);
    }
  }
}

TEST_F(ViewLoop, SpinFollowsThePointersOffsetFromTheGridCentre) {
  // Grid side 504, panel and view at 0: the tilt is zero at the pointer (444, 444).
  const float f = 1.0f / (float)(504 * 0.11111111 * M_PI);
  const struct {
    int x, y;
    float a, b;
    int view3d;
  } cases[] = {
      {444, 444, 0.0f, 0.0f, 0},
      {344, 444, 100 * f, 0.0f, 1},
      {444, 400, 0.0f, -44 * f, 1},
      {-500, 444, 444 * f, 0.0f, 1},   // limited to the panel's left edge
      {440, 446, 0.0f, 0.0f, 0},       // inside the dead zone
  };
  for (const auto& c : cases) {
    g_view3d = 0;
    g_mouse_x = c.x;
    g_mouse_y = c.y;
    spin_from_mouse(0);
    EXPECT_NEAR(g_angle_a, c.a, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(g_angle_b, c.b, 1e-5) << c.x << "," << c.y;
    EXPECT_EQ(g_view3d, c.view3d) << c.x << "," << c.y;
  }
  // The light follows the pointer instead of the tilt.
  g_angle_a = g_angle_b = 0.25f;
  g_mouse_x = 344;
  g_mouse_y = 400;
  spin_from_mouse(1);
  EXPECT_NEAR(g_light_dir[1], 100 * f, 1e-5);
  EXPECT_NEAR(g_light_dir[2], -44 * f, 1e-5);
  EXPECT_EQ(g_angle_a, 0.25f);
}

// Pixels of the coordinates' ink in the frame after one picture.
int coordinate_pixels() {
  run_view_loop(3);
  int n = 0;
  for (int y = 0; y < FRAME_HEIGHT; y++)
    for (int x = 0; x < FRAME_WIDTH; x++) n += frame_pixel(x, y) == 0xB0B0B0;
  return n;
}

TEST_F(ViewLoop, CoordinatesAreDrawnAboveAndLeftOfTheGridExceptForTheSmallestGrid) {
  const struct {
    int unit;
    bool drawn;
  } cases[] = {{14, true}, {12, true}, {11, true}, {10, false}};
  for (const auto& c : cases) {
    g_cell_unit = c.unit;
    init_view_geometry();
    g_options.main_flags = 0;
    int without = coordinate_pixels();
    g_options.main_flags = 0x100;
    int with = coordinate_pixels();
    EXPECT_EQ(with > without, c.drawn) << c.unit;
  }
  // Unit 14 in the full layout (panel at x 160): the "1" over column 1 sits above the grid's
  // top edge at frame row 223, and nothing of them lies on the grid.
  g_cell_unit = 14;
  g_panel_x = 160;
  init_view_geometry();
  coordinate_pixels();
  bool above = false, inside = false;
  for (int y = 200; y < 223; y++)
    for (int x = 397; x < 405; x++) above |= frame_pixel(x, y) == 0xB0B0B0;
  for (int y = 223; y < 223 + 505; y++)
    for (int x = 373; x < 373 + 505; x++) inside |= frame_pixel(x, y) == 0xB0B0B0;
  EXPECT_TRUE(above);
  EXPECT_FALSE(inside);
}

// Pictures of the loop over the cube scene: the scene's two-row logic as path 0.
class ViewLoopPicture : public ::testing::Test {
 protected:
  int digit = 0, ra = 0, rb = 0, ca = 0, cb = 0;
  void SetUp() override {
    reset_cube_state();
    load_scene_puzzle();
    digit = set_up_two_truth_logic(&ra, &rb, &ca, &cb) - 1;
    memset(g_can_highlight, 0, sizeof g_can_highlight);
    set_path(0, {set_id_r(ra, digit), set_id_r(rb, digit)}, {set_id_c(ca, digit), set_id_c(cb, digit)});
    g_display_flags = 0x2 | 0x20 | 0x200;
    g_view_options = 0;
    g_last_view_flags = INT_MIN;   // as at the loop's first picture
  }
  void view(float a, float b, int flags) {
    g_angle_a = a;
    g_angle_b = b;
    g_view_flags = flags;
  }
  static std::vector<u8> picture() {
    run_view_loop(3);
    return std::vector<u8>(g_frame, g_frame + sizeof g_frame);
  }
  // Whether any pixel of [x0, x1) x [y0, y1) differs between two frames.
  static bool differs(const std::vector<u8>& a, const std::vector<u8>& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
        size_t i = 3 * ((size_t)y * FRAME_WIDTH + x);
        if (memcmp(&a[i], &b[i], 3)) return true;
      }
    return false;
  }
};

TEST_F(ViewLoopPicture, TheViewMatrixFollowsTheTiltOrTheFlatRequest) {
  // last: the view flags of the previous picture (a change rebuilds the matrix as well).
  const struct {
    float a, b;
    int flags, last, view3d;
  } cases[] = {
      {0.35f, 0.25f, 0, 0, 1},
      {-0.3f, 0.4f, 0, VIEW_FLAT_REQUEST, 1},
      {0.35f, 0.25f, VIEW_FLAT_REQUEST, 0, 0},
      {0.0f, 0.0f, 0, VIEW_FLAT_REQUEST, 0},
  };
  for (const auto& c : cases) {
    mat3_from_euler(g_view_matrix, 0.7f, 0.7f, 0.7f);   // stale matrix of an earlier view
    view(c.a, c.b, c.flags);
    g_last_view_flags = c.last;
    run_view_loop(3);
    EXPECT_EQ(g_view3d, c.view3d) << c.a << " " << c.flags;
    Mat3 expected;
    if (c.view3d)
      mat3_from_euler(expected, c.b, c.a, 0.0f);
    else
      mat3_from_euler(expected, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(g_view_matrix[i], expected[i]) << c.a << " " << c.flags << " " << i;
  }
}

TEST_F(ViewLoopPicture, TheTiltedCubeDiffersFromTheFlatGridAndBothShowTheBoard) {
  view(0.0f, 0.0f, VIEW_FLAT_REQUEST);
  picture();   // the first picture uses up the row outlines the fixture marked
  auto flat = picture();
  int flat_drawn = count_other(g_board_colour, 0, 0, FRAME_WIDTH, FRAME_HEIGHT);
  view(0.35f, 0.25f, 0);
  auto tilted = picture();
  ASSERT_EQ(g_view3d, 1);
  int tilted_drawn = count_other(g_board_colour, 0, 0, FRAME_WIDTH, FRAME_HEIGHT);
  EXPECT_GT(flat_drawn, 100000);   // the 505-pixel grid at least
  EXPECT_GT(tilted_drawn, 100000);
  EXPECT_NE(flat, tilted);
  // The tilted board no longer covers the flat grid's corner square.
  EXPECT_TRUE(differs(flat, tilted, 373, 223, 373 + 56, 223 + 56));
  // Back to the flat view: the same picture as before.
  view(0.0f, 0.0f, VIEW_FLAT_REQUEST);
  EXPECT_EQ(picture(), flat);
}

TEST_F(ViewLoopPicture, TheFlatFrameShowsTheLogicsEliminations) {
  view(0.0f, 0.0f, VIEW_FLAT_REQUEST);
  std::vector<int> elims;
  for (int can = 0; can < NCANDS; can++)
    if ((g_result_mark[can] & 0x3) == 0x1 && (g_can_state[can] & CAN_OPEN)) elims.push_back(can);
  ASSERT_FALSE(elims.empty());
  picture();   // the first picture uses up the row outlines the fixture marked
  auto marked = picture();
  for (int can : elims) EXPECT_EQ(g_can_highlight[can], 2) << can;
  // The same logic without its results: each elimination's square in the cell looks different.
  for (int can : elims) g_result_mark[can] = 0;
  auto unmarked = picture();
  for (int can : elims) EXPECT_NE(g_can_highlight[can], 2) << can;
  const int cell = 4 * g_cell_unit;
  for (int can : elims) {
    int r = can / 81, c = can / 9 % 9, d = can % 9;
    int x = 373 + c * cell + (d % 3) * cell / 3, y = 223 + r * cell + (d / 3) * cell / 3;
    EXPECT_TRUE(differs(marked, unmarked, x + 2, y + 2, x + cell / 3 - 2, y + cell / 3 - 2))
        << "row " << r << " column " << c << " digit " << d + 1;
  }
}

// The flat grid's top-left corner in the frame (unit 14, full layout).
constexpr int GRID_X = 373, GRID_Y = 223;

// A set list shows its truths and links as a path of the same sets is drawn; a link it lists is
// drawn even when it is not in the logic (the analyses list links while they test them).
TEST_F(ViewLoopPicture, ASetListIsDrawnAsAPathOfItsSets) {
  view(0.0f, 0.0f, VIEW_FLAT_REQUEST);
  picture();   // the first picture uses up the row outlines the fixture marked
  const std::vector<u8> marks(g_result_mark, g_result_mark + NCANDS);
  u8 roles[NSETS] = {};
  auto shown = [&] {
    memcpy(g_result_mark, marks.data(), NCANDS);   // drawing a truth marks its members
    show_set_list_and_wait(roles, 0, -1, 0);
    return std::vector<u8>(g_frame, g_frame + sizeof g_frame);
  };
  const int truths[] = {set_id_r(ra, digit), set_id_r(rb, digit)};
  const int links[] = {set_id_c(ca, digit), set_id_c(cb, digit)};
  // The spare slot still holds the flags of a path deleted from it: named, with an ordered list.
  LogicPath& spare = g_paths[g_npaths];
  spare.flags = PATH_ILLEGAL | PATH_ORDERED;
  spare.nordered = 1;
  spare.ordered_truths[0] = (i16)links[0];
  const auto empty = shown();
  for (int t : truths) roles[t] = 0x01;
  for (int l : links) g_set_flags[l] &= (u16)~0x8000;
  const auto truths_only = shown();
  for (int l : links) roles[l] = 0x0a;
  const auto listed = shown();
  EXPECT_EQ(spare.flags, PATH_ILLEGAL | PATH_ORDERED);
  for (int l : links) g_set_flags[l] |= 0x8000;
  memcpy(g_result_mark, marks.data(), NCANDS);
  ASSERT_EQ(g_cur_path, 0);
  const auto path = picture();   // path 0 holds the same truths and links

  const int cell = 4 * g_cell_unit, side = 9 * cell;
  int drawn = 0, unlike = 0;
  for (int y = GRID_Y; y < GRID_Y + side; y++)
    for (int x = GRID_X; x < GRID_X + side; x++) {
      size_t i = 3 * ((size_t)y * FRAME_WIDTH + x);
      if (!memcmp(&listed[i], &empty[i], 3)) continue;
      drawn++;
      if (memcmp(&listed[i], &path[i], 3)) unlike++;
    }
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(unlike, 0);
  for (int r : {ra, rb}) EXPECT_TRUE(differs(listed, empty, GRID_X, GRID_Y + r * cell, GRID_X + side, GRID_Y + (r + 1) * cell)) << r;
  for (int c : {ca, cb})
    EXPECT_TRUE(differs(listed, truths_only, GRID_X + c * cell, GRID_Y, GRID_X + (c + 1) * cell, GRID_Y + side)) << c;
}

// A logic of the scene that eliminates: a truth whose open candidates all lie in one other set
// with more open candidates, and that set as its link. False when there is none.
bool pointing_logic(int* truth, int* link) {
  for (int s = 0; s < NCONSTRAINTS; s++) {
    const SetRecord& t = g_set_rec[s];
    if (t.nopen < 2) continue;
    int can = t.open_member[0], r = can / 81, c = can / 9 % 9, d = can % 9;
    for (int l : {set_id_r(r, d), set_id_c(c, d), set_id_n(r, c), set_id_b(r / 3 * 3 + c / 3, d)}) {
      const SetRecord& k = g_set_rec[l];
      if (l == s || k.nopen <= t.nopen) continue;
      int inside = 0;
      for (int i = 0; i < t.nopen; i++)
        for (int j = 0; j < k.nopen; j++) inside += t.open_member[i] == k.open_member[j];
      if (inside < t.nopen) continue;
      *truth = s;
      *link = l;
      return true;
    }
  }
  return false;
}

// "Run the Visualizer": every picture that the set analyses show while they test ("Find
// Base/Cover Sets" turns truths into links, "Remove Excess Links" leaves links out) draws the
// sets they list on the grid.
TEST_F(ViewLoopPicture, TheVisualizerDrawsTheSetsItTests) {
  view(0.0f, 0.0f, VIEW_FLAT_REQUEST);
  picture();
  u8 none[NSETS] = {};
  show_set_list_and_wait(none, 0, -1, 0);
  const std::vector<u8> empty(g_frame, g_frame + sizeof g_frame);
  const int side = 36 * g_cell_unit;
  int truth = -1, link = -1;
  ASSERT_TRUE(pointing_logic(&truth, &link));
  g_options.main_flags |= OPT_VISUALIZER;
  for (int code : {LC_FIND_BASE_COVER, LC_REMOVE_LINKS}) {
    SCOPED_TRACE(code);
    set_path(0, {truth}, {link});
    g_cur_path = 0;
    int pictures = 0, blank = 0;
    g_fake_windows.clear();
    g_fake_windows.on_call = [&](const std::string& name) {
      if (name != "present_frame_buffer" || g_set_list_kind == 0) return;
      pictures++;
      std::vector<u8> frame(g_frame, g_frame + sizeof g_frame);
      if (!differs(frame, empty, GRID_X, GRID_Y, GRID_X + side, GRID_Y + side)) blank++;
    };
    EXPECT_NE(logic_command(code), NONE_FOUND);
    g_fake_windows.on_call = nullptr;
    EXPECT_GE(pictures, 1);
    EXPECT_EQ(blank, 0);
  }
  g_options.main_flags &= (u16)~OPT_VISUALIZER;
}

}  // namespace
