// The logic diagram: rows, columns and labels of a build, the cells of analysed logics against
// the sets they join, the choice of rows, failures, painting, the drag, the stored order, and
// the accumulated result marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "logic_test_support.h"
#include "render/cube_scene.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "scenes.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

constexpr int X = 175, Y = 36;   // where the panel puts the diagram in the usual layout

class Diagram : public ::testing::Test {
 protected:
  int digit = 0, ra = 0, rb = 0, ca = 0, cb = 0;
  std::vector<i16> truths;
  void SetUp() override {
    reset_render_state();
    set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
    clear_frame_and_depth(g_frame, g_depth_buffer, 0xECEAD8);
  }
  // The two-row logic of the scenes; truths in the given order.
  void two_truths(bool b_first = false) {
    load_scene_puzzle();
    digit = set_up_two_truth_logic(&ra, &rb, &ca, &cb);
    i16 a = (i16)set_id_r(ra, digit - 1), b = (i16)set_id_r(rb, digit - 1);
    truths = b_first ? std::vector<i16>{b, a} : std::vector<i16>{a, b};
  }
  void build(bool ordered = false) { build_logic_diagram(truths.data(), (int)truths.size(), ordered); }
  std::vector<i16> rows() { return std::vector<i16>(g_diag_row_sets, g_diag_row_sets + g_diag_rows); }
  std::vector<i16> cols() { return std::vector<i16>(g_diag_col_sets, g_diag_col_sets + g_diag_cols); }
  int frame_count(int colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) n += frame_pixel(x, y) == colour;
    return n;
  }
  void press_at(int row, int col) {
    g_mouse_x = 215 + col * g_diag_cell_w + 2;
    g_mouse_y = 66 + row * g_diag_cell_h + 2;
  }
};

}  // namespace

TEST_F(Diagram, PathWithoutTruthsIsEmptyAndShowsNoMark) {
  build_logic_diagram(nullptr, 0, 0);
  EXPECT_EQ(g_diag_rows, 0);
  EXPECT_EQ(g_diag_cols, 0);
  // Only the panel behind the diagram is drawn: no rows, no state mark.
  for (int view = 0; view <= 2; view++) {
    g_diagram_view = view;
    clear_frame_and_depth(g_frame, g_depth_buffer, 0xECEAD8);
    draw_logic_diagram(X, Y);
    std::vector<int> drawn;
    for (int y = Y - 10; y < Y + 100; y++)
      for (int x = X - 10; x < X + 200; x++) drawn.push_back(frame_pixel(x, y));
    clear_frame_and_depth(g_frame, g_depth_buffer, 0xECEAD8);
    if (view == 0)
      draw_list_panel(-3, -2, X, Y);
    else
      draw_list_panel(0, 0, X, Y);
    std::vector<int> panel;
    for (int y = Y - 10; y < Y + 100; y++)
      for (int x = X - 10; x < X + 200; x++) panel.push_back(frame_pixel(x, y));
    EXPECT_EQ(drawn, panel) << "view " << view;
  }
}

TEST_F(Diagram, RowsColumnsCellsAndTheEliminationsRow) {
  two_truths();
  build();
  int d = digit - 1;
  ASSERT_EQ(g_diag_rows, 3);
  EXPECT_EQ(g_diag_row_sets[2], VSET_ELIMS);
  std::set<int> links{set_id_c(ca, d), set_id_c(cb, d)};
  int candidate_columns = 0;
  for (int c = 0; c < g_diag_cols; c++) {
    int id = g_diag_col_sets[c];
    if (id & DIAG_CAN_COLUMN) {
      candidate_columns++;
      int can = id & ~DIAG_CAN_COLUMN;
      EXPECT_TRUE(can_row(can) == ra || can_row(can) == rb);
      EXPECT_TRUE(can_col(can) != ca && can_col(can) != cb);
    } else {
      EXPECT_TRUE(links.count(id)) << id;
    }
  }
  EXPECT_EQ(candidate_columns, 1);
  EXPECT_EQ(g_diag_cols, 3);
  // Each truth row holds its candidates of the two link columns, one a cell, labelled "*".
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < g_diag_cols; c++) {
      int can = g_diag_matrix[r][c][0] - 1;
      if (can < 0) continue;
      EXPECT_EQ(can_digit(can), d);
      EXPECT_EQ(g_diag_labels[can + 1], '*');
      EXPECT_EQ(g_diag_matrix[r][c][1], 0);
    }
  EXPECT_EQ(g_diag_labels[0], ' ');
}

