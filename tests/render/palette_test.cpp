// Palette, view geometry, display codes of the accumulated marks, and the colour ramp.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/colour_ramp.h"
#include "render/logic_diagram.h"
#include "render/pixel_buffers.h"
#include "render_support.h"

// Pins the exact colours, view sizes and display codes that the render code derives from its
// global settings. The tests write the settings straight into globals, call the function that
// recomputes the derived values, and read the results back from other globals, so a setting takes
// effect only once that call follows it. Because this state is shared, the fixture resets it
// before each of its tests. The ramp test needs no fixture: it reads only the table it has just
// built.
class Palette : public ::testing::Test {
 protected:
  void SetUp() override { reset_render_state(); }
};

TEST_F(Palette, IntensityOutsideItsRangeBecomesTheDefault) {
  // Both ends, 130 and 230, are valid. A value outside is replaced by 205 rather than clamped to
  // the nearer end, and the result is written back to the global.
  const int cases[][2] = {{129, 205}, {231, 205}, {130, 130}, {230, 230}, {-5, 205}};
  for (auto& c : cases) {
    g_colour_intensity = c[0];
    init_palette();
    EXPECT_EQ(g_colour_intensity, c[1]) << c[0];
  }
}

TEST_F(Palette, ShadesAndBlends) {
  g_board_colour = 0x050A03;
  init_palette();
  // The shade is the board colour less 8 in each channel, stopping at zero: 05, 0A, 03 give 00,
  // 02, 00, with no borrow between channels.
  EXPECT_EQ(g_board_shade, 0x000200);
  EXPECT_EQ(g_box_shade_b, 0x000200);
  g_board_colour = 0xECEAD8;
  init_palette();
  EXPECT_EQ(g_board_shade, 0xE4E2D0);
  EXPECT_EQ(g_box_shade_a, 0xECEAD8);
  EXPECT_EQ(subtract_colour_sat(0x102030, 0x203010), 0x000020);
  const int pairs[][2] = {{0x0381FF, 0xFFFFFF}, {0xFF0000, 0x0000FF}, {0x123456, 0x123456}};
  for (auto& p : pairs) {
    EXPECT_EQ(blend_colour(p[0], p[1], 0), p[1]);
    EXPECT_EQ(blend_colour(p[0], p[1], 256), p[0]);
  }
  // Half of FF is 127.5, which ends as 7F in red but 80 in blue, so a change in rounding shows
  // here.
  EXPECT_EQ(blend_colour(0xFF0000, 0x0000FF, 128), 0x7F0080);
}

TEST_F(Palette, EntryPaletteAndDigitTables) {
  g_entry_mode = 1;
  init_palette();
  EXPECT_EQ(g_box_shade_a, g_board_colour);
  EXPECT_EQ(g_box_shade_b, 0xE2E0CC);
  EXPECT_EQ(g_thin_line_colour, 0xC0C0C0);
  EXPECT_EQ(g_thick_line_colour, 0xC0C0C0);
  g_entry_mode = 0;
  init_palette();
  EXPECT_EQ(g_thin_line_colour, 0xC0C0CC);
  EXPECT_EQ(g_box_shade_a, 0xECEAD8 & ~3);
  // Every digit table has the same base: entry d is digit d.
  EXPECT_EQ(g_digit_colours[0], 0);
  EXPECT_EQ(g_digit_colours[2], 0x39FF39);
  EXPECT_EQ(g_light_colours[2], 0x8BFF8A);
  EXPECT_EQ(g_light_colours[0], 0);
  EXPECT_EQ(g_digit_colours[9], 0x393939);
  EXPECT_NE(g_light_colours[9], 0);
  EXPECT_NE(g_pale_colours[9], 0);
}

TEST_F(Palette, SwitchingToPrintColoursAndBack) {
  g_custom_colour = 0x123457;
  switch_palette(1);
  // The custom colour loses its two lowest bits, 57 becoming 54, and the shade below is taken from
  // that result.
  EXPECT_EQ(g_board_colour, 0x123454);
  EXPECT_EQ(g_box_shade_b, 0x0A2C4C);
  switch_palette(1);   // a second switch keeps the first saved colours
  switch_palette(0);
  EXPECT_EQ(g_board_colour, 0xECEAD8);
  EXPECT_EQ(g_board_shade, 0xE4E2D0);
  switch_palette(0);   // nothing kept: nothing changes
  EXPECT_EQ(g_board_colour, 0xECEAD8);
  // The custom colour is still set, yet library mode prints on its own board colour.
  g_library_mode = 1;
  switch_palette(1);
  EXPECT_EQ(g_board_colour, 0xE8F0F4);
  switch_palette(0);
  EXPECT_EQ(g_board_colour, 0xECEAD8);
}

