// Picking: every candidate is picked where the flat painter draws it (all grid sizes, with and
// without the set-track offsets) and where the tilted cube draws it; every grid pixel picks a cell and
// a digit. Then the click handling: selections, the path edits of a second click, the context
// menu, the user-mark view, stopping a running command, the rubber band, the wheel, the morph
// drag, steering and the 2D/3D switch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/set_bars.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/cube_scene.h"
#include "cube_support.h"
#include "render/flat_painter.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/picking.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "solver/chain_recorder.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

constexpr int UNITS[4] = {14, 12, 11, 10};
constexpr int SHIFT = KEY_MOD_SHIFT, ALT = KEY_MOD_ALT, CTRL = KEY_MOD_CTRL;

void use_unit(int unit) {
  g_cell_unit = unit;
  init_view_geometry();
}

// The pointer at (gx, gy) relative to the flat grid's top-left corner.
void point_at(int gx, int gy) {
  int half = g_grid_side / 2;
  g_mouse_x = gx - 60 - g_view_left + half + g_panel_x;
  g_mouse_y = gy - 60 - g_view_top + half + g_panel_y;
}

// Where the flat painter shows candidate digit (1-9) of a cell: the middle of its glyph.
std::pair<int, int> drawn_centre(int row, int column, int digit) {
  int x, y;
  candidate_anchor(column, row, digit, &x, &y);
  return {x + 3, y + 6};
}

void point_at_candidate(int row, int column, int digit0) {
  auto [x, y] = drawn_centre(row, column, digit0 + 1);
  point_at(x, y);
}

void reset_picking() {
  clear_selection(1);
  g_selection_on = 0;
  g_select_set = -1;
  g_anchor_row = ANCHOR_NONE;
  g_anchor_col = g_anchor_digit = 0;
  g_hover_can = g_last_hover = 0;
  g_band_state = 0;
  g_list_pos = 0;
  g_steering = 0;
  g_view3d = 0;
  g_view_flags = VIEW_FLAT_REQUEST;
  g_view_options = VIEW_FLAT_REQUEST;
  g_search_busy = 0;
  g_chaining = 0;
  g_bar_overlap = 0;
  g_morph_state = 0;
  g_puzzle_count = 0;
  for (int can = 0; can < NCANDS; can++) g_cand_screen_x[can] = g_cand_screen_y[can] = SCREEN_NONE;
}

// Layout words that are not zero, so that the pointer formula is exercised.
void odd_layout() {
  g_view_left = 100;
  g_view_top = 40;
  g_panel_x = 160;
  g_panel_y = 20;
}

// ---- Picking ------------------------------------------------------------------------------