namespace {

// The candidates a row's set and a column's set share, from the grid and the analysis alone: a
// constraint set's open members, the eliminations row's eliminated candidates.
std::set<int> row_members(int set) {
  std::set<int> out;
  if (set == VSET_ELIMS) {
    for (int c = 0; c < NCANDS; c++)
      if ((g_can_state[c] & CAN_OPEN) && (g_result_mark[c] & 3)) out.insert(c);
  } else {
    const std::vector<int>& m = open_members(set);
    out.insert(m.begin(), m.end());
  }
  return out;
}

// Every cell holds what its row and its column share: the common candidates of the two sets (all
// of them, or three when more are shared), or for a candidate column that candidate when the row
// holds it. Each column stands for one set or candidate.
void expect_cells_share_their_sets() {
  std::vector<i16> ids(g_diag_col_sets, g_diag_col_sets + g_diag_cols);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a column twice";
  for (int r = 0; r < g_diag_rows; r++) {
    std::set<int> row = row_members(g_diag_row_sets[r]);
    for (int c = 0; c < g_diag_cols; c++) {
      int id = g_diag_col_sets[c];
      std::set<int> shared;
      if (id & DIAG_CAN_COLUMN) {
        if (row.count(id & ~DIAG_CAN_COLUMN)) shared.insert(id & ~DIAG_CAN_COLUMN);
      } else {
        for (int can : row_members(id))
          if (row.count(can)) shared.insert(can);
      }
      std::set<int> cell;
      for (int s = 0; s < DIAG_SLOTS; s++)
        if (g_diag_matrix[r][c][s]) cell.insert(g_diag_matrix[r][c][s] - 1);
      bool fits = shared.size() <= DIAG_SLOTS
                      ? cell == shared
                      : cell.size() == DIAG_SLOTS && std::includes(shared.begin(), shared.end(), cell.begin(), cell.end());
      EXPECT_TRUE(fits) << "row " << r << " (set " << g_diag_row_sets[r] << ") column " << c << " (id " << id
                        << "): cell " << describe(cell) << ", the sets share " << describe(shared);
    }
  }
}

// The logic as the current path, analysed and its diagram built as the logic drawing does.
void analyse_logic(const std::vector<int>& truths, const std::vector<int>& links) {
  g_ui_level = 2;
  g_logic_mode = LM_SET_EDIT;
  int path = make_logic_path(truths, links);
  g_last_path_drawn = -1;
  draw_logic(path, 0);
}

int R(int row, int digit) { return set_id_r(row - 1, digit - 1); }
int C(int col, int digit) { return set_id_c(col - 1, digit - 1); }
int B(int box, int digit) { return set_id_b(box - 1, digit - 1); }

}  // namespace

// A two-string kite (its grid as a solver's earlier steps leave it, without 4r3c9) whose first
// row meets the eliminating link only in its second new column, so the columns are swapped;
// the library's patterns; random logics. The cells always hold what their sets share.
TEST_F(Diagram, CellsHoldWhatTheirRowAndColumnShare) {
  const char* kite_puzzle = "000600010047000300000089500000700000400900001090002005001040000508003700000000090";
  load_technique_grid(kite_puzzle, "439");
  analyse_logic({C(6, 4), R(3, 4)}, {R(4, 4), C(8, 4), B(2, 4)});
  ASSERT_GT(g_diag_rows, 0);
  EXPECT_EQ(row_members(VSET_ELIMS), (std::set<int>{can_index(3, 7, 3)}));
  EXPECT_TRUE(g_diag_col_sets[0] == R(4, 4) || g_diag_col_sets[0] == C(8, 4)) << g_diag_col_sets[0];
  {
    SCOPED_TRACE("two-string kite");
    expect_cells_share_their_sets();
  }
  for (const Technique& t : read_techniques()) {
    SCOPED_TRACE(t.name);
    load_technique_grid(t.givens, t.deleted);
    analyse_logic(t.truths, t.links);
    ASSERT_GT(g_diag_rows, 0);
    expect_cells_share_their_sets();
  }
  std::mt19937 rng(20240611);
  int built = 0;
  for (int i = 0; i < 40; i++) {
    load_logic_grid(kite_puzzle);
    RandomLogic logic = random_logic(rng, 6);
    analyse_logic(logic.truths, logic.links);
    if (g_diag_rows == 0) continue;
    built++;
    SCOPED_TRACE("random logic " + std::to_string(i));
    expect_cells_share_their_sets();
  }
  EXPECT_GT(built, 10);
}

