// Links and set markers: bars along the axes, bends and their route by the line map, marker
// boxes, the flat placement, set markers over the cube and the flat grid, and the line map.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "render/cube_links.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/pixel_buffers.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "render_support.h"

namespace {

constexpr int INK = 0x3366CC;

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_cube_state();
    g_view3d = 1;   // untilted 3D: the cube face-on
  }
  Box drawn() { return drawn_box(g_board_colour); }
  bool drawn_at(float x, float y, float z) {
    int fx, fy;
    frame_point(x, y, z, &fx, &fy);
    return frame_pixel(fx, fy) != g_board_colour;
  }
  // Looking at the cube from its side: x' = z.
  void side_view() { mat3_from_euler(g_view_matrix, 0, (float)(M_PI / 2), 0); }
};

}  // namespace

TEST_F(Links, BarsRunAlongOneAxis) {
  // Two candidates of one cell: one bar along z, a square face-on, long from the side.
  draw_link_between(2, 3, 0, 2, 3, 8, 4, INK, 0, 0);
  EXPECT_EQ(drawn().width(), 7);
  EXPECT_EQ(drawn().height(), 7);
  clear_frame();
  side_view();
  draw_link_between(2, 3, 0, 2, 3, 8, 4, INK, 0, 0);
  EXPECT_EQ(drawn().width(), 8 * g_scale3d + 7);
  // One row, one digit: one bar along x.
  clear_frame();
  set_tilt(0, 0);
  g_view3d = 1;
  draw_link_between(2, 1, 4, 2, 7, 4, 4, INK, 0, 0);
  EXPECT_EQ(drawn().width(), 6 * g_scale3d + 7);
  EXPECT_EQ(drawn().height(), 7);
  side_view();
  clear_frame();
  draw_link_between(2, 1, 4, 2, 7, 4, 4, INK, 0, 0);
  EXPECT_EQ(drawn().width(), 7);
}

TEST_F(Links, ThreeBarsBendAtRightAnglesAndFollowTheLineMap) {
  // Route A: along the first row to the second column, then along that column.
  draw_link_between(1, 1, 1, 5, 6, 7, 3, INK, 0, 0);
  EXPECT_TRUE(drawn_at(cand_x(6), cand_y(1), 0));
  EXPECT_FALSE(drawn_at(cand_x(1), cand_y(5), 0));
  EXPECT_TRUE(drawn_at(cand_x(3), cand_y(1), 0));
  EXPECT_TRUE(drawn_at(cand_x(6), cand_y(3), 0));
  side_view();   // the third bar runs along z at the second candidate
  clear_frame();
  draw_link_between(1, 1, 1, 5, 6, 7, 3, INK, 0, 0);
  EXPECT_EQ(drawn().width(), 6 * g_scale3d + 5);

  // A set bar along route A's row makes a routed link take route B.
  set_tilt(0, 0);
  g_view3d = 1;
  clear_frame();
  mark_cells_on_line(1, 1, 1, 6, 1, 1, 0x100);
  EXPECT_GT(line_route_sum(1, 1, 5, 6, 1, 0), line_route_sum(1, 1, 5, 6, 1, 1));
  draw_link_between(1, 1, 1, 5, 6, 7, 3, INK, 0, LINK_ROUTED);
  EXPECT_TRUE(drawn_at(cand_x(1), cand_y(5), 0));
  EXPECT_FALSE(drawn_at(cand_x(6), cand_y(1), 0));
}

TEST_F(Links, BlendFactorIsLeftAtNineTenths) {
  for (int style : {0, 0x01, 0x100}) {
    g_blend_keep = 0.5f;
    draw_link_between(0, 0, 0, 0, 4, 0, 3, INK, style, 0);
    EXPECT_EQ(g_blend_keep, 0.9f) << style;
  }
  g_blend_keep = 0.5f;
  draw_set_marker(set_id_r(3, 3), 0);
  EXPECT_EQ(g_blend_keep, 0.9f);
}

TEST_F(Links, MarkerBoxesAtTheFirstCandidate) {
  struct Case {
    int kind, width, height;
  } cases[] = {
      {0, 7, 7},                               // t on every axis
      {LINK_MARKER_X, 2 * (3 + 25) + 1, 7},    // long along x
      {LINK_MARKER_Y, 7, 2 * (3 + 25) + 1},
      {LINK_ROUTED, 2 * (3 + 14) + 1, 2 * (3 + 14) + 1},
  };
  for (const Case& c : cases) {
    clear_frame();
    draw_link_between(4, 4, 4, 7, 7, 7, 4, INK, LINK_MARKER_BOX, c.kind);
    EXPECT_EQ(drawn().width(), c.width) << c.kind;
    EXPECT_EQ(drawn().height(), c.height) << c.kind;
  }
  // In the flat view the long side is 18.
  set_flat();
  clear_frame();
  draw_link_between(4, 4, 4, 7, 7, 7, 4, INK, LINK_MARKER_BOX, LINK_MARKER_X);
  EXPECT_EQ(drawn().width(), 2 * (3 + 18) + 1);
}