TEST_F(Palette, GeometryByCellUnit) {
  struct Case {
    // With unit u the side is 36u, the cell 4u, the half cell 2u and the depth 18u + 3; for 14
    // that is 504, 56, 28 and 255.
    int unit, side, cell, half, depth;
  } cases[] = {{14, 504, 56, 28, 255}, {12, 432, 48, 24, 219}, {11, 396, 44, 22, 201}, {10, 360, 40, 20, 183}};
  for (auto& c : cases) {
    g_cell_unit = c.unit;
    g_dirty = 0;
    init_view_geometry();
    EXPECT_EQ(g_grid_side, c.side);
    EXPECT_EQ(g_image_side, c.side + 1);
    EXPECT_EQ(g_scale3d, c.cell);
    EXPECT_EQ(g_half_cell, c.half);
    EXPECT_EQ(g_box_depth, c.depth);
    EXPECT_EQ(g_dirty, 1);
  }
  g_cell_unit = 14;
  init_view_geometry();
  EXPECT_FLOAT_EQ(g_grid_face[0][0], -252);
  EXPECT_FLOAT_EQ(g_grid_face[0][1], 252);
  EXPECT_FLOAT_EQ(g_grid_face[2][0], 252);
  EXPECT_FLOAT_EQ(g_grid_face[2][1], -252);
  EXPECT_FLOAT_EQ(g_grid_face[3][2], -255);
  EXPECT_EQ(g_digit_font, FONT_HELV29B);
  g_options.main_flags = 0x200;
  init_view_geometry();
  EXPECT_EQ(g_digit_font, FONT_HELV22B);
  g_cell_unit = 40;   // no such grid: the picture never outgrows its buffer
  init_view_geometry();
  EXPECT_EQ(g_image_side, 505);
}

TEST_F(Palette, DisplayCodesFromAccumulatedMarks) {
  // The highest bit wins: 4 gives code 4, then 2 gives 3, then 1 gives 5. Entry 4 is given no mark
  // and keeps its old code.
  g_mark_acc[0] = 0x6;
  g_mark_acc[1] = 0x2;
  g_mark_acc[2] = 0x1;
  g_mark_acc[3] = 0x3;
  g_can_highlight[4] = 9;
  candidate_display_codes();
  EXPECT_EQ(g_can_highlight[0], 4);
  EXPECT_EQ(g_can_highlight[1], 3);
  EXPECT_EQ(g_can_highlight[2], 5);
  EXPECT_EQ(g_can_highlight[3], 3);
  EXPECT_EQ(g_can_highlight[4], 9);
}

TEST(ColourRamp, EndsLegsAndPeaks) {
  build_colour_ramp(3);
  const int checks[][2] = {{0, 0x0006DD},  {31, 0x00DEDD}, {32, 0x00DDD7}, {63, 0x00DD00},
                           {64, 0x06DD00}, {95, 0xDEDD00}, {96, 0xDDD700}, {127, 0xDD0000}};
  for (auto& c : checks) EXPECT_EQ(g_colour_ramp[c[0]], c[1]) << c[0];
  // The brightest channel stays at DD, except at the ends of the first and third legs, where the
  // rising channel overshoots by one.
  for (int i = 0; i < RAMP_SIZE; i++) {
    int peak = std::max({(g_colour_ramp[i] >> 16) & 0xFF, (g_colour_ramp[i] >> 8) & 0xFF, g_colour_ramp[i] & 0xFF});
    EXPECT_EQ(peak, (i == 31 || i == 95) ? 0xDE : 0xDD) << i;
  }
  int copy[RAMP_SIZE];
  memcpy(copy, g_colour_ramp, sizeof copy);
  build_colour_ramp(3);
  build_colour_ramp(7);
  EXPECT_EQ(memcmp(copy, g_colour_ramp, sizeof copy), 0);
}