TEST_F(Diagram, RowsFollowTheirLinksFromTheEliminations) {
  two_truths();
  // A third truth of another digit, which no link meets.
  int other = digit % 9, box = -1;
  for (int b = 0; b < 9 && box < 0; b++)
    if (g_set_rec[set_id_b(b, other)].nopen > 0) box = set_id_b(b, other);
  ASSERT_GE(box, 0);
  i16 a = (i16)set_id_r(ra, digit - 1), b = (i16)set_id_r(rb, digit - 1);
  truths = {(i16)box, b, a};
  build();
  // Row 0 meets the links through the eliminated candidates (the box does not; of the two rows
  // the earlier wins the tie), row 1 is linked to row 0 most, and the box, linked to nothing,
  // comes last of the truths; the eliminations close the diagram.
  EXPECT_EQ(rows(), (std::vector<i16>{b, a, (i16)box, VSET_ELIMS}));
  // With the eliminations row hidden the diagram ends with the truths.
  g_display_flags = 0x40;
  build();
  EXPECT_EQ(rows(), (std::vector<i16>{b, a, (i16)box}));
  // Without eliminations the first truth of the list comes first.
  g_set_rec[VSET_ELIMS].nopen = 0;
  g_nelims = 0;
  build();
  EXPECT_EQ(g_diag_row_sets[0], box);
}

TEST_F(Diagram, LettersForCandidatesInSeveralCellsAndPastZ) {
  load_scene_puzzle();
  // Every open cell a truth, every row and column set with open candidates a link: each
  // candidate lies in two link cells and gets a letter.
  truths.clear();
  for (int cell = 0; cell < NCELLS; cell++)
    if (g_set_rec[PLANE_N + cell].nopen > 0) truths.push_back((i16)(PLANE_N + cell));
  for (int id = 0; id < 162; id++)
    if (g_set_rec[id].nopen > 0) g_set_flags[id] = 0x8000;
  build();
  ASSERT_EQ(g_diag_rows, (int)truths.size());
  std::vector<char> letters;
  for (int c = 0; c < NCANDS; c++)
    if (g_can_state[c] & CAN_OPEN) letters.push_back(g_diag_labels[c + 1]);
  ASSERT_GT(letters.size(), 53u);
  EXPECT_EQ(letters[0], 'A');
  EXPECT_EQ(letters[25], 'Z');
  EXPECT_EQ(letters[26], 'a');
  EXPECT_EQ(letters[51], 'z');
  EXPECT_EQ(letters[52], '{');
}

TEST_F(Diagram, TooManyTruthsOrColumnsLeaveAnEmptyDiagram) {
  two_truths();
  build();
  ASSERT_EQ(save_diagram(), 1);
  std::vector<i16> many(162, (i16)set_id_r(ra, digit - 1));
  build_logic_diagram(many.data(), 162, 0);
  EXPECT_EQ(g_diag_rows, 0);
  EXPECT_EQ(g_saved_nbase, 0);
  EXPECT_EQ(g_saved_ncover, 0);
  // An ordered list is cut to its first 80 truths instead.
  build_logic_diagram(many.data(), 162, 1);
  EXPECT_EQ(g_diag_rows, 81);   // 80 truths and the eliminations
  // Set ids outside 0-325 fail too.
  i16 bad[2] = {5, 400};
  build_logic_diagram(bad, 2, 0);
  EXPECT_EQ(g_diag_rows, 0);
  // The empty grid with every row a truth and every column and box a link needs 162 columns.
  load_puzzle_candidates(".................................................................................");
  rebuild_candidate_model();
  g_set_rec[VSET_ELIMS].nopen = 0;
  memset(g_set_flags, 0, sizeof g_set_flags);
  truths.clear();
  for (int id = 0; id < 81; id++) truths.push_back((i16)id);
  for (int id = 81; id < 162; id++) g_set_flags[id] = 0x8000;
  for (int id = 243; id < 324; id++) g_set_flags[id] = 0x8000;
  build();
  EXPECT_EQ(g_diag_rows, 0);
  EXPECT_EQ(g_diag_cols, 0);
  g_set_flags[323] = 0;   // one box fewer: 161 columns fit
  build();
  EXPECT_EQ(g_diag_rows, 81);
  EXPECT_EQ(g_diag_cols, 161);
}

