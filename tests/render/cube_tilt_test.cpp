// The tilted cube as the panel shows it, with the program's own fonts: the board face shows the
// texel of the board plane under each pixel at any tilt, a candidate's digit stays a compact
// glyph at its candidate (on its tile while the cube is untilted), the pointer on a digit picks
// that candidate, and at shallow tilts the whole picture stays inside the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/engine_loop.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"

namespace {

struct Tilt {
  float a, b;   // g_angle_a (the pointer's horizontal offset), g_angle_b (vertical)
};

// Shallow tilts of either sign about each axis and both, and the extremes the pointer reaches
// (about +-2.9 and +-1.9 at the largest grid).
const Tilt kTilts[] = {{0.06f, 0.0f},  {-0.06f, 0.0f}, {0.0f, 0.06f},  {0.0f, -0.06f}, {0.1f, -0.08f},
                       {-0.2f, 0.15f}, {0.4f, -0.26f}, {-0.4f, 0.26f}, {0.5f, 0.5f},   {2.9f, 0.0f},
                       {-2.9f, 1.9f},  {1.2f, -1.5f}};

std::string tilt_name(Tilt t) { return std::to_string(t.a) + ", " + std::to_string(t.b); }

// The layout of the option bits for index 0-7, as the main window lays it out with the cube shown.
void use_layout(int index) {
  g_options.main_flags = (u16)(((index & 2) ? LAYOUT_GRID_SMALL : 0) | ((index & 1) ? LAYOUT_GRID_STEP : 0) |
                               ((index & 4) ? LAYOUT_COMPACT : 0));
  g_view3d = 1;
  update_display_mode();
  init_view_geometry();
}

// The cube with the program's fonts, the scene puzzle and a two-row logic as path 0; open
// candidates shown when `open` is set.
void cube_with_logic(int layout, bool open) {
  reset_cube_state();
  load_fonts_from((std::string(MORVA_HOME_DIR) + "/gfonts").c_str());
  use_layout(layout);
  g_view_flags = 0x4;
  g_display_flags = 0x2000000 | 0x200 | 0x100000 | (open ? 0x2 : 0);
  g_lines_style = 0x4;
  two_truth_path();
}

// The 3D view at rest with both angles 0: the state right after the switch to the cube.
void untilted_3d() {
  set_tilt(0.0f, 0.0f);
  g_view3d = 1;
}

// The part of the frame the panel shows: the display window, cut at the panel's own size.
struct PanelArea {
  int x0, y0, x1, y1;   // frame pixels, x1 and y1 exclusive
};
PanelArea panel_area() {
  int left, top;
  display_window_origin(&left, &top);
  int w = std::min(DISPLAY_WIDTH, g_layout_width - 1 - g_panel_x);
  int h = std::min(DISPLAY_HEIGHT, g_layout_height - 100 - g_panel_y);
  return {left, top, left + w, top + h};
}

// The pointer on frame pixel (x, y), in panel pixels.
void point_at_frame(int x, int y) {
  PanelArea p = panel_area();
  g_mouse_x = x - p.x0 + g_panel_x;
  g_mouse_y = y - p.y0 + g_panel_y;
}

}  // namespace

TEST(CubeTilt, BoardFaceShowsTheTexelOfTheBoardPlaneUnderEachPixel) {
  // Each texel of the grid picture carries its own index (opaque), so the frame tells which
  // texel every pixel of the board face shows. The expected texel comes from solving the
  // rotation for the point of the board plane that turns onto the pixel.
  for (bool behind : {false, true})
    for (Tilt t : kTilts) {
      SCOPED_TRACE(tilt_name(t) + (behind ? " board behind" : ""));
      reset_cube_state();
      g_view_flags = behind ? 0x8 : 0;
      set_tilt(t.a, t.b);
      for (int i = 0; i < g_image_side * g_image_side; i++) {
        g_grid_image[3 * i] = (u8)(3 | ((i >> 16) << 2));
        g_grid_image[3 * i + 1] = (u8)i;
        g_grid_image[3 * i + 2] = (u8)(i >> 8);
      }
      draw_face(g_grid_face[0], g_grid_face[1], g_grid_face[2], g_grid_face[3], 0x876543, FACE_BOARD);
      const float* m = g_view_matrix;
      double plane = behind ? g_box_depth : -g_box_depth, half = g_grid_side / 2;
      double det = (double)m[0] * m[4] - (double)m[1] * m[3];
      int drawn = 0, off = 0;
      for (int y = 0; y < FRAME_HEIGHT; y++)
        for (int x = 0; x < FRAME_WIDTH; x++) {
          if (g_depth_buffer[y * FRAME_WIDTH + x] == DEPTH_FAR) continue;
          drawn++;
          // px = m0 X + m1 Y + m2 plane, py = m3 X + m4 Y + m5 plane.
          double px = x - 625 - m[2] * plane, py = 475 - y - m[5] * plane;
          double X = (px * m[4] - py * m[1]) / det, Y = (py * m[0] - px * m[3]) / det;
          int u = (int)(X + half), w = (int)(half - Y);
          const u8* p = g_frame + 3 * (y * FRAME_WIDTH + x);
          int shown = (p[2] << 8 | p[1]) | ((p[0] >> 2) << 16);
          bool inside = u >= 0 && u < g_image_side && w >= 0 && w < g_image_side;
          if (inside && shown != w * g_image_side + u) off++;
        }
      ASSERT_GT(drawn, 1000);
      // Only a point on a texel border may fall either way by rounding.
      EXPECT_LE(off, drawn / 1000 + 2) << off << " of " << drawn << " pixels show another texel";
    }
}

