// The flat grid painter: anchors, colour styles, marks, filters, outlines and the inputs that
// could index past a table or draw past the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/set_bars.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/colour_ramp.h"
#include "render/flat_painter.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render_support.h"
#include "scenes.h"
#include "solver/backtracker.h"
#include "solver/classifier.h"
#include "support/dir_listing.h"
#include "support/engine_reset.h"

namespace {

class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_render_state();
    load_scene_puzzle();
  }
  // Pixels of the cell's interior.
  std::vector<int> cell_pixels(int column, int row) {
    std::vector<int> px;
    int s = 4 * g_cell_unit;
    for (int y = row * s + 1; y < row * s + s; y++)
      for (int x = column * s + 1; x < column * s + s; x++) px.push_back(grid_pixel(x, y));
    return px;
  }
  int count(int column, int row, int colour) {
    int n = 0;
    for (int p : cell_pixels(column, row)) n += p == colour;
    return n;
  }
  std::vector<u8> picture() {
    return std::vector<u8>(g_grid_image, g_grid_image + 3 * g_image_side * g_image_side);
  }
};

}  // namespace

TEST_F(Painter, AnchorsOfCandidatesAndTheirTrackOffsets) {
  struct Case {
    int position, overlap, x, y;
  } cases[] = {{1, 0, 9, 4}, {9, 0, 41, 36}, {0, 0, 25, 20}, {1, 1, 5, 8}, {3, 1, 37, 0}, {5, 1, 25, 20}, {0, 1, 25, 20}};
  for (auto& c : cases) {
    g_bar_overlap = c.overlap;
    int x, y;
    candidate_anchor(0, 0, c.position, &x, &y);
    EXPECT_EQ(x, c.x) << c.position << " overlap " << c.overlap;
    EXPECT_EQ(y, c.y) << c.position << " overlap " << c.overlap;
  }
  // The placed digit's glyph starts at (22, 13): mark that cell of the glyph.
  const FontRecord& f = g_font_table[g_digit_font];
  memset(g_font_glyphs[g_digit_font] + '5' * f.rows * f.row_bytes, 1, f.rows * f.row_bytes);
  g_font_glyphs[g_digit_font]['5' * f.rows * f.row_bytes] = GLYPH_INK;
  draw_cell(5, 0, 0, 0, 0x123456, 0);
  EXPECT_EQ(grid_pixel(22, 13), 0x123456);
  EXPECT_EQ(grid_pixel(21, 13), 0);
  EXPECT_EQ(grid_pixel(22, 12), 0);
}

TEST_F(Painter, TextColourOnABoxFollowsItsBrightness) {
  const int boxes[][2] = {{0x0381FF, 0xFFFFFF}, {0xFF0303, 0xFFFFFF}, {0xEE9943, 0xFFFFFF},
                          {0x03D503, 3},        {0xDFDF03, 3},        {0xFFDDBF, 3}};
  for (auto& b : boxes) {
    memset(g_grid_image, 0, sizeof g_grid_image);
    draw_cell(1, 4, 4, 1, b[0], 0x999999);
    EXPECT_GT(count(4, 4, b[0] & 0xFFFFFF), 20) << std::hex << b[0];
    EXPECT_EQ(count(4, 4, 3) > 0, b[1] == 3) << std::hex << b[0];
  }
}

TEST_F(Painter, CandidateInThePaperColourLeavesItsSubCellEmpty) {
  int column = 2, row = 0;   // r1c3 holds 1, 2 and 4
  ASSERT_TRUE(g_can_state[can_index(row, column, 0)] & CAN_OPEN);
  paint_scene();
  int paper = grid_pixel(column * 56 + 30, row * 56 + 30);
  int with = 56 * 56 - count(column, row, paper);
  g_can_state[can_index(row, column, 0)] = 0;
  paint_scene();
  int without = 56 * 56 - count(column, row, paper);
  EXPECT_LT(without, with);
  // Sub-cell of candidate 1 (anchor (9, 4) of the cell, glyph rows below it) is all paper.
  int x0 = column * 56 + 9, y0 = row * 56 + 4;
  for (int y = y0; y < y0 + 14; y++)
    for (int x = x0; x < x0 + 8; x++) EXPECT_EQ(grid_pixel(x, y), paper) << x << "," << y;
}

