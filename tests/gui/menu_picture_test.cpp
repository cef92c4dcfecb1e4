// A picture of the frame with its menu bar and toolbar for a person to look at, written into the
// build directory; and the grid's context menu opened by a real right click on a candidate: the
// popup opens on the clicked candidate, closes, and leaves that candidate selected.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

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

constexpr int POPUP_CLOSE_MS = 400;   // the popup is closed this long after it opened

bool s_popup_seen;
wxString s_popup_title;
int s_clicked = -1;

wxRect frame_area() { return g_main_frame->GetScreenRect(); }

// While the popup's nested loop runs: notes the menu, then Escape closes it. (Under Xvfb without
// a window manager GTK leaves an opened menu unpainted, so a picture of it shows a black box.)
class PopupCloser : public wxTimer {
 public:
  void Notify() override {
    m_fired = true;
    s_popup_seen = g_context_menu != nullptr;
    if (g_context_menu) s_popup_title = g_context_menu->GetTitle();
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
  }
  bool m_fired = false;
};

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
      do_step("a right click on a candidate opens the context menu; Escape closes it",
              [] {
                {
                  EngineLockGuard held;
                  for (int c = 0; c < NCANDS && s_clicked < 0; c++)
                    if (g_can_state[c] == CAN_OPEN) s_clicked = c;
                  clear_selection(3);
                }
                CHILD_EXPECT(s_clicked >= 0);
                if (s_clicked < 0) return;
                PopupCloser closer;
                closer.StartOnce(POPUP_CLOSE_MS);
                wxPoint p = candidate_point(s_clicked);
                send_mouse(wxEVT_RIGHT_DOWN, p, 0);   // returns when the popup has closed
                send_mouse(wxEVT_RIGHT_UP, p, 0);
                CHILD_EXPECT(s_popup_seen);
                wxString title = wxString::Format("Candidate %dr%dc%d", s_clicked % 9 + 1, s_clicked / 81 + 1, s_clicked / 9 % 9 + 1);
                CHILD_EXPECT(s_popup_title == title);
                CHILD_EXPECT(g_context_menu == nullptr);
                CHILD_EXPECT_EQ((int)g_can_sel[s_clicked], 1);
                CHILD_EXPECT_EQ(count_selected_candidates(), 1);
                CHILD_EXPECT_EQ(g_selection_on, 0);
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
