// A picture of the frame with its menu bar and toolbar for a person to look at, written into the
// build directory; and the grid's context menu opened by a right click on a candidate: the popup
// opens on the clicked candidate after the double-click interval, closes, and leaves that
// candidate selected.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/candidate_model.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"

namespace {

std::unique_ptr<PopupWatcher> s_watcher;
int s_clicked = -1;

wxRect frame_area() { return g_main_frame->GetScreenRect(); }

}  // namespace

TEST(MenuPictures, FrameWithToolbarAndMenusAndTheContextMenuPopup) {
  std::string home = make_fixture_home("menu_pictures");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the frame with menu bar and toolbar",
              [] {
                g_main_frame->Raise();
                g_main_frame->Update();
                save_screen_picture(frame_area(), MORVA_SHOT_DIR "/toolbar_and_menus.png");
              }),
      do_step("a right click on a candidate",
              [] {
                {
                  EngineLockGuard held;
                  for (int c = 0; c < NCANDS && s_clicked < 0; c++)
                    if (g_can_state[c] == CAN_OPEN) s_clicked = c;
                  clear_selection(3);
                }
                CHILD_EXPECT(s_clicked >= 0);
                if (s_clicked < 0) return;
                s_watcher = std::make_unique<PopupWatcher>();
                s_watcher->Watch();
                wxPoint p = candidate_point(s_clicked);
                send_mouse(wxEVT_RIGHT_DOWN, p, 0);
                send_mouse(wxEVT_RIGHT_UP, p, 0);
              }),
      {"after the double-click interval its context menu opens; Escape closes it",
       [] { return s_watcher && s_watcher->m_seen == 1 && g_context_menu == nullptr; }, 5000},
      do_step("the menu was the candidate's and left it selected",
              [] {
                s_watcher->Stop();
                wait_for_hand_overs();   // the menu's end of the selection tint
                wxString title = wxString::Format("Candidate %dr%dc%d", s_clicked % 9 + 1, s_clicked / 81 + 1, s_clicked / 9 % 9 + 1);
                CHILD_EXPECT(s_watcher->m_title == title);
                CHILD_EXPECT_EQ((int)g_can_sel[s_clicked], 1);
                CHILD_EXPECT_EQ(count_selected_candidates(), 1);
                CHILD_EXPECT_EQ(g_selection_on, 0);
                s_watcher.reset();
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
