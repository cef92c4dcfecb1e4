// Mouse events on the picture panel reach the picking: two clicks on a candidate in
// candidate-edit mode put it into the current logic and its eliminations appear; then a grid
// edit is undone and redone from the toolbar.
#include <gtest/gtest.h>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"

namespace {

int s_single = -1;    // an open candidate that is the only one of a set and shares another set
int s_cleared = -1;   // the candidate the undo test removes

// Read under the engine exclusion: the worker points g_cur_mask at the path it draws.
bool in_mask(int can) { return under_engine([can] { return (g_cur_mask[can >> 5] >> (can & 31)) & 1; }); }

}  // namespace

// The steps form one chain: s_single found by the first click and s_cleared found by the removal
// are used by the steps after them, so a step can't be moved or left out alone. Steps with a
// condition and a time wait for the worker, and the do_step ones act and check at once.
TEST(GridMouse, CandidateClickEditsTheLogicAndTheToolbarUndoesAndRedoes) {
  std::string home = make_fixture_home("grid_mouse");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("candidate-edit mode from its menu item",
              [] {
                // candidate_point gives positions as the flat grid draws them, so the clicks below
                // need the flat view.
                CHILD_EXPECT_EQ(g_view3d, 0);
                choose_menu_item(ID_DRAW_CANDIDATES);
                CHILD_EXPECT(g_logic_mode & LM_CAND_EDIT);
              }),
      // Each press below would stop an analysis still to come (a pass): they wait for the program to
      // be idle.
      {"settle in candidate-edit mode", program_idle, 15000},
      do_step("first click selects the candidate",
              [] {
                {
                  // The inner block gives the exclusion back before the click, because
                  // click_candidate waits for the worker to do what was handed over to it and the
                  // worker draws under the exclusion.
                  EngineLockGuard held;
                  s_single = find_lone_candidate();
                }
                CHILD_EXPECT(s_single >= 0);
                // Leaves on -1, since the lines below use s_single as an index and as a position
                // to click.
                if (s_single < 0) return;
                CHILD_EXPECT(!in_mask(s_single));
                click_candidate(s_single, 0);
                CHILD_EXPECT_EQ(g_hover_can, s_single);
                // The cursor's row, column and digit count from 0 and combine to the candidate's
                // number.
                CHILD_EXPECT_EQ(g_cursor_row * 81 + g_cursor_col * 9 + g_cursor_digit, s_single);
                CHILD_EXPECT_EQ((int)g_can_sel[s_single], 1);
                CHILD_EXPECT_EQ(count_selected_candidates(), 1);
                CHILD_EXPECT(!in_mask(s_single));
              }),
      do_step("second click puts it into the current logic",
              [] {
                click_candidate(s_single, 0);
                // The click moves the candidate from the selection into the mask, so the selection
                // is empty afterwards.
                CHILD_EXPECT(in_mask(s_single));
                CHILD_EXPECT_EQ(count_selected_candidates(), 0);
              }),
      {"the worker finds the eliminations", [] {
         // The eliminations are counted only once the program is idle, under one hold, so the
         // number belongs to a finished analysis.
         EngineLockGuard held;
         return program_idle() && g_nelims > 0;
       }, 15000},
      do_step("every eliminated candidate shares a set with the new truth",
              [] {
                EngineLockGuard held;
                // Takes the number apart again: candidate 400 gives row 400 / 81 = 4, column 44 %
                // 9 = 8 and digit 400 % 9 = 4.
                int r = s_single / 81, col = s_single / 9 % 9, d = s_single % 9, marked = 0;
                for (int c = 0; c < NCANDS; c++) {
                  if (!(g_result_mark[c] & 3) || !(g_can_state[c] & CAN_OPEN)) continue;
                  marked++;
                  int cr = c / 81, cc = c / 9 % 9, cd = c % 9;
                  bool same_cell = cr == r && cc == col;
                  // Integer division by 3 gives the box: row 3, column 6 and row 4, column 8 both
                  // give 1 and 2, so they share one.
                  bool same_digit_house = cd == d && (cr == r || cc == col || (cr / 3 == r / 3 && cc / 3 == col / 3));
                  CHILD_EXPECT(same_cell || same_digit_house);
                }
                // With nothing marked the loop would check nothing and still pass.
                CHILD_EXPECT(marked > 0);
                CHILD_EXPECT_EQ(marked, g_nelims);
              }),
      do_step("a third click on it selects it again without undoing the edit",
              [] {
                // The candidate is in the logic already, so this click must only set its selection
                // and leave the mask alone.
                click_candidate(s_single, 0);
                CHILD_EXPECT(in_mask(s_single));
                CHILD_EXPECT_EQ((int)g_can_sel[s_single], 1);
              }),
      do_step("a click outside the grid clears the selection",
              [] {
                // The panel's corner lies outside the grid, so the press finds no candidate there
                // and the anchor row takes ANCHOR_OUTSIDE.
                send_mouse(wxEVT_LEFT_DOWN, wxPoint(2, 2), 0);
                send_mouse(wxEVT_LEFT_UP, wxPoint(2, 2), 0);
                CHILD_EXPECT_EQ(count_selected_candidates(), 0);
                CHILD_EXPECT_EQ(g_anchor_row, ANCHOR_OUTSIDE);
              }),
      do_step("remove another candidate by its context-menu command",
              [] {
                {
                  EngineLockGuard held;
                  // Takes the first candidate whose whole state equals CAN_OPEN, with no other bit
                  // set, because the wait after the undo compares the whole value. Candidates in
                  // the cell of s_single are passed over.
                  for (int c = 0; c < NCANDS && s_cleared < 0; c++)
                    if (g_can_state[c] == CAN_OPEN && c / 9 != s_single / 9) s_cleared = c;
                }
                CHILD_EXPECT(s_cleared >= 0);
                run_context_command_at(s_cleared, 278);   // "Clear Candidate"
                CHILD_EXPECT_EQ((int)g_can_state[s_cleared], 0);
              }),
      {"undo is enabled", [] { return program_idle() && g_toolbar_buttons[TOOLBAR_UNDO_ROW]->IsEnabled(); }, 15000},
      do_step("undo from the toolbar", [] { press_toolbar_button(TOOLBAR_UNDO_ROW); }),
      {"the candidate is back", [] {
         EngineLockGuard held;
         return program_idle() && g_can_state[s_cleared] == CAN_OPEN;
       }, 15000},
      {"redo is enabled", [] { return g_toolbar_buttons[TOOLBAR_REDO_ROW]->IsEnabled(); }, 15000},
      do_step("redo from the toolbar", [] { press_toolbar_button(TOOLBAR_REDO_ROW); }),
      {"the candidate is gone again", [] {
         // State 0 is what the clear command left, so the redo has to arrive at the same value.
         EngineLockGuard held;
         return program_idle() && g_can_state[s_cleared] == 0;
       }, 15000},
      do_step("modifiers choose the routine; the wheel leaves the pointer alone",
              [] {
                {
                  // Starts from an empty selection, so that the counts below show the effect of
                  // this step's events alone.
                  EngineLockGuard held;
                  clear_selection(3);
                }
                wxPoint p = candidate_point(s_single);
                send_mouse(wxEVT_LEFT_DOWN, p, KEY_MOD_SHIFT | KEY_MOD_ALT);   // two modifiers: nothing
                CHILD_EXPECT_EQ(count_selected_candidates() + count_selected_cells(), 0);
                send_mouse(wxEVT_LEFT_DCLICK, p, KEY_MOD_SHIFT);   // a press: shift selects the cell
                // A candidate's number divided by 9 is its cell: 400 / 9 = 44, which is row 4 * 9
                // + column 8.
                CHILD_EXPECT_EQ((int)g_cell_sel[s_single / 9], 1);
                send_mouse(wxEVT_RIGHT_DCLICK, p, KEY_MOD_SHIFT);   // nothing
                CHILD_EXPECT_EQ(g_view3d, 0);
                send_mouse(wxEVT_RIGHT_DCLICK, p, 0);   // the cube
                CHILD_EXPECT_EQ(g_view3d, 1);
              }),
      {"the worker shows the cube", [] {
         // The double click changed g_view3d at once; bit 0 of g_view_flags is waited for,
         // together with an idle program, before the view is switched back.
         EngineLockGuard held;
         return program_idle() && !(g_view_flags & 1);
       }, 15000},
      do_step("back to the flat grid; the wheel",
              [] {
                wxPoint p = candidate_point(s_single);
                send_mouse(wxEVT_RIGHT_DCLICK, p, 0);
                CHILD_EXPECT_EQ(g_view3d, 0);
                // Built by hand because send_mouse takes no wheel rotation. It lies 50 pixels away
                // from the double click in both directions, so a handler that took over its
                // position would show in g_mouse_x.
                wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
                wheel.m_x = p.x + 50;
                wheel.m_y = p.y + 50;
                // A rotation of -120 with a delta of 120 is one notch backwards.
                wheel.m_wheelRotation = -120;
                wheel.m_wheelDelta = 120;
                g_main_panel->ProcessWindowEvent(wheel);
                CHILD_EXPECT_EQ(g_mouse_x.load(), p.x);
              }),
      {"settle after the view switches", grid_settled, 15000},
      close_program(),
  };
  // The steps above were only stored; they are carried out here, in the program's child process.
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