TEST(Picking2d, PointerGeometryAndCellEdges) {
  reset_engine_state();
  reset_picking();
  odd_layout();
  use_unit(14);
  // gx = mouse x + 60 + 100 - (252 + 160), gy = mouse y + 60 + 40 - (252 + 20): mouse (252, 172)
  // is the grid's corner.
  g_mouse_x = 252;
  g_mouse_y = 172;
  int column, row;
  EXPECT_EQ(pick_candidate_2d(&column, &row), 1);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);

  struct Case {
    int gx, gy, column, row, digit;
  } cases[] = {
      {0, 0, 0, 0, 1},   {55, 0, 0, 0, 3},   {56, 0, 1, 0, 1},  {0, 55, 0, 0, 7},
      {503, 503, 8, 8, 9}, {18, 18, 0, 0, 1}, {19, 19, 0, 0, 5}, {37, 37, 0, 0, 5},
      {38, 38, 0, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy);
    point_at(c.gx, c.gy);
    EXPECT_EQ(pick_candidate_2d(&column, &row), c.digit);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
  int outside[][2] = {{-1, 0}, {0, -1}, {504, 0}, {0, 504}, {-600, 30}};
  for (auto& o : outside) {
    point_at(o[0], o[1]);
    pick_candidate_2d(&column, &row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
  }
}

TEST(Picking2d, EveryCandidateIsPickedWhereItIsDrawn) {
  reset_engine_state();
  reset_picking();
  odd_layout();
  set_grid_origin(0, 0);
  for (int unit : UNITS)
    for (int overlap = 0; overlap <= 1; overlap++) {
      SCOPED_TRACE(testing::Message() << "unit " << unit << " track layout " << overlap);
      use_unit(unit);
      g_bar_overlap = overlap;
      int wrong = 0;
      for (int r = 0; r < 9; r++)
        for (int c = 0; c < 9; c++)
          for (int p = 1; p <= 9; p++) {
            auto [x, y] = drawn_centre(r, c, p);
            point_at(x, y);
            int column, row, digit = pick_candidate_2d(&column, &row);
            if ((column != c || row != r || digit != p) && wrong++ < 5)
              ADD_FAILURE() << "r" << r << "c" << c << " digit " << p << " picks r" << row << "c" << column
                            << " digit " << digit;
          }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(Picking2d, EveryGridPixelGivesACellAndADigit) {
  reset_engine_state();
  reset_picking();
  for (int unit : UNITS)
    for (int overlap = 0; overlap <= 1; overlap++) {
      SCOPED_TRACE(testing::Message() << "unit " << unit << " track layout " << overlap);
      use_unit(unit);
      g_bar_overlap = overlap;
      int w = 4 * unit, bad = 0;
      for (int gy = 0; gy < g_grid_side; gy++)
        for (int gx = 0; gx < g_grid_side; gx++) {
          point_at(gx, gy);
          int column, row, digit = pick_candidate_2d(&column, &row);
          bool ok = column == gx / w && row == gy / w && digit >= 1 && digit <= 9;
          if (!ok && bad++ < 5)
            ADD_FAILURE() << gx << "," << gy << " gives c" << column << " r" << row << " d" << digit;
        }
      EXPECT_EQ(bad, 0);
    }
}

TEST(Picking2d, TrackLayoutUndoesThePaintersOffsets) {
  reset_engine_state();
  reset_picking();
  use_unit(14);
  g_bar_overlap = 1;
  int column, row;
  point_at(2, 2);   // near digit 1 of cell (0, 0), which moved left and down
  EXPECT_EQ(pick_candidate_2d(&column, &row), 1);
  // The top row of digits moved 4 pixels left, and with it the border between digits 1 and 2.
  point_at(17, 3);
  EXPECT_EQ(pick_candidate_2d(&column, &row), 2);
  g_bar_overlap = 0;
  EXPECT_EQ(pick_candidate_2d(&column, &row), 1);
  // At the cells' right and bottom edges the corrected sub-cell stays inside the cell.
  g_bar_overlap = 1;
  for (int p : {55, 111, 503}) {
    point_at(p, p);
    int digit = pick_candidate_2d(&column, &row);
    EXPECT_GE(digit, 1);
    EXPECT_LE(digit, 9);
  }
}

void point_at_screen(int x, int y) { point_at(x + g_grid_side / 2, g_grid_side / 2 - y); }

TEST(Picking3d, EveryDrawnCandidateIsPickedAtItsCentre) {
  for (int unit : UNITS) {
    SCOPED_TRACE(unit);
    reset_cube_state();
    reset_picking();
    odd_layout();
    use_unit(unit);
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    g_display_flags = 0x2;   // open candidates shown
    g_view_flags = 0;
    set_tilt(0.45f, -0.35f);
    draw_all_candidates();
    std::set<std::pair<int, int>> places;
    for (int can = 0; can < NCANDS; can++) places.insert({g_cand_screen_x[can], g_cand_screen_y[can]});
    ASSERT_EQ(places.size(), (size_t)NCANDS) << "the tilt must separate every candidate";
    for (int can = 0; can < NCANDS; can++) {
      point_at_screen(g_cand_screen_x[can], g_cand_screen_y[can]);
      int column, row, digit = pick_candidate_3d(&column, &row);
      ASSERT_EQ(can_index(row, column, digit), can);
    }
  }
}

TEST(Picking3d, RangeTiesAndCandidatesNotDrawn) {
  reset_engine_state();
  reset_picking();
  use_unit(14);
  int a = can_index(4, 4, 4), b = can_index(1, 2, 3);
  g_cand_screen_x[a] = 20, g_cand_screen_y[a] = -30;
  int column, row;
  struct Case {
    int dx, dy, picked;
  } cases[] = {{9, 0, 1}, {0, -9, 1}, {10, 0, 0}, {6, 7, 1}, {6, 8, 0}};
  for (const auto& c : cases) {
    point_at_screen(20 + c.dx, -30 + c.dy);
    int digit = pick_candidate_3d(&column, &row);
    EXPECT_EQ(digit, c.picked ? 4 : -1) << c.dx << "," << c.dy;
    EXPECT_EQ(column, c.picked ? 4 : -1);
  }
  // Equal distances: the first in candidate order.
  g_cand_screen_x[b] = 28, g_cand_screen_y[b] = -30;
  point_at_screen(24, -30);
  EXPECT_EQ(pick_candidate_3d(&column, &row), 3);
  EXPECT_EQ(row, 1);
  // Nothing drawn, nothing picked.
  g_cand_screen_x[a] = g_cand_screen_y[a] = g_cand_screen_x[b] = g_cand_screen_y[b] = SCREEN_NONE;
  point_at_screen(SCREEN_NONE, SCREEN_NONE);
  EXPECT_EQ(pick_candidate_3d(&column, &row), -1);
}

TEST(Picking, HoverTrackingFollowsTheView) {
  reset_engine_state();
  reset_picking();
  use_unit(14);
  g_can_state[can_index(3, 6, 0)] = CAN_OPEN;
  g_can_state[can_index(3, 6, 4)] = CAN_OPEN;
  g_can_state[can_index(3, 6, 8)] = CAN_TRUE;
  point_at_candidate(3, 6, 4);
  g_dirty = 0;
  EXPECT_EQ(track_hover_candidate(), 1);
  EXPECT_EQ(g_hover_can, can_index(3, 6, 4));
  EXPECT_EQ(g_cursor_row * 100 + g_cursor_col * 10 + g_cursor_digit, 364);
  EXPECT_EQ(g_hover_cell, (HOVER_OPEN << 0) | (HOVER_OPEN << 4) | (HOVER_TRUE << 8));
  EXPECT_EQ(g_dirty, 1);
  g_dirty = 0;
  EXPECT_EQ(track_hover_candidate(), 1);
  EXPECT_EQ(g_dirty, 0) << "the same candidate asks for no redraw";
  point_at(-5, 10);
  EXPECT_EQ(track_hover_candidate(), 0);
  EXPECT_EQ(g_hover_can, can_index(3, 6, 4));
  // The cube's pick in the 3D view: digits 0-8 straight from the recorded candidate.
  g_view3d = 1;
  int can = can_index(7, 1, 2);
  g_cand_screen_x[can] = -100, g_cand_screen_y[can] = 50;
  point_at_screen(-103, 52);
  EXPECT_EQ(track_hover_candidate(), 1);
  EXPECT_EQ(g_hover_can, can);
}

TEST(Picking, SelectionStateAndCounts) {
  reset_engine_state();
  reset_picking();
  g_can_sel[can_index(2, 3, 4)] = 1;
  g_cell_sel[cell_index(2, 3)] = 1;
  g_cell_sel[cell_index(5, 5)] = 1;
  EXPECT_EQ(selection_state(2, 3, 4), 3);
  EXPECT_EQ(selection_state(2, 3, 5), 2);
  EXPECT_EQ(selection_state(5, 5, 0), 2);
  EXPECT_EQ(selection_state(3, 2, 4), 0);
  EXPECT_EQ(selection_state(-1, 3, 4), 0);
  EXPECT_EQ(selection_state(2, 9, 4), 0);
  EXPECT_EQ(count_selected_candidates(), 1);
  EXPECT_EQ(count_selected_cells(), 2);
  clear_selection(2);
  EXPECT_EQ(count_selected_cells(), 2);
  clear_selection(3);
  EXPECT_EQ(count_selected_candidates() + count_selected_cells(), 0);
}

// ---- Clicks -------------------------------------------------------------------------------

class Clicks : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    rebuild_candidate_model();
    new_path(1);
    reset_picking();
    odd_layout();
    use_unit(14);
    set_grid_origin(0, 0);
    history_reset(0);
    g_dirty = 0;
    g_fake_windows.clear();
  }
  static void left(int r, int c, int d, int mods = 0) {
    point_at_candidate(r, c, d);
    g_key_mods = mods;
    mouse_press_select();
  }
  static void right(int r, int c, int d, int mods = 0) {
    point_at_candidate(r, c, d);
    g_key_mods = mods;
    mouse_drag_select();
  }
  static bool in_mask(int can) { return g_cur_mask[can >> 5] >> (can & 31) & 1; }
  static bool truth(int s) { return set_bit_test(*g_truth_bits, s); }
  static bool link(int s) { return set_bit_test(*g_link_bits, s); }
  static int selected() { return count_selected_candidates() + count_selected_cells(); }
};

TEST_F(Clicks, SecondClickTogglesTheCandidateOnlyInCandidateMode) {
  int x = can_index(4, 2, 6);
  for (int mode : {LM_CAND_EDIT, LM_SET_EDIT}) {
    SCOPED_TRACE(mode);
    SetUp();
    g_logic_mode = mode;
    left(4, 2, 6);
    EXPECT_EQ(g_can_sel[x], 1);
    EXPECT_EQ(g_selection_on, 1);
    EXPECT_EQ(g_select_set, x);
    EXPECT_EQ(g_anchor_row * 100 + g_anchor_col * 10 + g_anchor_digit, 426);
    EXPECT_EQ(g_click_button, 1);
    EXPECT_EQ(g_blink_restart, 1);
    g_job = 0;
    left(4, 2, 6);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(g_selection_on, 0);
    EXPECT_EQ(g_anchor_row, ANCHOR_NONE);
    EXPECT_EQ(g_select_set, -1);
    bool toggled = mode == LM_CAND_EDIT;
    EXPECT_EQ(in_mask(x), toggled);
    EXPECT_EQ(g_job, toggled ? JOB_EDITED : 0);
    EXPECT_EQ(g_hist_count, toggled ? 1 : 0);
    // A third click starts over with a selection.
    left(4, 2, 6);
    EXPECT_EQ(g_can_sel[x], 1);
    EXPECT_EQ(g_selection_on, 1);
  }
}

TEST_F(Clicks, SecondClickOnAnotherCandidateTogglesTheSharedSet) {
  struct Case {
    const char* name;
    int a[3], b[3], mods, cursor_mode, set;   // set -1: nothing toggled
  } cases[] = {
      {"row", {0, 0, 0}, {0, 5, 0}, 0, 0, set_id_r(0, 0)},
      {"row as link", {0, 0, 0}, {0, 5, 0}, 0, 1, set_id_r(0, 0)},
      {"column", {1, 7, 3}, {6, 7, 3}, 0, 0, set_id_c(7, 3)},
      {"cell", {5, 5, 1}, {5, 5, 8}, 0, 0, set_id_n(5, 5)},
      {"box only", {3, 3, 2}, {5, 4, 2}, 0, 0, set_id_b(4, 2)},
      {"alt: box of the row pair", {0, 0, 0}, {0, 2, 0}, ALT, 0, set_id_b(0, 0)},
      {"alt: different boxes", {0, 0, 0}, {0, 5, 0}, ALT, 0, -1},
      {"different digits and cells", {0, 0, 0}, {0, 5, 1}, 0, 0, -1},
      {"different houses", {0, 0, 4}, {4, 4, 4}, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    g_logic_mode = LM_SET_EDIT;
    g_cursor_mode = c.cursor_mode;
    // A link stays only beside a truth that shares a candidate with it.
    if (c.cursor_mode) set_bit_set(*g_truth_bits, set_id_n(c.a[0], c.a[1]));
    left(c.a[0], c.a[1], c.a[2]);
    g_job = 0;
    left(c.b[0], c.b[1], c.b[2], c.mods);
    int b = can_index(c.b[0], c.b[1], c.b[2]);
    if (c.set >= 0) {
      EXPECT_EQ(c.cursor_mode ? link(c.set) : truth(c.set), true);
      EXPECT_EQ(g_job, JOB_EDITED);
      EXPECT_EQ(selected(), 0);
      EXPECT_EQ(g_selection_on, 0);
      EXPECT_EQ(g_anchor_row, ANCHOR_NONE);
    } else {
      for (int s = 0; s < NSETS; s++) ASSERT_FALSE(truth(s) || link(s)) << s;
      EXPECT_EQ(g_job, 0);
      EXPECT_EQ(selected(), 1) << "the new candidate is the only selection";
      EXPECT_EQ(g_can_sel[b], 1);
    }
  }
}

TEST_F(Clicks, NoPathEditOutsideTheEditModes) {
  g_logic_mode = 0;
  left(0, 0, 0);
  left(0, 5, 0);
  for (int s = 0; s < NSETS; s++) ASSERT_FALSE(truth(s)) << s;
  EXPECT_EQ(g_can_sel[can_index(0, 5, 0)], 1);
  EXPECT_EQ(selected(), 1);
}

TEST_F(Clicks, CtrlAddsShiftTakesTheCellAndAPlainClickOnASelectedItemClearsAll) {
  int x = can_index(1, 1, 1), y = can_index(2, 7, 5);
  left(1, 1, 1);
  left(2, 7, 5, CTRL);
  EXPECT_EQ(g_can_sel[x], 1);
  EXPECT_EQ(g_can_sel[y], 1);
  EXPECT_EQ(g_select_set, y);
  // A plain click on a selected item other than the last one clears everything.
  left(1, 1, 1);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_selection_on, 0);
  EXPECT_EQ(g_anchor_row, ANCHOR_NONE);
  // Shift works on the cell and replaces the selection.
  left(1, 1, 1);
  left(6, 3, 2, SHIFT);
  EXPECT_EQ(count_selected_candidates(), 0);
  EXPECT_EQ(g_cell_sel[cell_index(6, 3)], 1);
  EXPECT_EQ(count_selected_cells(), 1);
  EXPECT_EQ(g_anchor_digit, -1);
  EXPECT_EQ(g_select_set, can_index(6, 3, 2));
  // Ctrl on the only selected item toggles it off and ends the selection.
  left(6, 3, 7, CTRL | SHIFT);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_selection_on, 0);
}

