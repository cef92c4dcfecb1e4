// The legend: which entries a picture gets, their order, the count filter's variant, and none in
// the 3D view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/legend.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"

namespace {

constexpr int HEADING_INK = 0x707073;
constexpr int X = 900, Y = 230;   // the legend's corner in reset_cube_state

class Legend : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_cube_state();
    load_scene_puzzle();
  }
  // First rows of the runs of rows holding the colour, in the legend's column.
  std::vector<int> runs_of(int colour) {
    std::vector<int> firsts;
    bool last = false;
    for (int y = Y; y < Y + 300; y++) {
      bool here = count_colour(colour, X - 10, y, X + 150, y + 1) > 0;
      if (here && !last) firsts.push_back(y);
      last = here;
    }
    return firsts;
  }
  void links(std::vector<int> sets) {
    g_legend_count = 0;
    for (int s : sets) g_legend_text[g_legend_count++] = (i16)s;
  }
};

}  // namespace

TEST_F(Legend, NoTruthsShowsAnEmptyTruthsHeadingThenTheLinks) {
  set_path(0, {}, {});
  links({set_id_c(3, 3), set_id_n(4, 4)});
  draw_legend();
  std::vector<int> headings = runs_of(HEADING_INK);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[1] - headings[0], 5 + 19);       // nothing under "Truths"
  EXPECT_EQ(count_colour(0x0381FF, X - 5, Y, X + 15, Y + 200), 0);   // no candidate entry
  // Under "Links": the R/C line (grey outline) and the cell dot.
  EXPECT_GT(count_other(g_board_colour, X, headings[1] + 17, X + 40, headings[1] + 60), 0);
}

TEST_F(Legend, TruthsOfRowsAndBoxesInThatOrder) {
  set_path(0, {set_id_b(4, 2), set_id_r(1, 2)}, {});
  links({});
  draw_legend();
  std::vector<int> row = runs_of(0xC04080), box = runs_of(0xAF8073);
  ASSERT_EQ(row.size(), 1u);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(box[0] - row[0], 16);
  EXPECT_EQ(runs_of(0x309060).size(), 0u);   // no column truth
  // The path's truths give the "Candidate" entry first.
  EXPECT_GT(count_colour(0x0381FF, X - 5, Y + 22, X + 15, Y + 38), 0);
}

TEST_F(Legend, CandidateEntriesFollowTheResultMarks) {
  set_path(0, {set_id_r(1, 2)}, {});
  g_result_mark[5] = 0x1;
  g_result_mark[6] = 0x4;
  g_display_flags = 0x8;
  draw_legend();
  // Candidate, Eliminate, Assignment and Elim. Zone, each 16 rows below the one before.
  const int swatches[] = {0x0381FF, 0xFF5703, 0x03D503, 0xEE9943};
  for (int i = 0; i < 4; i++)
    EXPECT_GT(count_colour(swatches[i], X - 3, Y + 22 + 16 * i, X + 10, Y + 22 + 16 * i + 14), 0) << i;
  EXPECT_EQ(count_colour(0xFF0303, X - 5, Y, X + 15, Y + 200), 0);   // no cannibal
}

TEST_F(Legend, CountFilterShowsOnlyTheSetPlanes) {
  g_filter_drawn = 1;
  g_npaths = 0;   // drawn even without paths
  g_result_mark[5] = 0x1;
  draw_legend();
  std::vector<int> headings = runs_of(HEADING_INK);
  ASSERT_EQ(headings.size(), 1u);
  // Where the glyphs of a heading drawn at row Y begin to show.
  std::vector<u8> kept(g_frame, g_frame + sizeof g_frame);
  clear_frame();
  draw_text(X, Y, "Truths", HEADING_INK, NO_PAPER, FONT_HELV15);
  int ink_top = runs_of(HEADING_INK)[0] - Y;
  memcpy(g_frame, kept.data(), kept.size());
  EXPECT_EQ(headings[0], Y + 22 + 5 + 19 + 5 + 2 + ink_top);   // after an empty heading's space
  EXPECT_EQ(count_colour(0xFF5703, X - 5, Y, X + 15, Y + 200), 0);
  // R/C, Box and Cell under it.
  int below = headings[0] - 2 + 19;
  EXPECT_GT(count_other(g_board_colour, X, below, X + 36, below + 12), 0);
  EXPECT_GT(count_other(g_board_colour, X, below + 16, X + 36, below + 28), 0);
  EXPECT_GT(count_other(g_board_colour, X + 10, below + 32, X + 30, below + 50), 0);
}

TEST_F(Legend, NothingInThe3DViewOrWithoutPathsOrCompact) {
  set_path(0, {set_id_r(1, 2)}, {});
  set_tilt(0.3f, 0.2f);
  draw_legend();
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
  set_flat();
  g_npaths = 0;
  draw_legend();
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
  g_npaths = 1;
  g_options.main_flags = 0x800;   // compact layout at unit 14
  draw_legend();
  EXPECT_EQ(drawn_box(g_board_colour).width(), 0);
  g_cell_unit = 11;
  draw_legend();
  EXPECT_GT(drawn_box(g_board_colour).width(), 0);
  g_cell_unit = 14;
}
