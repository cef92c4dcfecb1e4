// Picture hand-over: the display copy of the frame window and its sharpening, the window kept
// inside the frame, the square grid picture, the bounded wait for the panel, and the targets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "engine/requests.h"
#include "engine/worker_thread.h"
#include "platform/engine_lock.h"
#include "render/flat_painter.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"
#include "support/fake_window_ops.h"

namespace {

class Handover : public ::testing::Test {
 protected:
  int left = 0, top = 0;
  void SetUp() override {
    reset_render_state();
    display_window_origin(&left, &top);
  }
  void fill_frame(int colour) { clear_frame_and_depth(g_frame, nullptr, colour); }
  void set_frame(int x, int y, int colour) {
    u8* p = g_frame + 3 * (y * FRAME_WIDTH + x);
    p[0] = (u8)colour, p[1] = (u8)(colour >> 8), p[2] = (u8)(colour >> 16);
  }
  int display(int x, int y) { return pixel_of(g_display, DISPLAY_WIDTH, x, y, true); }
  static int pixel_of(const u8* p, int w, int x, int y, bool rgb) {
    const u8* q = p + 3 * (y * w + x);
    return rgb ? (q[0] << 16) | (q[1] << 8) | q[2] : (q[2] << 16) | (q[1] << 8) | q[0];
  }
};

}  // namespace

TEST_F(Handover, CubeViewCopiesTheWindowWithTheByteOrderSwapped) {
  std::mt19937 rng(3);
  for (size_t i = 0; i < sizeof g_frame; i++) g_frame[i] = (u8)rng();
  g_view3d = 1;
  g_fake_windows.clear();
  blit_frame_to_display();
  for (int y = 0; y < DISPLAY_ROWS; y++)
    for (int x = 0; x < DISPLAY_WIDTH; x++)
      ASSERT_EQ(display(x, y), frame_pixel(left + x, top + y)) << x << "," << y;
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 1);
}

TEST_F(Handover, FlatViewSharpensAgainstTheNeighbours) {
  fill_frame(0x808080);
  set_frame(left + 100, top + 100, 0x646464);            // brighter than its black neighbours
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (dx || dy) set_frame(left + 100 + dx, top + 100 + dy, 0);
  set_frame(left + 300, top + 300, 0x0A0A0A);            // much darker than its neighbours
  set_frame(left + 400, top + 400, 0x000000);            // black
  set_frame(left + 500, top + 0, 0x646464);              // rows 0 and 669 are copied as they are
  set_frame(left + 500, top + 669, 0x0A0A0A);
  blit_frame_to_display();
  EXPECT_EQ(display(50, 50), 0x808080);                  // a uniform area keeps its colour
  EXPECT_EQ(display(838, 400), 0x808080);
  EXPECT_EQ(display(100, 100), 0x787878);                // gain 1.2
  EXPECT_EQ(display(300, 300), 0x050505);                // gain 0.5
  EXPECT_EQ(display(400, 400), 0x000000);
  EXPECT_EQ(display(500, 0), 0x646464);
  EXPECT_EQ(display(500, 669), 0x0A0A0A);
  // A gain never above 1.2 for any pixel that is not black.
  std::mt19937 rng(5);
  for (size_t i = 0; i < sizeof g_frame; i++) g_frame[i] = (u8)(rng() % 256);
  blit_frame_to_display();
  for (int y = 1; y < DISPLAY_HEIGHT; y += 7)
    for (int x = 0; x < DISPLAY_WIDTH; x += 5) {
      const u8* f = g_frame + 3 * ((top + y) * FRAME_WIDTH + left + x);
      const u8* d = g_display + 3 * (y * DISPLAY_WIDTH + x);
      for (int i = 0; i < 3; i++) {
        ASSERT_LE(d[2 - i], std::min(255, (int)(f[i] * 1.2f) + 1));
        ASSERT_GE(d[2 - i], f[i] / 2);
      }
    }
}

TEST_F(Handover, ExportKeepsTheSharpenedPictureInTheFrame) {
  fill_frame(0x808080);
  set_frame(left + 100, top + 100, 0x646464);
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (dx || dy) set_frame(left + 100 + dx, top + 100 + dy, 0);
  g_export_flag = 1;
  blit_frame_to_display();
  g_export_flag = 0;
  EXPECT_EQ(frame_pixel(left + 100, top + 100), 0x787878);
  EXPECT_EQ(frame_pixel(left + 99, top + 100), 0);   // its neighbours were sharpened against it
}