TEST_F(Clicks, ARemovedCandidateSelectsItsCell) {
  g_can_state[can_index(3, 3, 3)] = 0;
  left(3, 3, 3);
  EXPECT_EQ(g_cell_sel[cell_index(3, 3)], 1);
  EXPECT_EQ(count_selected_candidates(), 0);
  // The same cell again with nothing else selected: deselect.
  left(3, 3, 3);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_selection_on, 0);
}

TEST_F(Clicks, RightClickOpensTheMenuWithoutTheExclusion) {
  int x = can_index(0, 4, 4), y = can_index(8, 8, 8);
  g_can_state[x] = CAN_OPEN | CAN_MARK;
  right(0, 4, 4);
  ASSERT_EQ(g_fake_windows.count("popup_grid_context_menu"), 1);
  const WindowCall& call = g_fake_windows.calls.back();
  EXPECT_EQ(call.a, CAN_OPEN | CAN_MARK);
  EXPECT_EQ(call.b, 0) << "the modal menu waits without holding the engine exclusion";
  EXPECT_EQ(g_click_button, 2);
  EXPECT_EQ(g_can_sel[x], 1);
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(g_selection_on, 0);
  EXPECT_EQ(g_select_set, x);
  // On a selected item the selection stays as it is.
  left(8, 8, 8, CTRL);
  right(0, 4, 4);
  EXPECT_EQ(g_fake_windows.count("popup_grid_context_menu"), 2);
  EXPECT_EQ(g_can_sel[x], 1);
  EXPECT_EQ(g_can_sel[y], 1);
  // The engine's own lock depth is back after the menu.
  EXPECT_EQ(engine_lock_depth(), 0);
}

