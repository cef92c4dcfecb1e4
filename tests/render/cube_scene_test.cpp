// The cube scene: candidate placement, the candidates of the 3D view, digits on their tiles, the
// elimination boxes and their blink, the board frame and grid lines, and the panel routines.
#include <gtest/gtest.h>

#include <cstring>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_diagram.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"
#include "solver/grid_eval.h"

namespace {

constexpr int DIGIT_OPEN_STYLE = DIGIT_OPEN | 0x15;   // as the open candidates use it

class Cube : public ::testing::Test {
 protected:
  void SetUp() override { reset_cube_state(); }
  u64 frame_sum() { return checksum(g_frame, sizeof g_frame); }
  // An open cell of the scene puzzle and one of its open digits.
  void open_candidate(int* r, int* c, int* d) {
    for (int can = 0; can < NCANDS; can++)
      if (g_can_state[can] & CAN_OPEN) {
        *r = can_row(can), *c = can_col(can), *d = can_digit(can);
        return;
      }
  }
};

}  // namespace

TEST_F(Cube, CandidatePositionsInCubeSpace) {
  EXPECT_EQ(cand_x(0), -224);
  EXPECT_EQ(cand_x(8), 224);
  EXPECT_EQ(cand_y(0), 224);
  EXPECT_EQ(cand_z(0), -224);
  EXPECT_EQ(cand_z(8), 224);
}

TEST_F(Cube, DigitsOfACellStandBehindEachOtherUntiltedOrSpreadOverTheCell) {
  g_view3d = 1;   // the 3D view, but not tilted
  for (int d = 0; d < 9; d++) draw_candidate_box(4, 5, d, 3, 3, 3, 0xFF0000, BOX_GRID | BOX_RECORD);
  for (int d = 0; d < 9; d++) {
    EXPECT_EQ(g_cand_screen_x[can_index(4, 5, d)], (int)cand_x(5));
    EXPECT_EQ(g_cand_screen_y[can_index(4, 5, d)], (int)cand_y(4));
  }
  Box behind = drawn_box(g_board_colour);
  EXPECT_EQ(behind.width(), 7);

  clear_frame();
  for (int d = 0; d < 9; d++) draw_candidate_box(4, 5, d, 3, 3, 3, 0xFF0000, BOX_GRID | BOX_FLAT_SPREAD);
  Box spread = drawn_box(g_board_colour);
  int step = g_cell_unit + 2;
  EXPECT_EQ(spread.width(), 2 * step + 7);
  EXPECT_EQ(spread.height(), 2 * step + 7);
  int x, y;
  frame_point(cand_x(5) - step, cand_y(4) + step, 0, &x, &y);   // digit 1: top-left square
  EXPECT_EQ(frame_pixel(x, y), 0xFF0000);
}

TEST_F(Cube, CandidatesOfThe3DView) {
  load_scene_puzzle();
  g_display_flags = 0x2;
  set_tilt(0.4f, 0.3f);
  int r = 0, c = 0, d = 0;
  open_candidate(&r, &c, &d);
  int gone = can_index(r, c, (d + 1) % 9);
  while (g_can_state[gone] & CAN_OPEN) gone = can_index(r, c, (can_digit(gone) + 1) % 9);
  int placed = -1;
  for (int can = 0; can < NCANDS && placed < 0; can++)
    if (g_can_state[can] == CAN_TRUE) placed = can;
  draw_all_candidates();
  EXPECT_NE(g_cand_screen_x[can_index(r, c, d)], SCREEN_NONE);
  EXPECT_EQ(g_cand_screen_x[gone], SCREEN_NONE);    // eliminated: never drawn
  EXPECT_EQ(g_cand_screen_x[placed], SCREEN_NONE);  // true candidates are not recorded

  // A true candidate shows its large digit and box only in the true view or when solved.
  auto picture = [&](int flags, int status) {
    clear_frame();
    g_display_flags = flags;
    g_grid_status = status;
    draw_all_candidates();
    return checksum(g_frame, sizeof g_frame);
  };
  u64 hidden = picture(0x2, 0), shown = picture(0x22, 0);
  EXPECT_NE(hidden, shown);
  EXPECT_EQ(picture(0x2, SOLVE_SOLVED), shown);
  EXPECT_EQ(picture(0x800022, 0), hidden);
  // The flat view draws no candidate at all.
  set_flat();
  EXPECT_EQ(picture(0x22, 0), picture(0, 0));
}

