// The toolbar and the filter buttons: the engine's enable masks and pictures, the digit and
// filter selection, the commands the other buttons send, and a missing picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/main/menu_state_table.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

bool settled() {
  return g_frames_presented > 0 && gui_waits_pending() == 0 && g_stop == 1 && g_main_frame->IsShown() &&
         engine_work() <= WORK_STEP;
}

int enabled_mask() {
  int mask = 0;
  for (int i = 0; i < TOOLBAR_BUTTONS; i++) mask |= (g_toolbar_buttons[i]->IsEnabled() ? 1 : 0) << i;
  return mask;
}

// A press of the button, carried out: a write the press hands over while the worker draws is
// done at the worker's next poll.
void click(int id, int mods) {
  g_button_mods = mods;
  wxCommandEvent event(wxEVT_BUTTON, id);
  wxWindow* parent = id >= FILTER_BUTTON_ID && id < FILTER_BUTTON_ID + 4 ? (wxWindow*)g_main_panel : g_main_frame;
  event.SetEventObject(parent->FindWindow(id));
  parent->ProcessWindowEvent(event);
  wait_for_hand_overs();
}

// The filter word as the worker reads it.
int filter_now() { return under_engine([] { return g_filter; }); }

int s_menu_seen;

int selected_digits() { return (filter_now() >> 6) & 0x1FF; }

bool shows(int row, int picture) {
  return g_toolbar_buttons[row]->GetBitmapLabel().IsSameAs(g_bitmaps[picture]);
}

}  // namespace