// A command ends with the selection cleared (clear_selection (3)) while the clicked item stays
// the last clicked one: a right click on it selects it again and opens the menu each time; a
// left click there only deselects.
TEST_F(Clicks, RightClickAfterACommandClearedTheSelectionOpensTheMenuAgain) {
  struct Case {
    const char* name;
    bool first_left;   // the item was last clicked with the left button
    int mods;
    bool cell;         // the click works on the cell
  } cases[] = {
      {"candidate", false, 0, false},
      {"candidate clicked left first", true, 0, false},
      {"cell by shift", false, SHIFT, true},
      {"cell by ctrl and shift", false, CTRL | SHIFT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    u8* mark = c.cell ? &g_cell_sel[cell_index(3, 6)] : &g_can_sel[can_index(3, 6, 1)];
    if (c.first_left) left(3, 6, 1, c.mods);
    else right(3, 6, 1, c.mods);
    for (int round = 1; round <= 3; round++) {
      clear_selection(3);
      int menus = g_fake_windows.count("popup_grid_context_menu");
      right(3, 6, 1, c.mods);
      EXPECT_EQ(g_fake_windows.count("popup_grid_context_menu"), menus + 1) << "round " << round;
      EXPECT_EQ(*mark, 1);
      EXPECT_EQ(selected(), 1);
    }
    clear_selection(3);
    left(3, 6, 1, c.mods);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(g_anchor_row, ANCHOR_NONE);
  }
}

TEST_F(Clicks, UserMarkViewTogglesBlueOrRedMarks) {
  g_display_flags = 0x8000000;
  int x = can_index(2, 2, 2);
  struct Case {
    int before, mods, after;
  } cases[] = {
      {CAN_OPEN | CAN_EDIT1, 0, CAN_OPEN | CAN_EDIT2},
      {CAN_OPEN | CAN_EDIT2, 0, CAN_OPEN},
      {CAN_OPEN | CAN_EDIT2, SHIFT, CAN_OPEN | CAN_EDIT1},
      {CAN_OPEN, SHIFT, CAN_OPEN | CAN_EDIT1},
  };
  for (const auto& c : cases) {
    g_can_state[x] = (u8)c.before;
    left(2, 2, 2, c.mods);
    EXPECT_EQ(g_can_state[x], c.after) << c.before << " mods " << c.mods;
    EXPECT_EQ(selected(), 0);
  }
  // A solved cell keeps its marks.
  int y = can_index(2, 2, 5);
  g_can_state[can_index(2, 2, 0)] = CAN_TRUE;
  g_can_state[y] = CAN_OPEN | CAN_EDIT1;
  left(2, 2, 5);
  EXPECT_EQ(g_can_state[y], CAN_OPEN | CAN_EDIT1);
}

TEST_F(Clicks, OutsideTheGridClearsEverything) {
  left(0, 0, 0);
  left(5, 5, 5, CTRL);
  point_at(-1, 40);
  g_key_mods = 0;
  g_stop = 0;   // a command runs: a click beside the grid does not stop it
  mouse_press_select();
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_anchor_row, ANCHOR_OUTSIDE);
  EXPECT_EQ(g_selection_on, 0);
  EXPECT_EQ(g_stop, 0);
}

