// The logic drawing: when a path is analysed again, the marks of truths, links and results, the
// links drawn, the stub of a link with one base candidate, the path label, and the stepping
// through logic items, paths and puzzles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "render/cube_links.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"
#include "solver/chain_recorder.h"
#include "solver/classifier.h"
#include "support/fake_window_ops.h"

namespace {

class Logic : public ::testing::Test {
 protected:
  int digit = 0, ra = 0, rb = 0, ca = 0, cb = 0;
  void SetUp() override { reset_cube_state(); }
  // The scene's two-row logic as path 0 (truths the rows, links the columns), with its marks
  // cleared so that the drawing makes them.
  void two_truths() {
    load_scene_puzzle();
    digit = set_up_two_truth_logic(&ra, &rb, &ca, &cb) - 1;
    memset(g_can_highlight, 0, sizeof g_can_highlight);
    set_path(0, {set_id_r(ra, digit), set_id_r(rb, digit)}, {set_id_c(ca, digit), set_id_c(cb, digit)});
  }
  std::vector<u8> frame_copy() { return std::vector<u8>(g_frame, g_frame + sizeof g_frame); }
  // Bounding box of the pixels that differ between two frames.
  Box diff_box(const std::vector<u8>& a, const std::vector<u8>& b) {
    Box box;
    for (int y = 0; y < FRAME_HEIGHT; y++)
      for (int x = 0; x < FRAME_WIDTH; x++) {
        size_t i = 3 * ((size_t)y * FRAME_WIDTH + x);
        if (!memcmp(&a[i], &b[i], 3)) continue;
        if (box.x0 < 0) box = Box{x, y, x, y};
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      }
    return box;
  }
  bool analysed_again() { return g_fake_windows.count("sync_menu_state") > 0; }
};

}  // namespace

TEST_F(Logic, NoPathsClearsTheHighlightsAndDrawsNothing) {
  load_scene_puzzle();
  g_can_highlight[10] = 5;
  g_npaths = 0;
  draw_logic(0, 0);
  EXPECT_EQ(g_can_highlight[10], 0);
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
  EXPECT_FALSE(analysed_again());
  // A path index past the buffer is no path either.
  two_truths();
  g_can_highlight[10] = 5;
  draw_logic(3, 0);
  EXPECT_EQ(g_can_highlight[10], 0);
}

TEST_F(Logic, APathIsAnalysedAgainOnlyWhenSomethingChanged) {
  two_truths();
  g_nelims = 7;
  draw_logic(0, 0);
  EXPECT_FALSE(analysed_again());
  EXPECT_EQ(g_nelims, 7);
  draw_logic(0, 0);
  EXPECT_FALSE(analysed_again());
  EXPECT_EQ(g_stop, 1);

  // Another logic item: analysed again, and the item is remembered.
  g_cover_group = 2;
  g_logic_mode = 0;
  next_logic_item();
  draw_logic(0, 0);
  EXPECT_TRUE(analysed_again());
  EXPECT_EQ(g_nelims, 0);
  EXPECT_EQ(g_last_item_drawn, 1);
  EXPECT_EQ(g_paths[0].shown_item, 1);
  EXPECT_EQ(g_stop, 1);
  EXPECT_TRUE(g_stats_mode & 0x4);

  // The rank flag forces a relink even when nothing else changed; it is cleared by it.
  g_fake_windows.clear();
  g_logic_mode = LM_SET_EDIT;
  g_paths[0].flags |= 0x1000u;
  draw_logic(0, 0);
  EXPECT_TRUE(analysed_again());
  EXPECT_FALSE(g_paths[0].flags & 0x1000u);

  // A path that is not the last one drawn.
  g_fake_windows.clear();
  g_last_path_drawn = 5;
  draw_logic(0, 0);
  EXPECT_TRUE(analysed_again());
}

TEST_F(Logic, ALoadedLogicIsAnalysedOnceAndTheFlagCleared) {
  two_truths();
  g_logic_loaded = 1;
  g_keep_logic = 1;
  g_paths[0].flags &= ~PATH_EVALUATED;
  draw_logic(0, 0);
  EXPECT_TRUE(analysed_again());
  EXPECT_EQ(g_logic_loaded, 0);
  EXPECT_EQ(g_keep_logic, 0);
  EXPECT_TRUE(g_paths[0].flags & PATH_EVALUATED);
  // Evaluated now: the next picture analyses nothing.
  g_fake_windows.clear();
  draw_logic(0, 0);
  EXPECT_FALSE(analysed_again());
}