TEST_F(Diagram, PaintingShowsLabelsHeadersCellsAndTheCandidateColumn) {
  two_truths();
  build();
  for (int view : {1, 2}) {
    clear_frame_and_depth(g_frame, nullptr, 0xECEAD8);
    g_diagram_view = view;
    draw_logic_diagram(X, Y);
    int cw = view == 2 ? 16 : 8;
    EXPECT_EQ(g_diag_cell_w, cw);
    EXPECT_GT(frame_count(0x770000, X, Y, X + 80, Y + 30), 0) << view;        // candidate header
    EXPECT_GT(frame_count(0x80F080, X, Y, X + 80, Y + 30), 0) << view;        // target column
    EXPECT_GT(frame_count(0xF08080, X, Y + 30, X + 40, Y + 40), 0) << view;   // target row
    EXPECT_GT(frame_count(0x00FF66, X + 40, Y + 30, X + 40 + 3 * cw, Y + 30 + 3 * cw), 0) << view;
    EXPECT_GT(frame_count(0x909090, X, Y, X + 40, Y + 30), 0) << view;        // nothing stored
  }
  // View 0 shows the state mark only.
  clear_frame_and_depth(g_frame, nullptr, 0xECEAD8);
  g_diagram_view = 0;
  draw_logic_diagram(X, Y);
  EXPECT_GT(frame_count(0x909090, X, Y, X + 40, Y + 30), 0);
  EXPECT_EQ(frame_count(0x00FF66, X, Y, X + 200, Y + 100), 0);
}

TEST_F(Diagram, DragMovesColumnAndRowAndKeepsTheLastArrangement) {
  two_truths();
  build();
  g_diagram_view = 1;
  draw_logic_diagram(X, Y);
  std::vector<i16> r0 = rows(), c0 = cols();
  i16 pressed = g_diag_matrix[0][0][0];
  ASSERT_NE(pressed, 0);
  press_at(0, 0);
  ASSERT_EQ(diagram_hit_test(0), 1);
  press_at(1, 2);
  draw_logic_diagram(X, Y);
  EXPECT_EQ(rows(), (std::vector<i16>{r0[1], r0[0], r0[2]}));
  EXPECT_EQ(cols(), (std::vector<i16>{c0[1], c0[2], c0[0]}));
  EXPECT_EQ(g_diag_matrix[1][2][0], pressed);   // the pressed cell went with its row and column
  // Back over the first cell: redone from the press, so the original order.
  press_at(0, 0);
  draw_logic_diagram(X, Y);
  EXPECT_EQ(rows(), r0);
  EXPECT_EQ(cols(), c0);
  press_at(2, 1);
  draw_logic_diagram(X, Y);
  std::vector<i16> r1 = rows(), c1 = cols();
  // Off the rows: the last arrangement stays.
  g_mouse_y = 66 + 40 * g_diag_cell_h;
  draw_logic_diagram(X, Y);
  EXPECT_EQ(rows(), r1);
  EXPECT_EQ(cols(), c1);
  EXPECT_EQ(g_diag_target_row, -1);
  EXPECT_EQ(diagram_hit_test(1), 0);
  EXPECT_EQ(g_diag_pressed, 0);
  press_at(0, 0);
  draw_logic_diagram(X, Y);
  EXPECT_EQ(rows(), r1);
  EXPECT_EQ(g_diag_target_col, 1);
}

TEST_F(Diagram, HitTestAreas) {
  two_truths();
  build();
  g_diagram_view = 1;
  g_mouse_x = 163, g_mouse_y = 37;
  EXPECT_EQ(diagram_hit_test(0), 2);
  g_mouse_x = 214, g_mouse_y = 65;
  EXPECT_EQ(diagram_hit_test(0), 2);
  press_at(0, 0);
  g_options.main_flags = 0x800;   // compact layout: no diagram to hit
  EXPECT_EQ(diagram_hit_test(0), 0);
  g_options.main_flags = 0;
  g_view3d = 1, g_steering = 1;
  EXPECT_EQ(diagram_hit_test(0), 0);
  g_view3d = 0, g_steering = 0;
  g_diagram_view = 0;
  EXPECT_EQ(diagram_hit_test(0), 0);
  g_diagram_view = 1;
  g_mouse_y = 66 + 10 * 8;   // below the rows
  EXPECT_EQ(diagram_hit_test(0), 0);
  EXPECT_EQ(g_diag_target_row, -1);
  EXPECT_EQ(g_diag_pressed, 0);
}