TEST_F(Clicks, BusySolverAssumptionPickingAndTheChainRecorder) {
  g_search_busy = 1;
  g_stop = 0;
  left(1, 2, 3);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_stop, 0) << "the solver's search is not stopped by a grid click";
  g_search_busy = 0;
  g_stop = 1;

  g_assume_pick = 1;
  left(1, 2, 3);
  EXPECT_EQ(g_assume_pick, 2);
  EXPECT_EQ(g_cursor_row * 100 + g_cursor_col * 10 + g_cursor_digit, 123);
  EXPECT_EQ(g_fake_windows.count("update_panel_cursor"), 1);
  EXPECT_EQ(selected(), 0);
  g_assume_pick = 0;

  g_chaining = 1;
  left(1, 2, 3);
  EXPECT_EQ(selected(), 0) << "the chain recorder takes the click";
  EXPECT_EQ(g_hover_can, can_index(1, 2, 3));
}

TEST_F(Clicks, AClickStopsARunningCommandBeforeWaitingForIt) {
  std::atomic<int> holding{0}, stopped{0};
  std::thread command([&] {
    engine_lock();
    g_stop = 0;
    holding = 1;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g_stop == 0 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopped = g_stop == 1;
    engine_unlock();
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  left(3, 3, 3);
  command.join();
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(g_can_sel[can_index(3, 3, 3)], 1);
}

// While the worker holds the exclusion for a pass, the panel asks whether a press is its stop:
// only one on the grid's square, in every grid size and in the cube, and never during the
// solver's search, with the rubber band shown or while assumptions are picked.
TEST_F(Clicks, OnlyAPressOnTheGridStopsAPass) {
  struct Case {
    const char* name;
    int unit, gx, gy, view3d, search_busy, band, assume_pick;
    bool stops;
  } cases[] = {
      {"the grid's corner", 14, 0, 0, 0, 0, 0, 0, true},
      {"the far corner", 14, 503, 503, 0, 0, 0, 0, true},
      {"the far corner, smallest grid", 10, 359, 359, 0, 0, 0, 0, true},
      {"the cube's square", 12, 200, 200, 1, 0, 0, 0, true},
      {"left of the grid", 14, -1, 100, 0, 0, 0, 0, false},
      {"above the grid", 14, 100, -1, 0, 0, 0, 0, false},
      {"right of the grid", 14, 504, 100, 0, 0, 0, 0, false},
      {"below the smallest grid", 10, 100, 360, 0, 0, 0, 0, false},
      {"far beside the grid", 14, -600, 30, 0, 0, 0, 0, false},
      {"beside the cube", 12, 432, 10, 1, 0, 0, 0, false},
      {"the solver's search", 14, 100, 100, 0, 1, 0, 0, false},
      {"the rubber band", 14, 100, 100, 0, 0, 1, 0, false},
      {"assumptions picked", 14, 100, 100, 0, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use_unit(c.unit);
    g_view3d = c.view3d;
    g_search_busy = c.search_busy;
    g_band_state = c.band;
    g_assume_pick = c.assume_pick;
    point_at(c.gx, c.gy);
    EXPECT_EQ(press_stops_command(), c.stops);
  }
}

TEST_F(Clicks, DoubleClickSwitchesTheClickRoleOrClicksAgain) {
  g_logic_mode = LM_SET_EDIT;
  point_at_candidate(0, 0, 0);
  mouse_double_click();
  EXPECT_EQ(g_cursor_mode, 1);
  EXPECT_EQ(g_fake_windows.count("update_panel_cursor"), 1);
  mouse_double_click();
  EXPECT_EQ(g_cursor_mode, 0);
  EXPECT_EQ(selected(), 0);
  // In candidate-edit mode the second click of a double click is a click: press, then double.
  g_logic_mode = LM_CAND_EDIT;
  int x = can_index(0, 0, 0);
  left(0, 0, 0);
  mouse_double_click();
  EXPECT_TRUE(in_mask(x));
  EXPECT_EQ(g_cursor_mode, 0);
}

// ---- The rubber band ----------------------------------------------------------------------

TEST_F(Clicks, RubberBandCornersFollowClicksAndARightClickHidesIt) {
  g_band_x = 10, g_band_y = 20;
  g_mouse_x = 300, g_mouse_y = 200;
  start_rubber_band();
  EXPECT_EQ(g_band_state, 1);
  EXPECT_EQ(g_band_x0, 300 + 10 + 93);
  EXPECT_EQ(g_band_y0, 200 + 20 + 104);
  g_mouse_x = 400, g_mouse_y = 260;
  memset(g_frame, 0, sizeof g_frame);
  draw_rubber_band();
  EXPECT_EQ(g_band_x1, 503);
  EXPECT_EQ(g_band_y1, 384);
  auto frame_px = [](int x, int y) {
    const u8* p = g_frame + 3 * (y * FRAME_WIDTH + x);
    return p[0] | p[1] << 8 | p[2] << 16;
  };
  EXPECT_EQ(frame_px(450, 324), BAND_COLOUR);
  EXPECT_EQ(frame_px(503, 350), BAND_COLOUR);
  EXPECT_EQ(frame_px(450, 350), 0);
  // A left click starts the band again where the user clicked.
  g_mouse_x = 100, g_mouse_y = 100;
  mouse_press_select();
  EXPECT_EQ(g_band_x0, 503);
  EXPECT_EQ(g_band_y0, 384);
  EXPECT_EQ(g_band_x1, 203);
  EXPECT_EQ(selected(), 0);
  // Corners far outside the frame draw nothing out of bounds.
  g_mouse_x = 5000, g_mouse_y = -5000;
  draw_rubber_band();
  g_view_flags = VIEW_FLAT_REQUEST;
  mouse_drag_select();
  EXPECT_EQ(g_band_state, 0);
  EXPECT_EQ(g_fake_windows.count("popup_grid_context_menu"), 0);
}

// ---- Wheel, morph drag, steering, 2D/3D ---------------------------------------------------

TEST_F(Clicks, WheelStepsByMode) {
  struct Case {
    const char* name;
    int list_pos, mode, mods, puzzles, keep, paths, rotation;
    int used, list_after, stopped;
  } cases[] = {
      {"listing waits, forward", 99, 0, 0, 0, 0, 0, 120, 1, -1, 0},
      {"listing waits, back", 99, 0, 0, 0, 0, 0, -120, 1, 1, 0},
      {"view mode", 0, LM_COVER_VIEW, 0, 0, 0, 0, -120, 1, 0, 1},
      {"shift: puzzles", 0, LM_SET_EDIT, SHIFT, 5, 0, 0, 120, 1, 0, 1},
      {"shift: puzzles while a load keeps its logic", 0, LM_CAND_EDIT, SHIFT, 5, 1, 0, 120, 1, 0, 1},
      {"next path", 0, LM_SET_EDIT, 0, 0, 0, 3, -120, 1, 1, 1},
      {"previous path", 0, LM_CAND_EDIT, 0, 0, 0, 3, 120, 1, -1, 1},
      {"a path request pending", 2, LM_SET_EDIT, 0, 0, 0, 3, 120, 0, 2, 0},
      {"one path", 0, LM_SET_EDIT, 0, 0, 0, 1, 120, 0, 0, 0},
      {"no edit mode", 0, 0, SHIFT, 5, 0, 3, 120, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_list_pos = c.list_pos;
    g_logic_mode = c.mode;
    g_key_mods = c.mods;
    g_puzzle_count = c.puzzles;
    g_keep_logic = c.keep;
    g_npaths = c.paths;
    g_stop = 0;
    g_dirty = 0;
    EXPECT_EQ(mouse_wheel_step(c.rotation), c.used);
    EXPECT_EQ(g_list_pos, c.list_after);
    EXPECT_EQ(g_stop, c.stopped);
    EXPECT_EQ(g_dirty, c.stopped);
  }
  g_npaths = 1;
  // In the cover-group view a turn toward the user steps back through the logic items.
  g_logic_mode = LM_COVER_VIEW;
  g_cover_group = 2;
  g_logic_item = 0;
  mouse_wheel_step(-120);
  EXPECT_EQ(g_logic_item, 2);
  mouse_wheel_step(120);
  EXPECT_EQ(g_logic_item, 0);
  g_cover_group = 0;
}

TEST_F(Clicks, MorphDragStartsAtTheCandidateAndEndsOnRelease) {
  point_at_candidate(2, 5, 1);
  mouse_drag_candidate(1);
  EXPECT_EQ(g_morph_state, 1);
  EXPECT_EQ(g_drag_from, 2);
  EXPECT_EQ(g_drag_to, 5);
  EXPECT_EQ(g_cursor_digit, 1);
  EXPECT_EQ(g_hist_count, 1);
  // A second press while the drag runs changes nothing, and takes no checkpoint.
  point_at_candidate(7, 7, 7);
  mouse_drag_candidate(1);
  EXPECT_EQ(g_drag_from, 2);
  EXPECT_EQ(g_hist_count, 1);
  mouse_drag_candidate(0);
  EXPECT_EQ(g_morph_state, 2);
  // A release without a drag leaves none.
  g_morph_state = 0;
  mouse_drag_candidate(0);
  EXPECT_EQ(g_morph_state, 0);
  // Outside the grid the selection goes; while assumptions are picked only the cursor moves.
  left(4, 4, 4);
  point_at(-3, -3);
  mouse_drag_candidate(1);
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(g_morph_state, 0);
  g_assume_pick = 1;
  point_at_candidate(6, 1, 3);
  mouse_drag_candidate(1);
  EXPECT_EQ(g_morph_state, 0);
  EXPECT_EQ(g_cursor_row * 10 + g_cursor_col, 61);
  g_assume_pick = 0;
}

TEST_F(Clicks, RightButtonSteersInTheCube) {
  g_view_flags = 0;
  g_view3d = 1;
  g_grip_x = 300, g_grip_y = 300;
  g_mouse_x = 303, g_mouse_y = 304;   // 25 from the grip
  mouse_drag_select();
  EXPECT_EQ(g_steering, 1);
  EXPECT_EQ(g_fake_windows.count("popup_grid_context_menu"), 0);
  g_mouse_x = 350, g_mouse_y = 320;
  mouse_drag_select();
  EXPECT_EQ(g_steering, 0);
  EXPECT_EQ(g_grip_x, 350);
  EXPECT_EQ(g_grip_y, 320);
  // Farther than the grip range: a right click on the candidate there.
  int can = can_index(4, 4, 4);
  g_cand_screen_x[can] = 0, g_cand_screen_y[can] = 0;
  point_at_screen(0, 0);
  g_grip_x = g_mouse_x + 3, g_grip_y = g_mouse_y + 5;   // 34 from the grip
  mouse_drag_select();
  EXPECT_EQ(g_steering, 0);
  EXPECT_EQ(g_fake_windows.count("popup_grid_context_menu"), 1);
  EXPECT_EQ(g_can_sel[can], 1);
}

TEST_F(Clicks, TwoDThreeDSwitch) {
  for (int freeze : {0, 1}) {
    SCOPED_TRACE(freeze);
    g_options.main_flags = freeze ? 0x0008 : 0;
    g_view_flags = VIEW_FLAT_REQUEST | 0x40;
    g_view3d = 0;
    g_steering = 0;
    toggle_3d_view();
    EXPECT_EQ(g_view3d, 1);
    EXPECT_EQ(g_view_options, 0x40);
    EXPECT_EQ(g_steering, freeze ? 0 : 1);
    g_view_flags = g_view_options;
    g_angle_a = 0.4f, g_angle_b = -0.2f;
    toggle_3d_view();
    EXPECT_EQ(g_view3d, 0);
    EXPECT_EQ(g_view_options, VIEW_FLAT_REQUEST | 0x40);
    EXPECT_EQ(g_steering, 0);
    EXPECT_EQ(g_angle_a, freeze ? 0.4f : 0.0f);
    EXPECT_EQ(g_angle_b, freeze ? -0.2f : 0.0f);
  }
  EXPECT_EQ(g_fake_windows.count("refresh_display_mode"), 4);
}

}  // namespace