// The smallest grid in the compact layout puts the window's last rows past the frame: it is kept
// inside, so no row past 949 is read.
TEST_F(Handover, WindowStaysInsideTheFrame) {
  const int layouts[][3] = {{10, 0, 200}, {10, -400, -300}, {14, 900, 900}, {12, 0, 0}};
  for (auto& l : layouts) {
    g_cell_unit = l[0];
    init_view_geometry();
    g_view_left = l[1];
    g_view_top = l[2];
    display_window_origin(&left, &top);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + DISPLAY_WIDTH, FRAME_WIDTH);
    EXPECT_LE(top + DISPLAY_ROWS, FRAME_HEIGHT);
    for (int flat : {0, 1}) {
      g_view3d = !flat;
      fill_frame(0x808080);
      set_frame(left, top + DISPLAY_ROWS - 1, 0x123456);
      blit_frame_to_display();
      EXPECT_EQ(display(0, DISPLAY_ROWS - 1), 0x123456);
    }
  }
  g_cell_unit = 12;
  init_view_geometry();
  g_view_left = g_view_top = 0;
  display_window_origin(&left, &top);
  EXPECT_EQ(left, 685 - 432);
  EXPECT_EQ(top, 535 - 432);
}

TEST_F(Handover, GridPictureArrivesWholeAndAsksForAPaint) {
  for (int unit : {14, 10}) {
    g_cell_unit = unit;
    init_view_geometry();
    int side = g_image_side;
    for (int i = 0; i < side * side; i++) {
      g_grid_image[3 * i] = (u8)i, g_grid_image[3 * i + 1] = (u8)(i >> 8), g_grid_image[3 * i + 2] = (u8)(i >> 16);
    }
    g_fake_windows.clear();
    g_paint_request = 0;
    publish_grid_image();
    EXPECT_EQ(g_paint_request, 1);
    EXPECT_EQ(g_fake_windows.count("gui_notify"), 1);
    EXPECT_EQ(g_fake_windows.calls.back().a, 102);
    EXPECT_EQ(g_fake_windows.calls.back().b, 3);
    for (int y : {0, side / 2, side - 1})
      for (int x = 0; x < side; x++)
        ASSERT_EQ(pixel_of(g_grid_display, side, x, y, true), pixel_of(g_grid_image, side, x, y, false))
            << unit << ": " << x << "," << y;
  }
  g_paint_request = 0;
}

TEST_F(Handover, WaitForThePanelEndsOnPaintTimeoutOrQuit) {
  // Painted by the GUI thread, which needs the engine exclusion the worker holds while drawing.
  {
    EngineLockGuard held;
    g_paint_request = 1;
    std::thread gui([] {
      EngineLockGuard gui_held;
      g_paint_request = 0;
    });
    EXPECT_EQ(wait_grid_painted(5000), 1);
    gui.join();
    EXPECT_EQ(engine_lock_depth(), 1);
  }
  // Never painted: the wait ends and drops the request.
  g_paint_request = 1;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_grid_painted(30), 0);
  EXPECT_EQ(g_paint_request, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Quitting ends it at once.
  g_paint_request = 1;
  g_quit = 1;
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_grid_painted(60000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  g_quit = 0;
  g_paint_request = 0;
}

TEST_F(Handover, DrawTargetsAndTheGridRedraw) {
  g_panel_x = 20, g_panel_y = 30;
  select_draw_target(1);
  EXPECT_EQ(g_target_pixels, g_grid_image);
  EXPECT_EQ(g_target_width, g_image_side);
  EXPECT_EQ(g_grid_origin_x, 0);
  select_draw_target(0);
  EXPECT_EQ(g_target_pixels, g_frame);
  EXPECT_EQ(g_target_width, FRAME_WIDTH);
  EXPECT_EQ(g_grid_origin_x, 20 + 252 - 60);
  EXPECT_EQ(g_grid_origin_y, 30);
  load_scene_puzzle();
  memset(g_grid_image, 0, sizeof g_grid_image);
  redraw_grid_2d(1);
  EXPECT_EQ(g_target_pixels, g_frame);
  EXPECT_EQ(grid_pixel(3, 3), g_box_shade_a);   // the grid picture got its fills
  EXPECT_EQ(grid_pixel(56, 3), g_thin_line_colour);
}