TEST_F(Painter, ColourMarkFillsTheCellOrBecomesARingBesideATint) {
  int column = 6, row = 0, s = 56, x = column * s, y = row * s;   // r1c7 holds 1, 4, 8, 9
  g_cell_colour[cell_index(row, column)] = 3;
  paint_scene();
  int f = (g_digit_colours[3] & ~3) | 1;
  EXPECT_EQ(grid_pixel(x + 2, y + 2), f);
  EXPECT_EQ(grid_pixel(x + s - 2, y + s - 2), f);
  EXPECT_NE(grid_pixel(x + 1, y + 28), f);
  EXPECT_EQ(grid_pixel(x, y + 28), 0x808083);    // sunken bevel on the cell edge: left is dark
  // A digit-filter tint in the same cell: the mark becomes a ring of six lines, the innermost
  // under the raised bevel of the ring's inner edge.
  g_filter = 1 << (5 + 8);                        // digit 8 selected, filter "Cell"
  paint_scene();
  for (int i = 2; i <= 6; i++) EXPECT_EQ(grid_pixel(x + i, y + 28), f) << i;
  EXPECT_EQ(grid_pixel(x + 7, y + 28), 0xFFFFFF);
  EXPECT_EQ(grid_pixel(x + 20, y + s - 8), 0x808083);
  EXPECT_EQ(grid_pixel(x + 20, y + 28), g_filter_colours[8]);
}

// The five "Mark Cell" items set the colour marks 1 to 5; the swatch of each item's picture
// (bitmaps/color1$.bmp to color5$.bmp, 24-bit, rows bottom-up) is the colour the mark fills the
// cell with (the painter's two material bits of blue aside).
TEST_F(Painter, EachMarkCellPictureShowsTheColourItsMarkPaints) {
  int column = 6, row = 0, s = 56, x = column * s, y = row * s;
  for (int mark = 1; mark <= 5; mark++) {
    SCOPED_TRACE(mark);
    g_cell_colour[cell_index(row, column)] = (u8)mark;
    paint_scene();
    int painted = grid_pixel(x + 2, y + 2);
    std::string path = std::string(MORVA_HOME_DIR) + "/bitmaps/color" + std::to_string(mark) + "$.bmp";
    std::string b = file_text(path);
    ASSERT_GE(b.size(), 54u + 16 * 48);
    auto byte = [&b](size_t i) { return (int)(u8)b[i]; };
    size_t at = (size_t)(byte(10) | byte(11) << 8) + (15 - 8) * 48 + 8 * 3;   // the swatch's pixel (8, 8)
    int swatch = byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
    EXPECT_EQ(swatch & ~3, painted & ~3) << std::hex << "swatch " << swatch << ", painted " << painted;
  }
}

TEST_F(Painter, CellFilterTintsBySelectedDigits) {
  g_filter = 1 << (5 + 5);   // digit 5
  paint_scene();
  EXPECT_EQ(grid_pixel(4 * 56 + 3, 4 * 56 + 3), 0x000001);       // r5c5: only 5 is open
  EXPECT_EQ(grid_pixel(4 * 56 + 3, 3 * 56 + 3), 0xECEAD8 & ~3);   // r4c5 is placed
  EXPECT_EQ(grid_pixel(4 * 56 + 3, 0 * 56 + 3), 0xE4E2D0);        // r1c5 is placed
  int r = 3, c = 3;                                                // r4c4 holds 5, 7, 9
  EXPECT_EQ(grid_pixel(c * 56 + 3, r * 56 + 3), g_filter_colours[5]);
}

TEST_F(Painter, HiddenAssignedValuesShowOnlyTheTints) {
  int column = 0, row = 0;   // a given 5
  g_cell_colour[cell_index(row, column)] = 2;
  g_display_flags = 0x800000;
  paint_scene();
  int shade = g_box_shade_a;
  EXPECT_EQ(count(column, row, shade), 55 * 55);
  g_display_flags = 0x800000 | 0x40000000;   // with cell tiles: the raised bevel only
  paint_scene();
  EXPECT_EQ(grid_pixel(0, 10), 0xFFFFFF);
  EXPECT_EQ(grid_pixel(55, 10), 0x808083);
  g_selection_on = 1;
  g_cell_sel[cell_index(row, column)] = 1;
  paint_scene();
  EXPECT_EQ(grid_pixel(20, 20), (blend_colour(shade, 0x0000FF, 180) & ~3) | 1);
}

TEST_F(Painter, MorphDragOutlinesOnlyTheCursorSetsAndClearsTheMarks) {
  g_set_rec[set_id_r(6, 2)].flags = 0x04;
  g_set_rec[set_id_b(8, 2)].flags = 0x04;
  g_morph_state = 1;
  g_cursor_row = 1, g_cursor_col = 4, g_cursor_digit = 2;
  paint_scene();
  g_morph_state = 0;
  // Raised outline of the cursor's row (rows 1..2 over all columns), white on top.
  EXPECT_EQ(grid_pixel(100, 56 + 1), 0xFFFFFF);
  EXPECT_EQ(grid_pixel(100, 112 - 1), 0x808083);
  // No sunken outline of row 7.
  EXPECT_NE(grid_pixel(100, 6 * 56 + 2), 0x808083);
  for (int id = 0; id < NCONSTRAINTS; id++) ASSERT_EQ(g_set_rec[id].flags, 0) << id;
}