TEST_F(Links, FlatBarsLieNearTheBack) {
  set_flat();
  // A solid row link of one digit: the ends move to the digit's square, the bar lies at the back.
  draw_link_between(3, 1, 0, 3, 5, 0, 9, INK, 0x80, 0);
  int half = g_grid_side / 2, t = 9 - 1 - 4;
  float x = cand_x(3), y = cand_y(3) + (g_cell_unit + 2);   // digit 1: the top row of the cell
  int fx, fy;
  frame_point(x, y, 0, &fx, &fy);
  EXPECT_EQ(frame_pixel(fx, fy), INK);
  EXPECT_EQ(g_depth_buffer[fy * FRAME_WIDTH + fx], half - 5 - t);
  EXPECT_EQ(drawn().height(), 2 * t + 1);
}

TEST_F(Links, SetMarkersOverTheFlatGridMarkEachHouseOnce) {
  set_flat();
  int column = set_id_c(4, 2);
  draw_set_marker(column, 0);
  for (int set = 0; set < NSETS; set++)
    EXPECT_EQ(g_set_drawn[set], set >= set_id_c(4, 0) && set <= set_id_c(4, 8)) << set;
  EXPECT_EQ(g_set_rec[column].flags & 0xC, 0x4);
  u64 before = checksum(g_frame, sizeof g_frame);
  draw_set_marker(set_id_c(4, 7), 0x10);   // same column, another digit: not drawn again
  EXPECT_EQ(checksum(g_frame, sizeof g_frame), before);
  EXPECT_EQ(g_set_rec[set_id_c(4, 7)].flags & 0xC, 0x8);
  draw_set_marker(set_id_n(2, 2), 0);      // a cell marks only itself
  EXPECT_EQ(g_set_drawn[set_id_n(2, 2)], 1);
  EXPECT_EQ(g_set_drawn[set_id_n(2, 3)], 0);
  // The virtual sets and ids outside the sets draw nothing.
  clear_frame();
  draw_set_marker(VSET_MARKED, 0);
  draw_set_marker(VSET_ELIMS, 0);
  draw_set_marker(NSETS, 0);
  draw_set_marker(-1, 0);
  EXPECT_EQ(drawn().width(), 0);
}

TEST_F(Links, SetMarkersOverTheCube) {
  // A box set: a flat square over the box, inset by 12 in the 3D view.
  draw_set_marker(set_id_b(4, 3), 0);
  int side = 2 * (3 * g_half_cell - 12) + 1;
  EXPECT_EQ(drawn().width(), side);
  EXPECT_EQ(drawn().height(), side);
  // A row set: a bar over the row, at the digit's depth.
  clear_frame();
  draw_set_marker(set_id_r(6, 2), 0);
  Box row = drawn();
  EXPECT_EQ(row.width(), 8 * g_scale3d + 2 * (g_half_cell - 7) + 1);
  EXPECT_EQ(row.height(), 2 * (g_half_cell - 7) + 1);
}

TEST(LineMap, OffsetsGiveEachDigitItsOwnPosition) {
  std::set<int> rows(LINE_ROW_OFFSET, LINE_ROW_OFFSET + 9), cols(LINE_COL_OFFSET, LINE_COL_OFFSET + 9);
  EXPECT_EQ(rows.size(), 9u);
  EXPECT_EQ(cols.size(), 9u);
  EXPECT_EQ(*cols.rbegin(), 8);
}

TEST(LineMap, RunsAndTheirNeighbours) {
  memset(g_line_map, 0, sizeof g_line_map);
  // Row bar of digit index 4 from column 1 to column 3 in row 2: map row 18 + 4, columns 9 + 4
  // to 27 + 4.
  mark_cells_on_line(1, 2, 4, 3, 2, 4, 0x100);
  EXPECT_EQ(g_line_map[22][12], -1);
  for (int c = 13; c <= 31; c++) EXPECT_EQ(g_line_map[22][c], 2) << c;
  EXPECT_EQ(g_line_map[22][32], -1);
  // The same run given from its far end changes the same entries.
  i8 first[LINE_MAP_SIDE][LINE_MAP_SIDE];
  memcpy(first, g_line_map, sizeof first);
  memset(g_line_map, 0, sizeof g_line_map);
  mark_cells_on_line(3, 2, 4, 1, 2, 4, 0x100);
  EXPECT_EQ(memcmp(first, g_line_map, sizeof first), 0);
  // Column bar of digit index 0 in column 8 from row 0 to row 8: map column 72, rows 2 to 74;
  // no neighbour past the map's end.
  memset(g_line_map, 0, sizeof g_line_map);
  mark_cells_on_line(8, 0, 0, 8, 8, 0, 0x200);
  EXPECT_EQ(g_line_map[1][72], -1);
  EXPECT_EQ(g_line_map[2][72], 2);
  EXPECT_EQ(g_line_map[74][72], 2);
  EXPECT_EQ(g_line_map[75][72], -1);
  // Out-of-range positions are clamped; other kinds do nothing.
  memset(g_line_map, 0, sizeof g_line_map);
  mark_cells_on_line(-5, 40, 99, 20, 40, -3, 0x100);
  EXPECT_EQ(g_line_map[80][0], 2);
  EXPECT_EQ(g_line_map[80][80], 2);
  memset(g_line_map, 0, sizeof g_line_map);
  mark_cells_on_line(1, 1, 1, 5, 5, 1, 0x300);
  for (auto& row : g_line_map)
    for (i8 v : row) EXPECT_EQ(v, 0);
}