TEST_F(Logic, MarksOfTruthsResultsAndDrawnLinks) {
  two_truths();
  int member = -1, assigned = -1, cannibal = -1;
  for (int c = 0; c < 9; c++) {
    int can = can_index(ra, c, digit);
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    if (member < 0)
      member = can;
    else if (assigned < 0)
      assigned = can;
    else if (cannibal < 0)
      cannibal = can;
  }
  ASSERT_GE(assigned, 0);
  g_result_mark[assigned] = 0x4;
  if (cannibal >= 0) g_result_mark[cannibal] = 0x2;
  // A third link without the in-logic flag is not drawn.
  int unlinked = set_id_n(ra, 0);
  g_link_lists[200 + g_paths[0].nlinks++] = (i16)unlinked;
  draw_logic(0, 0);
  EXPECT_EQ(g_can_highlight[member], 1);
  EXPECT_TRUE(g_result_mark[member] & 0x40);
  EXPECT_EQ(g_can_highlight[assigned], 4);
  if (cannibal >= 0) {
    EXPECT_EQ(g_can_highlight[cannibal], 3);
  }
  // The eliminations of the scene (result mark 0x1) get code 2 from the elimination marks.
  int elims = 0;
  for (int can = 0; can < NCANDS; can++)
    if ((g_result_mark[can] & 0x3) == 0x1 && (g_can_state[can] & CAN_OPEN)) {
      EXPECT_EQ(g_can_highlight[can], 2) << can;
      elims++;
    }
  EXPECT_GT(elims, 0);
  ASSERT_EQ(g_legend_count, 2);
  EXPECT_EQ(g_legend_text[0], set_id_c(ca, digit));
  EXPECT_EQ(g_legend_text[1], set_id_c(cb, digit));
  EXPECT_EQ(g_path_rank_sum, g_set_rec[set_id_r(ra, digit)].nopen + g_set_rec[set_id_r(rb, digit)].nopen);
}

TEST_F(Logic, WithoutShowOnlyMarks) {
  two_truths();
  g_display_flags = 0x800;
  set_tilt(0.3f, 0.2f);
  draw_logic(0, 0);
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
  EXPECT_EQ(g_legend_count, 0);
  int member = g_set_rec[set_id_r(ra, digit)].open_member[0];
  EXPECT_EQ(g_can_highlight[member], 1);
  for (int can = 0; can < NCANDS; can++) {
    if (g_result_mark[can] == 0x1 && (g_can_state[can] & CAN_OPEN)) {
      EXPECT_EQ(g_can_highlight[can], 2) << can;
    }
  }
}

TEST_F(Logic, ARowLinkWithOneBaseCandidateIsAStub) {
  // Truth: a cell; link: the row through it for one of its digits, with more open members.
  load_scene_puzzle();
  int can = -1;
  for (int c = 0; c < NCANDS && can < 0; c++) {
    int row = set_id_r(can_row(c), can_digit(c));
    if ((g_can_state[c] & CAN_OPEN) && g_set_rec[row].nopen >= 3 && can_col(c) < 8) can = c;
  }
  ASSERT_GE(can, 0);
  int r = can_row(can), c = can_col(can), d = can_digit(can);
  set_tilt(0, 0);
  g_view3d = 1;
  set_path(0, {set_id_n(r, c)}, {});
  draw_logic(0, 0);
  std::vector<u8> without = frame_copy();
  clear_frame();
  set_path(0, {set_id_n(r, c)}, {set_id_r(r, d)});
  draw_logic(0, 0);
  Box link = diff_box(without, frame_copy());
  int fx, fy;
  frame_point(cand_x(c), cand_y(r), 0, &fx, &fy);
  // A marker along the row at the candidate, not a bar over the row's members.
  EXPECT_EQ(link.width(), 2 * (g_set_box_size - 1 + 25) + 1);
  EXPECT_LT(link.height(), link.width());
  EXPECT_LE(link.x0, fx);
  EXPECT_GE(link.x1, fx);
  EXPECT_LE(link.y0, fy);
  EXPECT_GE(link.y1, fy);
}

TEST_F(Logic, PathLabel) {
  two_truths();
  g_npaths = 2;
  LogicPath& p = g_paths[0];
  p.nperms = 2500000;
  p.rank = 3;
  draw_logic(0, 0);
  EXPECT_STREQ(g_path_label[0], "Path 1/2");
  EXPECT_STREQ(g_path_label[1], "rank ? p1/2500K");
  p.flags |= PATH_RANK_COMPUTED;
  p.nperms = 12;
  g_view_item = 4;
  format_path_label(0, nullptr, 0);
  EXPECT_STREQ(g_path_label[1], "rank 3 p5/12 ");
  p.flags |= PATH_ILLEGAL;
  p.rank = -1;
  g_options.main_flags = 0x800;
  format_path_label(0, nullptr, 0);
  EXPECT_STREQ(g_path_label[1], "rank ?! p5/12 ");
  EXPECT_STREQ(g_path_label[0], "1/2");

  std::string row2 = g_path_label[2];
  EXPECT_EQ(row2.rfind("T2 = ", 0), 0u) << row2;
  EXPECT_NE(row2.find("  L0 = "), std::string::npos) << row2;
  // An ordered truth list is written digit first, joined by '-'.
  p.flags |= PATH_ORDERED;
  p.nordered = 2;
  p.ordered_truths[0] = (i16)set_id_r(0, 4);
  p.ordered_truths[1] = (i16)set_id_c(2, 4);
  i16 links[1] = {(i16)set_id_b(0, 4)};
  format_path_label(0, links, 1);
  row2 = g_path_label[2];
  EXPECT_EQ(row2.rfind("T2 = 5R1-5C3   L1 = ", 0), 0u) << row2;
  // No truths.
  p.flags &= ~PATH_ORDERED;
  p.ntruths = 0;
  format_path_label(0, nullptr, 0);
  EXPECT_EQ(std::string(g_path_label[2]).rfind("T0 =   L0 = ", 0), 0u) << g_path_label[2];
}