TEST_F(Painter, OutlinesOfSetsOutsideTheGridDrawNothing) {
  std::vector<u8> before = picture();
  for (int id : {-1, 324, 325, 400, 100000}) draw_set_outline(id);
  EXPECT_EQ(picture(), before);
}

TEST_F(Painter, OutOfRangeMarksNeverIndexPastTheirTables) {
  g_cell_colour[cell_index(0, 2)] = 0xFF;     // low four bits 15
  g_cell_colour[cell_index(0, 3)] = 0x10;     // upper bits only: no mark
  g_class_marks[cell_index(1, 1)] = 12;
  g_can_highlight[can_index(0, 2, 0)] = 200;
  g_check_mark[cell_index(1, 1)] = 0xFF;
  g_options.main_flags = 0x10;
  g_bt_result = 3;
  g_cur_path = 150;
  g_display_flags = 0x100;
  paint_scene();
  int f = (g_cell_mark_colours[15] & ~3) | 1;
  EXPECT_GT(count(2, 0, f), 100);
  EXPECT_EQ(count(3, 0, (g_digit_colours[0] & ~3) | 1), 0);
  for (int column : {-1, 9}) draw_cell(1, column, 0, 1, 0x0381FF, 0);
  draw_cell(12, 0, 0, 1, 0x0381FF, 0);
}

TEST_F(Painter, BacktrackSolutionAndSearchLevels) {
  int column = 2, row = 0;
  g_bt_result = 1;
  g_cur_path = 1;
  g_bt_solutions[0][cell_index(row, column)] = 4;
  paint_scene();
  EXPECT_GT(count(column, row, 0x575757), 20);   // candidate 4 on the unique-rectangle grey
  g_bt_result = 0;
  g_chaos_cmd = 1;
  g_can_colour[can_index(row, column, 1)] = 50;
  paint_scene();
  EXPECT_GT(count(column, row, g_colour_ramp[50] | 3), 20);
  g_can_colour[can_index(row, column, 1)] = 255;
  g_slider_scale = 3.0f;
  paint_scene();
  EXPECT_GT(count(column, row, g_colour_ramp[126] | 3), 20);
}

TEST_F(Painter, VirtualSetMembersBoxedOrColoured) {
  int column = 2, row = 0, can = can_index(row, column, 1);
  g_can_state[can] |= CAN_VSET;
  paint_scene();
  EXPECT_GT(count(column, row, 0x777777), 20);   // virtual sets off: the member's frame
  g_vset_mode = 1;
  g_vset_count = 1;
  g_logic_mode |= LM_VIRTUAL_SETS;
  g_vset_word = 0x1;
  paint_scene();
  EXPECT_EQ(count(column, row, 0x777777), 0);
  EXPECT_GT(count(column, row, 0xFF8883), 20);
}

// At the smallest grid the assumption letters and the user's "X" of the first column reach left
// of the picture: they are cut there and never wrap round onto the rows above.
TEST_F(Painter, LettersLeftOfThePictureAreClipped) {
  g_cell_unit = 10;
  init_view_geometry();
  set_raster_target(g_grid_image, g_image_side, g_image_side);
  int row = 2, can = can_index(row, 0, 0);   // r3c1 holds 1 and 2
  paint_scene();
  std::vector<u8> plain = picture();
  bit_set(g_mark_on_bits, g_can_to_node[can]);
  g_assume_flags = 2;
  g_can_state[can_index(row, 0, 1)] |= CAN_MARK;
  paint_scene();
  std::vector<u8> marked = picture();
  int side = g_image_side;
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      size_t i = 3 * ((size_t)y * side + x);
      bool same = plain[i] == marked[i] && plain[i + 1] == marked[i + 1] && plain[i + 2] == marked[i + 2];
      if (!same) {
        ASSERT_LT(x, 40) << "changed at " << x << "," << y;
        ASSERT_GE(y, row * 40 - 15);
        ASSERT_LT(y, row * 40 + 40);
      }
    }
  EXPECT_NE(plain, marked);
}

TEST_F(Painter, EntryPaintersRedrawOneCandidate) {
  g_entry_mode = 1;
  g_entry_saved = 0;
  init_palette();
  draw_grid_lines(1);
  redraw_all_cells(1);
  EXPECT_GT(count(2, 0, 0x4040FF), 10);
  // Erasing in the paper colour leaves only the other candidates.
  int before = count(2, 0, 0x4040FF);
  redraw_cell(2, 0, 1, g_box_shade_a);
  EXPECT_LT(count(2, 0, 0x4040FF), before);
  redraw_cell(0, 0, 1, 0x4040FF);   // a cell with another digit placed: nothing
  EXPECT_EQ(count(0, 0, 0x4040FF), 0);
  EXPECT_EQ(grid_pixel(0, 100), 0x000000);   // the entry border
}
