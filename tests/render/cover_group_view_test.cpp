// The cover-group view as the worker draws it: the group each picture shows is the group its
// Enter applies, and every path that "Edit All Groups" makes draws a diagram of its own truths,
// whatever the slots held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "logic_test_support.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"
#include "render_support.h"
#include "support/fake_window_ops.h"

namespace {

std::vector<int> ids_of(const SetBitset& b) {
  std::vector<int> out;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) out.push_back(s);
  return out;
}

class CoverGroupView : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_render_state();
    g_ui_level = 2;
  }
  void TearDown() override { g_stop = 1; }

  // The logic of the truths in the set editor, "*Find All Eliminations", then "*Find Cover
  // Groups": the view is open on its first group. Returns the listed groups, each as the
  // ascending set ids of its links (the fill group "All" last).
  static std::vector<std::vector<int>> open_cover_view(const char* puzzle, const char* truths) {
    load_logic_grid(puzzle);
    make_logic_path(parse_set_names(truths), {});
    g_logic_mode = LM_SET_EDIT;
    view_picture(true);
    g_pending_cmd = PENDING_FIND_ALL_ELIMINATIONS;
    view_picture_after(run_pending_command());
    g_logic_mode = LM_COVER_VIEW;
    enter_view_mode(LM_SET_EDIT);
    int code = map_request_word();
    std::vector<std::vector<int>> listed;
    for (int k = 0; k <= g_cover_group; k++) {
      std::vector<int> sets;
      for (int i = 0; i < g_ncover_sets; i++)
        if (g_cover_groups[k].w[i >> 6] >> (i & 63) & 1) sets.push_back(g_cover_sets[i]);
      std::sort(sets.begin(), sets.end());
      listed.push_back(sets);
    }
    view_picture_after(code);
    return listed;
  }
  // The links the picture shows as the group: the listed links flagged in use.
  static std::vector<int> shown_group() {
    std::vector<int> out;
    for (int i = 0; i < g_ncover_sets; i++)
      if (g_set_flags[g_cover_sets[i]] & SETF_LINK_USED) out.push_back(g_cover_sets[i]);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The truths of the diagram's rows: every row but the eliminations' row, ascending.
  static std::vector<int> diagram_truths() {
    std::vector<int> out;
    for (int r = 0; r < g_diag_rows; r++)
      if (g_diag_row_sets[r] != VSET_ELIMS) out.push_back(g_diag_row_sets[r]);
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The classifier of each picture counts covers of its own: the view keeps showing the groups it
// listed, and Enter on a group makes exactly that group the path's links.
TEST_F(CoverGroupView, EachGroupShownIsTheGroupApplied) {
  const char* puzzle = "050000800760400302000000006480500000000007000000301500305000000070600200600705014";
  const char* truths = "N61 N62 N92";
  const std::vector<std::vector<int>> listed = open_cover_view(puzzle, truths);
  ASSERT_GE(listed.size(), 3u);   // groups and the fill group
  for (int k = 0; k < (int)listed.size(); k++) {
    SCOPED_TRACE(k);
    if (k > 0) open_cover_view(puzzle, truths);
    for (int step = 0; step <= k; step++) {
      if (step > 0) {
        ASSERT_EQ(handle_view_key(KEY_DOWN), 0);
        view_picture(false);
      }
      EXPECT_EQ(g_logic_item, step);
      EXPECT_EQ(shown_group(), listed[step]) << "picture of group " << step;
    }
    g_pending_cmd = PENDING_APPLY_COVER_GROUP;   // Enter, as the way out of the view posts it
    view_picture_after(run_pending_command());
    EXPECT_EQ(ids_of(*path_links(g_cur_path)), listed[k]);
    EXPECT_EQ(ids_of(*path_truths(g_cur_path)), parse_set_names(truths));
  }
}

// Slots that a solver run filled with ordered paths of other truths, then a new puzzle: every
// path that "Edit All Groups" makes draws one diagram row per truth of its own.
TEST_F(CoverGroupView, EditAllGroupsDrawsEachPathsOwnTruths) {
  const char* puzzle = "000600010047000300000089500000700000400900001090002005001040000508003700000000090";
  load_logic_grid(puzzle);
  for (const char* other : {"R41 B94 C82", "R13 C25", "N11 N22 N33 N44"}) {
    std::vector<int> sets = parse_set_names(other);
    std::vector<i16> list(sets.begin(), sets.end());
    list.push_back(0);   // the target behind the truths
    ASSERT_EQ(add_path_from_lists(list.data(), nullptr, (int)sets.size(), 0, PATH_ORDERED | 0x2), 0);
  }
  ASSERT_TRUE(g_paths[1].flags & PATH_ORDERED);
  const char* truths = "C97 B27";
  const std::vector<std::vector<int>> listed = open_cover_view(puzzle, truths);
  ASSERT_GE(listed.size(), 2u);
  g_pending_cmd = PENDING_APPLY_COVER_GROUPS;   // Shift+Enter
  view_picture_after(run_pending_command());
  ASSERT_EQ(g_npaths, 1 + (int)listed.size());
  std::vector<int> want = parse_set_names(truths);
  std::sort(want.begin(), want.end());
  for (int path = 1; path < g_npaths; path++) {
    SCOPED_TRACE(path);
    g_cur_path = path;
    view_picture(false);
    EXPECT_EQ(ids_of(*path_truths(path)), want);
    EXPECT_EQ(diagram_truths(), want);
    EXPECT_EQ(ids_of(*path_links(path)), listed[path - 1]);
  }
}

}  // namespace