TEST_F(Cube, DigitLiesOnItsOwnTileAndHidesBehindNearerFaces) {
  g_view3d = 1;
  auto digit_pixels = [] { return count_colour(0x202020, 0, 0, FRAME_WIDTH, FRAME_HEIGHT); };
  // Over the back wall: the translucent tile keeps no depth, the digit shows through it.
  g_view_flags = 0x4;
  draw_board_frame();
  draw_candidate_box(3, 3, 4, 7, 8, 2, 0xFFFF01, BOX_GRID | BOX_TRANSLUCENT);
  draw_candidate_digit(3, 3, 4, 8, 0xFFFF01, DIGIT_OPEN_STYLE);
  EXPECT_GT(digit_pixels(), 10);
  // A solid face 1 in front of the digit's plane still lets it show; one 6 in front hides it.
  clear_frame();
  draw_candidate_box((int)cand_x(3), (int)cand_y(3), (int)cand_z(4) - 1, 20, 20, 0, 0x00FF00, 0);
  draw_candidate_digit(3, 3, 4, 8, 0xFFFF01, DIGIT_OPEN_STYLE);
  EXPECT_GT(digit_pixels(), 10);
  clear_frame();
  float z = cand_z(4) - 6;
  draw_candidate_box((int)cand_x(3), (int)cand_y(3), (int)z, 20, 20, 1, 0x0000FF, 0);
  draw_candidate_digit(3, 3, 4, 8, 0xFFFF01, DIGIT_OPEN_STYLE);
  EXPECT_EQ(digit_pixels(), 0);
  // Coordinates outside the grid draw nothing.
  clear_frame();
  draw_candidate_digit(9, 0, 0, 8, 0, DIGIT_OPEN_STYLE);
  draw_candidate_digit(0, -1, 0, 8, 0, DIGIT_OPEN_STYLE);
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
}

TEST_F(Cube, EliminatedSolutionCandidateBlinks) {
  load_scene_puzzle();
  set_tilt(0.2f, 0.1f);
  int r = 0, c = 0, d = 0;
  open_candidate(&r, &c, &d);
  int can = can_index(r, c, d);
  g_result_mark[can] = 0x1;
  g_solution_known = 1;
  g_solution[cell_index(r, c)] = (u8)(d + 1);
  int x, y;
  frame_point(cand_x(c), cand_y(r), cand_z(d), &x, &y);
  g_blink_on = 1;
  draw_elimination_marks();
  EXPECT_EQ(g_blink_redraw, 1);
  EXPECT_EQ(g_can_highlight[can], 2);
  int on = frame_pixel(x, y);
  EXPECT_GT(on >> 16, (on & 0xFF) + 40) << std::hex << on;   // orange over the board
  clear_frame();
  g_can_highlight[can] = 0;
  g_blink_on = 0;
  draw_elimination_marks();
  EXPECT_EQ(g_can_highlight[can], 9);
  int off = frame_pixel(x, y);
  EXPECT_NEAR(off >> 16, off & 0xFF, 24) << std::hex << off;   // grey
  EXPECT_EQ(g_blend_keep, 0.9f);                                // restored

  // A candidate kept out by bit 0x40 gets no box.
  clear_frame();
  g_result_mark[can] = 0x41;
  draw_elimination_marks();
  EXPECT_EQ(frame_pixel(x, y), g_board_colour);
}

TEST_F(Cube, BoardFrameAndGridLines) {
  g_view_flags = 0x4;
  draw_board_frame();
  // Flat: lines 0 and 9 are missing, the sunken bevel stands around the grid instead.
  int left = FRAME_CENTRE_X - g_grid_side / 2, top = FRAME_CENTRE_Y - g_grid_side / 2;
  EXPECT_NE(frame_pixel(left, 400), 0xA0A0A0);
  EXPECT_EQ(frame_pixel(left - 2, 400), 0x808080);
  EXPECT_EQ(frame_pixel(left + 3 * g_scale3d, 400), g_thick_line_colour);
  EXPECT_EQ(frame_pixel(left + g_scale3d, 400), g_thin_line_colour);
  EXPECT_EQ(frame_pixel(500, top + g_grid_side + 1), 0xEEEEEE);
  EXPECT_EQ(frame_pixel(left + 5, top + 5), g_board_colour);                 // box 1
  EXPECT_EQ(frame_pixel(left + 3 * g_scale3d + 5, top + 5), g_board_shade);  // box 2
  // 3D (untilted): all ten lines of each direction, no bevel.
  clear_frame();
  g_view3d = 1;
  draw_board_frame();
  EXPECT_EQ(frame_pixel(left, 400), 0xA0A0A0);
  EXPECT_EQ(frame_pixel(left + g_grid_side, 400), 0xA0A0A0);
  EXPECT_EQ(frame_pixel(left + g_scale3d, 400), 0xD0D0D0);
  EXPECT_EQ(frame_pixel(left - 2, 400), g_board_colour);
  // Without bit 0x4, or with 0x8, no board at all.
  for (int flags : {0, 0xC}) {
    clear_frame();
    g_view_flags = flags;
    draw_board_frame();
    EXPECT_EQ(drawn_box(g_board_colour).width(), 0) << flags;
  }
}