TEST(Toolbar, MasksPicturesDigitsAndFilters) {
  std::string home = make_fixture_home("toolbar");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("start: default mask, no digit, the Cell filter",
              [] {
                CHILD_EXPECT_EQ(g_bitmaps_missing, 0);
                // Apply (row 16) follows the logic's results after every pass of the worker.
                int apply = apply_button_picture(g_solver_open, g_nelims, g_nassigns) ? 1 << 16 : 0;
                CHILD_EXPECT_EQ(enabled_mask(), (TOOLBAR_DEFAULT_ENABLE & ~(1 << 16) & ((1 << TOOLBAR_BUTTONS) - 1)) | apply);
                CHILD_EXPECT_EQ(g_filter, 0);
                CHILD_EXPECT(g_toolbar_buttons[TOOLBAR_UNDO_ROW]->GetToolTipText() == "Undo Last Move (Ctrl Z)");
                CHILD_EXPECT(g_filter_buttons[0]->GetBitmapLabel().IsSameAs(g_bitmaps[85]));
                CHILD_EXPECT(g_toolbar_buttons[5]->GetHelpText().Contains("the digit 5 for use"));
              }),
      do_step("masks from the engine",
              [] {
                set_toolbar_enable_mask(0x3);
                CHILD_EXPECT_EQ(enabled_mask(), 0x3);
                enable_toolbar_buttons(1 << TOOLBAR_UNDO_ROW);
                CHILD_EXPECT_EQ(enabled_mask(), 0x3 | 1 << TOOLBAR_UNDO_ROW);
                disable_toolbar_buttons(0x1);
                CHILD_EXPECT_EQ(enabled_mask(), 0x2 | 1 << TOOLBAR_UNDO_ROW);
                reset_toolbar(0);
                CHILD_EXPECT_EQ(enabled_mask(), TOOLBAR_DEFAULT_ENABLE & ((1 << TOOLBAR_BUTTONS) - 1));
              }),
      do_step("digits: a plain click selects alone, ctrl adds and removes",
              [] {
                click(7780, 0);   // digit 3
                CHILD_EXPECT_EQ(selected_digits(), 1 << 2);
                CHILD_EXPECT_EQ(g_filter_digit, 3);
                CHILD_EXPECT(shows(3, 33));
                click(7784, 4);   // ctrl: digit 7 as well
                CHILD_EXPECT_EQ(selected_digits(), 1 << 2 | 1 << 6);
                click(7784, 4);   // ctrl on a selected digit removes it, digit 3 stays
                CHILD_EXPECT_EQ(selected_digits(), 1 << 2);
                CHILD_EXPECT_EQ(g_filter_digit, 0);
                click(7784, 4);
                click(7780, 0);   // plain click on 3 with 7 selected: 3 alone
                CHILD_EXPECT_EQ(selected_digits(), 1 << 2);
                CHILD_EXPECT(shows(7, 27));
                click(7780, 0);   // the only selected digit: deselected
                CHILD_EXPECT_EQ(selected_digits(), 0);
                CHILD_EXPECT_EQ(g_filter_digit, 0);
              }),
      do_step("filters: the indicator cycles, the panel buttons choose",
              [] {
                for (int k = 1; k <= 4; k++) {
                  click(FILTER_INDICATOR_ID, 0);
                  CHILD_EXPECT_EQ(filter_now() & 7, k % 4);
                  CHILD_EXPECT(shows(0, FILTER_BUTTON_TABLE[k % 4].pictures[1]));
                }
                click(FILTER_BUTTON_ID + 2, 0);
                CHILD_EXPECT_EQ(filter_now() & 7, 2);
                CHILD_EXPECT(g_stat_values[0]->GetLabel() == "Hide");
                CHILD_EXPECT(g_toolbar_buttons[0]->GetToolTipText() == FILTER_TIPS[2]);
                CHILD_EXPECT(g_filter_buttons[2]->GetBitmapLabel().IsSameAs(g_bitmaps[87]));
                CHILD_EXPECT(g_filter_buttons[0]->GetBitmapLabel().IsSameAs(g_bitmaps[60]));
              }),
      do_step("pictures and tips from the engine",
              [] {
                click(7781, 0);
                reset_toolbar(0);   // a load clears the digits and the filter word
                wait_for_hand_overs();
                CHILD_EXPECT_EQ(g_filter, 0);
                CHILD_EXPECT(shows(4, 24));
                set_toolbar_button_image(TOOLBAR_NEW_ROW, 2, 2);
                CHILD_EXPECT(shows(TOOLBAR_NEW_ROW, 2));
                CHILD_EXPECT(g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() == "Accept Current Puzzle");
                set_toolbar_button_image(TOOLBAR_NEW_ROW, 116, 1);   // past the pictures: nothing
                CHILD_EXPECT(shows(TOOLBAR_NEW_ROW, 2));
                CHILD_EXPECT(g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() == "Accept Current Puzzle");
                {
                  EngineLockGuard held;
                  g_maker_type = 0x70008;
                }
                update_type_indicator();
                CHILD_EXPECT(shows(TOOLBAR_NEW_ROW, 99));
                {
                  EngineLockGuard held;
                  g_logic_mode = LM_SET_EDIT | LM_AUTO_LINKS;
                }
                update_mode_buttons();
                CHILD_EXPECT(shows(14, 71) && shows(13, 73) && shows(15, 76));
                {
                  EngineLockGuard held;
                  g_logic_mode = LM_CAND_EDIT;
                }
                update_mode_buttons();
                CHILD_EXPECT(shows(13, 74) && shows(14, 70));
              }),
      do_step("the other buttons send their menu commands",
              [] {
                g_main_frame->Bind(wxEVT_MENU, [](wxCommandEvent& e) { s_menu_seen = e.GetId(); }, 241);
                click(241, 0);
                CHILD_EXPECT_EQ(s_menu_seen, 0);   // posted, not sent: it arrives from the event loop
              }),
      {"the undo command arrived as a menu event", [] { return s_menu_seen == 241; }, 3000},
      do_step("close", [] { g_main_frame->Close(); }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Toolbar, AnUnreadablePictureGivesAPlaceholderAndOneLine) {
  std::string home = make_fixture_home("toolbar_missing");
  std::filesystem::remove(home + "/bitmaps/n5$.bmp");
  {
    FILE* f = fopen((home + "/bitmaps/help2$.bmp").c_str(), "wb");   // damaged: a header only
    fputs("BM12", f);
    fclose(f);
  }
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("placeholders and a line each",
              [] {
                CHILD_EXPECT_EQ(g_bitmaps_missing, 2);
                CHILD_EXPECT(g_bitmaps[25].IsOk());
                CHILD_EXPECT(g_bitmaps[68].IsOk());
                wxString log = g_log_window->GetValue();
                CHILD_EXPECT(log.Contains("Can't read bitmap bitmaps/n5$.bmp\n"));
                CHILD_EXPECT(log.Contains("Can't read bitmap bitmaps/help2$.bmp\n"));
                g_main_frame->Close();
              }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

// The New button pressed with the mouse starts the maker and offers, while it runs, to accept its
// puzzle; pressed again it accepts, and the button offers a new puzzle again.
TEST(Toolbar, TheMakerButtonOffersToAcceptOnlyWhileTheMakerRuns) {
  std::string home = make_fixture_home("toolbar_maker_tip");
  auto press_new = [] {
    wxRect r = g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetScreenRect();
    click_screen_at(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
  };
  auto tip = [] { return g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText().ToStdString(); };
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a maker level it never reaches", [] { choose_menu_item(115); }),
      {"settle at the level", grid_settled, 15000},
      do_step("press New", [press_new, tip] {
        CHILD_EXPECT_EQ(tip(), std::string("Make a New Puzzle"));
        press_new();
      }),
      {"the maker runs, offering to accept", [tip] { return g_stop == 0 && tip() == "Accept Current Puzzle"; }, 5000},
      do_step("press New again", [press_new] { press_new(); }),
      // The worker hands the tooltip to the GUI thread as it ends the run; the hand-over may still
      // wait its turn when the engine is already idle.
      {"the maker ended and the button offers a new puzzle",
       [tip] { return grid_settled() && tip() == "Make a New Puzzle"; }, 15000},
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