TEST_F(Diagram, StoredOrderStateBracketsAndRetrieval) {
  two_truths();
  build();
  ASSERT_EQ(save_diagram(), 1);
  EXPECT_EQ(g_saved_diag_state, 3);
  build();   // the same logic again: same order, brackets round the star
  g_diagram_view = 1;
  draw_logic_diagram(X, Y);
  EXPECT_EQ(g_saved_diag_state, 3);
  EXPECT_GT(frame_count(0xCC4444, X, Y, X + 40, Y + 30), 0);
  EXPECT_GT(frame_count(0x000003, X, Y + 4, X + 8, Y + 20), 0);   // "["
  // The same sets in another order: state 1, and retrieving puts the stored order back.
  std::reverse(truths.begin(), truths.end());
  build(true);
  std::vector<i16> stored(g_saved_base_ids, g_saved_base_ids + g_saved_nbase);
  ASSERT_NE(rows(), stored);
  clear_frame_and_depth(g_frame, nullptr, 0xECEAD8);
  draw_logic_diagram(X, Y);
  EXPECT_EQ(g_saved_diag_state, 1);
  EXPECT_GT(frame_count(0x333333, X, Y, X + 40, Y + 30), 0);
  g_dirty = 0;
  EXPECT_EQ(apply_saved_diagram_order(), 1);
  EXPECT_EQ(rows(), stored);
  EXPECT_EQ(cols(), std::vector<i16>(g_saved_cover_ids, g_saved_cover_ids + g_saved_ncover));
  EXPECT_EQ(g_diag_saved_ok, 0);
  EXPECT_EQ(g_dirty, 1);
  clear_frame_and_depth(g_frame, nullptr, 0xECEAD8);
  draw_logic_diagram(X, Y);
  EXPECT_EQ(g_saved_diag_state, 3);
  EXPECT_EQ(frame_count(0x000003, X, Y + 4, X + 8, Y + 20), 0);   // no brackets once applied
}

TEST_F(Diagram, RetrievingForOtherSetsChangesNothing) {
  two_truths();
  build();
  ASSERT_EQ(save_diagram(), 1);
  truths.pop_back();
  build();
  std::vector<i16> r = rows(), c = cols();
  g_fake_windows.clear();
  EXPECT_EQ(apply_saved_diagram_order(), 0);
  EXPECT_EQ(rows(), r);
  EXPECT_EQ(cols(), c);
  EXPECT_TRUE(g_fake_windows.log.empty());
  g_saved_nbase = 500;   // a damaged stored count is refused, not read
  g_saved_diag_state = 1;
  EXPECT_EQ(reorder_like_saved(1), 0);
}

TEST_F(Diagram, StoringTooBigADiagramFails) {
  load_puzzle_candidates(".................................................................................");
  rebuild_candidate_model();
  truths.clear();
  for (int id = 0; id < 101; id++) truths.push_back((i16)id);
  for (int id = PLANE_N; id < PLANE_B; id++) g_set_flags[id] = 0x8000;
  build();
  ASSERT_EQ(g_diag_rows, 101);
  g_saved_nbase = 7;
  g_fake_windows.clear();
  EXPECT_EQ(save_diagram(), 0);
  EXPECT_TRUE(g_fake_windows.logged("Save diagram too big\n", 3));
  EXPECT_EQ(g_saved_nbase, 7);
}

TEST_F(Diagram, AccumulatedResultMarks) {
  load_scene_puzzle();
  int open = can_index(0, 2, 0), closed = can_index(0, 2, 2), marked = can_index(0, 2, 1);
  ASSERT_TRUE(g_can_state[open] & CAN_OPEN);
  ASSERT_TRUE(g_can_state[marked] & CAN_OPEN);
  ASSERT_FALSE(g_can_state[closed] & CAN_OPEN);
  g_can_state[marked] |= CAN_IN_PATH;
  g_result_mark[open] = 0x3;
  g_result_mark[marked] = 0x5;
  g_result_mark[closed] = 0x1;
  merge_result_marks();
  EXPECT_EQ(g_mark_acc[open], 2);
  EXPECT_EQ(g_mark_acc[marked], 4);
  EXPECT_EQ(g_mark_acc[closed], 0);
  g_result_mark[open] = 0x1;
  merge_result_marks();
  EXPECT_EQ(g_mark_acc[open], 3);
  g_nelims = 4, g_nassigns = 2, g_perm_status = 9;
  clear_accumulated_marks();
  EXPECT_EQ(g_mark_acc[open], 0);
  EXPECT_EQ(g_nelims + g_nassigns + g_perm_status, 0);
}