TEST_F(Cube, BevelFramesSunkenRaisedAndStacked) {
  struct Case {
    int library, cover_view, groups;
    int top_left, bottom_right;
    int copies;
  } cases[] = {
      {0, 0, 0, 0x808080, 0xEEEEEE, 0},
      {1, 0, 0, 0xEEEEEE, 0x808080, 0},
      {0, 1, 3, 0xEEEEEE, 0x808080, 2},
  };
  for (const Case& k : cases) {
    clear_frame();
    g_library_mode = k.library;
    g_logic_mode = k.cover_view ? LM_COVER_VIEW : 0;
    g_cover_group = k.groups;
    draw_bevel_frame(100, 100, 50, 40, 3);
    EXPECT_EQ(frame_pixel(99, 120), k.top_left) << k.library << k.cover_view;
    EXPECT_EQ(frame_pixel(151, 120), k.bottom_right) << k.library << k.cover_view;
    // Stacked copies: moved 4k right and up.
    for (int i = 1; i <= k.copies; i++) EXPECT_EQ(frame_pixel(99 + 4 * i, 110), k.top_left) << i;
  }
  g_library_mode = 0;
}

TEST_F(Cube, CursorMarks) {
  g_view_left = 10, g_panel_x = 4, g_view_top = 6, g_panel_y = 2;
  draw_cursor_marks(100, 50, 1);
  EXPECT_EQ(g_pointer_x, 100 + 10 - 504 - 4 + 685);
  EXPECT_EQ(g_pointer_y, 50 + 6 - 504 - 2 + 535);
  draw_cursor_marks(0, 0, 2);
  EXPECT_EQ(g_pointer_x, 625);
  EXPECT_EQ(g_pointer_y, 475);
  draw_cursor_marks(300, 200, 0);
  EXPECT_EQ(frame_pixel(292, 200), 0x000000);
  EXPECT_EQ(frame_pixel(300, 208), 0x000003);
  EXPECT_EQ(count_other(g_board_colour, 280, 180, 320, 220), 17 + 16);
}

TEST_F(Cube, ListPanelTintedOrFilled) {
  g_diag_cell_w = g_diag_cell_h = 8;
  draw_list_panel(4, 2, 100, 100);
  int tinted = frame_pixel(110, 110);
  EXPECT_EQ(tinted, blend_colour(g_board_colour, 0xAAAAAA, 204));
  EXPECT_EQ(frame_pixel(96, 110), 0xEEEEEE);                      // raised ring, top-left
  EXPECT_EQ(frame_pixel(96 + 4 * 8 + 58, 110), 0x808080);         // bottom-right
  clear_frame();
  g_diag_cell_w = g_diag_cell_h = 16;
  draw_list_panel(4, 2, 100, 100);
  EXPECT_EQ(frame_pixel(110, 110), 0xE0DDD4);
}

TEST_F(Cube, WholePicturesAtAnyTiltStayInsideTheBuffers) {
  // Seeded tilts, with and without perspective, of the scene logic with every display option
  // that adds drawing; the sanitizer checks that nothing is written outside the buffers.
  load_scene_puzzle();
  int ra, rb, ca, cb;
  int d = set_up_two_truth_logic(&ra, &rb, &ca, &cb) - 1;
  set_path(0, {set_id_r(ra, d), set_id_b(cell_box(ra, ca), d), set_id_n(rb, cb)},
           {set_id_c(ca, d), set_id_c(cb, d), set_id_b(4, d)});
  g_view_flags = 0x4;
  g_lines_style = 0x4;
  g_display_flags = 0x2 | 0x4 | 0x20 | 0x80 | 0x200 | 0x400 | 0x2000000;
  g_can_sel[can_index(ra, ca, d)] = 2;
  u32 seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 8; i++) {
    float a = (float)((int)(next() % 6000) - 3000) / 1000.0f;
    float b = (float)((int)(next() % 6000) - 3000) / 1000.0f;
    set_tilt(a, b);
    g_view_flags = (i & 1) ? 0x14 : 0x4;
    g_display_flags = (g_display_flags & ~0x10) | ((i & 2) ? 0x10 : 0);
    draw_cube_frame(0);
    EXPECT_GT(count_other(g_board_colour, 0, 0, FRAME_WIDTH, FRAME_HEIGHT), 1000) << a << " " << b;
  }
}