TEST_F(Logic, ClassNameUnderTheGrid) {
  two_truths();
  strcpy(g_class_name, "X WING");
  auto label_pixels = [] { return count_other(g_board_colour, 370, 755, 700, 780); };
  format_path_label(0, nullptr, 0);
  int named = label_pixels();
  EXPECT_GT(named, 0);
  clear_frame();
  g_run_flag = 1;
  format_path_label(0, nullptr, 0);
  int running = label_pixels();
  EXPECT_GT(running, 0);
  EXPECT_NE(running, named);
  g_run_flag = 0;
  clear_frame();
  g_chaining = 1;
  strcpy(g_chain_text, "(5)r1c2");
  format_path_label(0, nullptr, 0);
  EXPECT_EQ(label_pixels(), 0);
  g_chaining = 0;
  g_chain_text[0] = 0;
}

TEST_F(Logic, LinkBendIsTheMeanDigitOfBoxAndVirtualSets) {
  load_scene_puzzle();
  std::vector<int> boxes;
  std::vector<int> digits;
  for (int set = PLANE_B; set < VSET_MARKED && boxes.size() < 2; set++)
    if (g_set_rec[set].nopen > 0) boxes.push_back(set), digits.push_back(set % 9);
  set_path(0, {boxes[0], set_id_r(0, 0)}, {});
  i16 links[1] = {(i16)boxes[1]};
  sum_set_ranks(0, 2, links, 1);
  EXPECT_FLOAT_EQ(g_link_bend, (digits[0] + digits[1]) / 2.0f + 0.001f);
  sum_set_ranks(0, 2, links, 0);   // one such set only
  EXPECT_FLOAT_EQ(g_link_bend, 9.9f);
}

TEST_F(Logic, HouseSetsRestoreTheFlagsAndBlend) {
  load_scene_puzzle();
  g_display_flags = 0x380000 | 0x2;
  g_blend_keep = 0.6f;
  set_tilt(0.2f, 0.3f);
  draw_house_set(set_id_r(2, 3), 3, 6, 1);
  draw_house_set(set_id_b(4, 4), 3, 6, 0);
  EXPECT_EQ(g_display_flags, 0x380002);
  EXPECT_EQ(g_blend_keep, 0.6f);
  EXPECT_GT(count_other(g_board_colour, 0, 0, FRAME_WIDTH, FRAME_HEIGHT), 0);
}

TEST_F(Logic, SteppingItemsPathsAndPuzzles) {
  g_cover_group = 2;
  g_logic_item = 2;
  next_logic_item();
  EXPECT_EQ(g_logic_item, 0);
  prev_logic_item();
  EXPECT_EQ(g_logic_item, 2);
  prev_logic_item();
  EXPECT_EQ(g_logic_item, 1);
  EXPECT_EQ(g_dirty, 1);

  g_npaths = 3;
  g_cur_path = 0;
  prev_puzzle_or_path(0);
  EXPECT_EQ(g_cur_path, 2);
  next_puzzle_or_path(0);
  EXPECT_EQ(g_cur_path, 0);

  g_puzzle_count = 12;
  g_puzzle_num = 0;
  prev_puzzle_or_path(1);
  EXPECT_EQ(g_puzzle_num, 11);
  EXPECT_EQ(g_list_sel, 11);
  EXPECT_EQ(g_reload, 1);
  EXPECT_EQ(g_load_mode, 1);
  EXPECT_EQ(g_fake_windows.count("refill_puzzle_list"), 1);
  next_puzzle_or_path(1);
  EXPECT_EQ(g_puzzle_num, 0);
  EXPECT_EQ(g_cur_path, 0);   // the paths are left alone
  // An empty file steps nothing.
  g_reload = 0;
  g_puzzle_count = 0;
  next_puzzle_or_path(1);
  EXPECT_EQ(g_reload, 0);
}
