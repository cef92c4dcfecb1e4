// The search diagram: the width of a step on both sides of the 200-step boundary, a full trace
// drawn wholly inside the frame, and node 0 told apart from set 0 in the title.
#include "engine/search_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/node_search.h"
#include "engine/search_trace.h"
#include "render/pixel_buffers.h"
#include "render_support.h"
#include "support/fake_window_ops.h"

namespace {

constexpr int PLOT = 0x123456;
constexpr int BAR = 0x999999;

class SearchDiagram : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_render_state();
    reset_search_trace();
    g_board_colour = 0xF0F0F0;
    g_end_perms = 0;
  }
  // n steps, each making the same number of perms (bars of full height), no candidate fixed.
  static void even_trace(int n) {
    reset_search_trace();
    g_step_count = n;
    for (int i = 0; i < n; i++) {
      g_step_new[i] = 50;
      g_step_false[i] = g_step_true[i] = 0;
    }
  }
  // Smallest rectangle holding every pixel that differs from the board colour.
  static void drawn_extent(int& x0, int& y0, int& x1, int& y1) {
    x0 = FRAME_WIDTH, y0 = FRAME_HEIGHT, x1 = -1, y1 = -1;
    for (int y = 0; y < FRAME_HEIGHT; y++)
      for (int x = 0; x < FRAME_WIDTH; x++)
        if (frame_pixel(x, y) != g_board_colour) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
  }
};

TEST_F(SearchDiagram, FourPixelsAStepUpTo200StepsThenThree) {
  struct Case {
    int steps, width, bar;
  };
  for (Case k : {Case{200, 4, 3}, Case{201, 3, 2}}) {
    SCOPED_TRACE(k.steps);
    even_trace(k.steps);
    g_fake_windows.clear();
    draw_search_diagram(5, PLOT);
    EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 1);
    for (int i : {0, 1, k.steps - 1}) {
      int x = 263 + i * k.width;
      for (int b = 0; b < k.bar; b++) EXPECT_EQ(frame_pixel(x + b, 300), BAR) << i << " " << b;
      EXPECT_EQ(frame_pixel(x + k.bar, 300), PLOT) << i;
      EXPECT_EQ(frame_pixel(x, 181), BAR);   // full height: up to the plot's top row
    }
    int right = 262 + k.width * (k.steps + 1);
    EXPECT_EQ(frame_pixel(right, 300), PLOT);
    EXPECT_NE(frame_pixel(right + 1, 300), PLOT);
  }
}

TEST_F(SearchDiagram, AFullTraceStaysInsideTheFrame) {
  reset_search_trace();
  g_step_count = TRACE_STEPS;
  for (int i = 0; i < TRACE_STEPS; i++) {
    g_step_new[i] = i * 1000;
    g_step_false[i] = g_step_true[i] = 255;
    g_step_false_list[i] = {728, (u16)i};
    g_step_true_list[i] = {0, (u16)i};
  }
  g_step_false_count = g_step_true_count = TRACE_STEPS;
  g_end_perms = 123456;
  draw_search_diagram(323, PLOT);
  int x0, y0, x1, y1;
  drawn_extent(x0, y0, x1, y1);
  EXPECT_GE(x0, 255);
  EXPECT_GE(y0, 170);
  EXPECT_LT(x1, FRAME_WIDTH - 40);
  EXPECT_LT(y1, FRAME_HEIGHT - 60);
  // The labels stop before the counter reaches its end row.
  EXPECT_GT(y1, 436 + 300);
}

// A node start is never named like a set: node 0 and set 0 give different titles.
TEST_F(SearchDiagram, NodeZeroIsNotTitledAsSetZero) {
  g_inode = 1;
  g_node_to_can[0] = 14;
  even_trace(10);
  auto title = [] {
    std::vector<int> px;
    for (int y = 184; y < 200; y++)
      for (int x = 266; x < 330; x++) px.push_back(frame_pixel(x, y));
    return px;
  };
  draw_search_diagram(0, PLOT);
  std::vector<int> set_title = title();
  draw_search_diagram(diagram_node_start(0), PLOT);
  std::vector<int> node_title = title();
  EXPECT_NE(set_title, node_title);
  draw_search_diagram(-1000, PLOT);   // no such node: "pxxx", still drawn
  EXPECT_NE(title(), node_title);
  g_inode = 0;
}

}  // namespace