TEST(CubeTilt, CandidateDigitIsACompactGlyphAtItsCandidate) {
  // One digit alone on an empty frame: every inked pixel lies within the turned rectangle of the
  // glyph around its candidate (the candidate's place in its cell while the cube is untilted),
  // so no pixel strays from it, and the glyph keeps most of its pixels at a shallow tilt.
  std::vector<Tilt> tilts(std::begin(kTilts), std::end(kTilts));
  tilts.insert(tilts.begin(), Tilt{0.0f, 0.0f});
  const int r = 4, c = 6;
  for (Tilt t : tilts)
    for (int d : {0, 4, 8}) {
      SCOPED_TRACE(tilt_name(t) + " digit " + std::to_string(d + 1));
      cube_with_logic(0, true);
      if (t.a == 0.0f && t.b == 0.0f)
        untilted_3d();
      else
        set_tilt(t.a, t.b);
      clear_frame();
      draw_candidate_digit(r, c, d, g_cand_box_size, 0, DIGIT_OPEN | 0x15);
      float x = cand_x(c), y = cand_y(r), z = cand_z(d);
      if (untilted()) spread_in_cell(d, &x, &y);
      int x0 = FRAME_WIDTH, y0 = FRAME_HEIGHT, x1 = -1, y1 = -1;
      for (float dx : {-4.0f, 3.0f})
        for (float dy : {7.0f, -6.0f}) {
          int fx, fy;
          frame_point(x + dx, y + dy, z, &fx, &fy);
          x0 = std::min(x0, fx - 1), x1 = std::max(x1, fx + 1);
          y0 = std::min(y0, fy - 1), y1 = std::max(y1, fy + 1);
        }
      int ink = count_other(g_board_colour, 0, 0, FRAME_WIDTH, FRAME_HEIGHT);
      int inside = count_other(g_board_colour, x0, y0, x1 + 1, y1 + 1);
      EXPECT_EQ(inside, ink) << "pixels outside the glyph's rectangle " << x0 << "," << y0 << " - " << x1 << ","
                             << y1;
      if (std::fabs(t.a) <= 0.5f && std::fabs(t.b) <= 0.5f) {
        EXPECT_GE(ink, 12);
      }
    }
}

TEST(CubeTilt, PointerOnADrawnDigitPicksItsCandidate) {
  // The whole cube is drawn (recording every candidate's place), then each digit of two cells is
  // drawn alone to find where it shows; the pointer at the middle of its ink picks it.
  for (Tilt t : {Tilt{0.0f, 0.0f}, Tilt{0.45f, -0.35f}, Tilt{-0.3f, 0.5f}}) {
    SCOPED_TRACE(tilt_name(t));
    cube_with_logic(0, true);
    for (int can = 0; can < NCANDS; can++)
      if (g_can_state[can] != CAN_TRUE) g_can_state[can] = CAN_OPEN;
    if (t.a == 0.0f && t.b == 0.0f)
      untilted_3d();
    else
      set_tilt(t.a, t.b);
    draw_all_candidates();
    for (int cell : {cell_index(2, 2), cell_index(7, 5)})
      for (int d = 0; d < 9; d++) {
        int r = cell / 9, c = cell % 9, can = can_index(r, c, d);
        if (g_can_state[can] != CAN_OPEN) continue;   // a placed digit is no tile and no pick
        clear_frame();
        draw_candidate_digit(r, c, d, g_cand_box_size, 0, DIGIT_OPEN | 0x15);
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < FRAME_HEIGHT; y++)
          for (int x = 0; x < FRAME_WIDTH; x++)
            if (frame_pixel(x, y) != g_board_colour) sx += x, sy += y, n++;
        ASSERT_GT(n, 0) << "digit " << d + 1;
        point_at_frame((int)(sx / n), (int)(sy / n));
        int column, row, digit = pick_candidate_3d(&column, &row);
        EXPECT_EQ(can_index(row, column, digit), can) << "digit " << d + 1 << " of cell " << cell;
      }
  }
}

TEST(CubeTilt, ShallowTiltKeepsThePictureInsideThePanel) {
  // Every layout whose panel leaves the cube room to turn, at shallow tilts: the board, its walls,
  // the candidates and the logic all lie inside the part of the frame the panel shows.
  const Tilt shallow[] = {{0.06f, 0.0f}, {-0.06f, 0.0f}, {0.0f, 0.06f}, {0.0f, -0.06f},
                          {0.2f, 0.2f},  {-0.2f, 0.2f},  {0.2f, -0.2f}, {-0.2f, -0.2f}};
  for (int layout = 0; layout < 6; layout++)
    for (Tilt t : shallow) {
      SCOPED_TRACE("layout " + std::to_string(layout) + " tilt " + tilt_name(t));
      cube_with_logic(layout, true);
      set_tilt(t.a, t.b);
      draw_cube_frame(0);
      PanelArea p = panel_area();
      Box drawn = drawn_box(g_board_colour);
      ASSERT_GE(drawn.x0, 0);
      EXPECT_GE(drawn.x0, p.x0);
      EXPECT_GE(drawn.y0, p.y0);
      EXPECT_LT(drawn.x1, p.x1);
      EXPECT_LT(drawn.y1, p.y1);
    }
}
