// The right button's two gestures on the grid, driven by real pointer input: a double click on a
// candidate switches to the cube and back without a context menu in between; a single click
// still opens the menu, once the double-click interval has passed, and again on the same
// candidate after each paste. And a picture of the tilted cube with a logic, steered by the
// pointer, for a person to look at.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "files/puzzle_file.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/right_button_gestures.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "wheel_input.h"

namespace {

constexpr int QUIET_AFTER_MS = 1000;    // longer than any double-click interval

int s_clicked = -1;

std::unique_ptr<PopupWatcher> s_watcher;
std::unique_ptr<wxUIActionSimulator> s_mouse;   // one simulator for the whole run
std::chrono::steady_clock::time_point s_quiet_from;
int s_frames_before;

wxUIActionSimulator& mouse() {
  if (!s_mouse) s_mouse = std::make_unique<wxUIActionSimulator>();
  return *s_mouse;
}

int open_candidate_after(int from) {
  EngineLockGuard held;
  for (int c = from + 1; c < NCANDS; c++)
    if (g_can_state[c] == CAN_OPEN) return c;
  return -1;
}

ScriptStep pointer_to(const std::string& name, std::function<wxPoint()> where) {
  auto target = std::make_shared<wxPoint>();
  auto moved = std::make_shared<bool>(false);
  return {name,
          [=] {
            if (!*moved) {
              *target = where();
              g_main_frame->Raise();
              mouse().MouseMove(g_main_panel->ClientToScreen(*target));
              *moved = true;
              return false;
            }
            // The worker back in its wait step: the click that follows meets no pass.
            return g_mouse_x == target->x && g_mouse_y == target->y && engine_work() <= WORK_STEP;
          },
          15000};
}

ScriptStep right_double_click() {
  return do_step("a right double-click", [] {
    s_quiet_from = std::chrono::steady_clock::now();
    CHILD_EXPECT(right_double_click_at_once());
  });
}

// Waits past the double-click interval: no menu came up and none waits.
ScriptStep no_menu_after_the_interval() {
  return {"no menu after the interval", [] {
            if (std::chrono::steady_clock::now() - s_quiet_from < std::chrono::milliseconds(QUIET_AFTER_MS)) return false;
            CHILD_EXPECT_EQ(s_watcher->m_seen, 0);
            CHILD_EXPECT(!context_menu_waits());
            return true;
          }};
}

bool showing_cube() {
  return under_engine([] { return grid_settled() && g_view3d == 1 && !(g_view_flags & VIEW_FLAT_REQUEST); });
}
bool showing_flat_grid() {
  return under_engine([] { return grid_settled() && g_view3d == 0 && (g_view_flags & VIEW_FLAT_REQUEST); });
}

// From the start: popups watched, the pointer on the first open candidate.
std::vector<ScriptStep> pointer_on_a_candidate() {
  return {
      {"settle", grid_settled, 15000},
      do_step("watch for popups",
              [] {
                s_watcher = std::make_unique<PopupWatcher>();
                s_watcher->Watch();
                s_clicked = open_candidate_after(-1);
                CHILD_EXPECT(s_clicked >= 0);
              }),
      pointer_to("the pointer on an open candidate", [] { return candidate_point(std::max(s_clicked, 0)); }),
  };
}

}  // namespace

TEST(RightButton, DoubleClickOnACandidateSwitchesTheViewAndASingleClickOpensTheMenu) {
  std::string home = make_fixture_home("right_button");
  Script script;
  script.steps = pointer_on_a_candidate();
  script.steps.insert(script.steps.end(), {
      right_double_click(),
      {"the cube", showing_cube, 15000},
      no_menu_after_the_interval(),
      right_double_click(),
      {"the flat grid again", showing_flat_grid, 15000},
      no_menu_after_the_interval(),
      pointer_to("the pointer on another open candidate",
                 [] {
                   {
                     EngineLockGuard held;
                     clear_selection(3);
                   }
                   s_clicked = open_candidate_after(s_clicked);
                   CHILD_EXPECT(s_clicked >= 0);
                   return candidate_point(std::max(s_clicked, 0));
                 }),
      do_step("a single right click", [] { mouse().MouseClick(wxMOUSE_BTN_RIGHT); }),
      // The menu and the idle program that follows have a wait each: the tint's end may be handed
      // over to the worker's next poll, and the picture it asks for is long under the thread checker.
      {"its menu opened and closed", [] { return s_watcher->m_seen == 1 && g_context_menu == nullptr; }, 15000},
      {"the program idle after the menu", program_idle, 30000},
      do_step("the menu was the clicked candidate's; the view stayed flat",
              [] {
                s_watcher->Stop();
                wait_for_hand_overs();   // the menu's end of the selection tint
                wxString title = wxString::Format("Candidate %dr%dc%d", s_clicked % 9 + 1, s_clicked / 81 + 1,
                                                  s_clicked / 9 % 9 + 1);
                CHILD_EXPECT(s_watcher->m_title == title);
                CHILD_EXPECT_EQ(g_view3d, 0);
                CHILD_EXPECT_EQ((int)g_can_sel[s_clicked], 1);
                CHILD_EXPECT_EQ(count_selected_candidates(), 1);
                CHILD_EXPECT_EQ(g_selection_on, 0);
                CHILD_EXPECT(!context_menu_waits());
                s_watcher.reset();
              }),
      close_program(),
  });
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

// At the first release of the right button a thread of the test takes the engine exclusion, as the
// worker holds it for a picture, and keeps it past the double-click interval, as a busy machine
// may: the rest of the double click is handed over to the worker's next poll, so it is still
// waiting there when the interval's timer fires. The hold ends just after that: a menu that the
// timer would open then finds the exclusion free.
class HoldAtFirstRelease : public wxEvtHandler {
 public:
  HoldAtFirstRelease() { Bind(wxEVT_RIGHT_UP, &HoldAtFirstRelease::OnRightUp, this); }
  EngineHold m_hold;

 private:
  void OnRightUp(wxMouseEvent& event) {
    if (!m_held) {
      m_held = true;
      m_hold.start(WORK_STEP, scaled_ms(HUNG_HOLD_MS),
                   [fired = interval_timer_firings()] { return interval_timer_firings() > fired; });
    }
    event.Skip();
  }
  static constexpr int HUNG_HOLD_MS = 5000;   // the timer has not fired: its program is hung
  bool m_held = false;
};

HoldAtFirstRelease* s_holder;

}  // namespace

TEST(RightButton, ADoubleClickHandedOverPastTheIntervalStillSwitchesTheView) {
  std::string home = make_fixture_home("right_button_held");
  Script script;
  script.steps = pointer_on_a_candidate();
  script.steps.insert(script.steps.end(), {
      do_step("the engine held at the first release",
              [] {
                s_holder = new HoldAtFirstRelease;
                g_main_panel->PushEventHandler(s_holder);
              }),
      // The first press is then handled at once, and the interval starts with it.
      {"the program idle", program_idle, 15000},
      right_double_click(),
      {"the hold ended", [] { return s_holder->m_hold.ended(); }, 10000},
      {"the cube", showing_cube, 15000},
      no_menu_after_the_interval(),
      do_step("the holder taken off", [] {
        delete g_main_panel->PopEventHandler();
        s_watcher->Stop();
        s_watcher.reset();
      }),
      close_program(),
  });
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

// The close a test gives after a single right click on a candidate, and when.
struct CloseAfterARightClick {
  const char* name;
  ScriptStep close;
};

constexpr int PAST_THE_INTERVAL_MS = QUIET_AFTER_MS + 1000;   // a second past any double-click interval

const CloseAfterARightClick CLOSES_AFTER_A_RIGHT_CLICK[] = {
    // The close is queued, then the GUI thread is kept busy past the interval's end: the close
    // and the interval's end are handled in the same turn of the event loop, the close first.
    {"as its menu waits for the interval",
     {"the close queued, the interval passed",
      [] {
        // A machine that stalled past the interval opened the menu first: the close meets it open.
        bool open = g_context_menu != nullptr;
        if (!open && (!context_menu_waits() || (g_mouse_buttons & 2))) return false;
        g_close_confirmed = 1;
        if (open) {
          g_main_frame->Close();
          return true;
        }
        wxTheApp->CallAfter([] { g_main_frame->Close(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(PAST_THE_INTERVAL_MS));
        return true;
      },
      15000}},
    // Polled from inside the popup's own loop.
    {"while its menu is open",
     {"the close given in the menu's loop",
      [] {
        if (!g_context_menu) return false;
        g_close_confirmed = 1;
        g_main_frame->Close();
        return true;
      },
      15000}},
};

}  // namespace

// Once the main window begins to close no grid menu opens on it, a waiting one is dropped and an
// open one is closed first: the program ends.
TEST(RightButton, ACloseAsTheMenuWaitsOrWhileItIsOpenEndsTheProgram) {
  for (const CloseAfterARightClick& close : CLOSES_AFTER_A_RIGHT_CLICK) {
    SCOPED_TRACE(std::string("closed ") + close.name);
    std::string home = make_fixture_home("right_click_close");
    Script script;
    script.steps = pointer_on_a_candidate();
    script.steps.insert(script.steps.end(), {
        do_step("popups left open", [] { s_watcher.reset(); }),
        {"the program idle", program_idle, 15000},
        do_step("a single right click", [] { mouse().MouseClick(wxMOUSE_BTN_RIGHT); }),
        close.close,
    });
    RunReport run = run_program(home, script);
    expect_clean_run(run);
    EXPECT_EQ(run.exit_code, 0);
  }
}

namespace {

// The presented picture's outermost ring of pixels, as far as the panel shows it, is all board:
// nothing of the cube runs past the panel's edges.
void expect_board_ring_clear() {
  EngineLockGuard held;
  int w = std::min(DISPLAY_WIDTH, g_main_panel->GetClientSize().x - g_panel_x);
  int h = std::min(DISPLAY_HEIGHT, g_main_panel->GetClientSize().y - g_panel_y);
  const u8* board = g_display;   // the top-left pixel: plain board
  int other = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (y > 1 && y < h - 2 && x > 1 && x < w - 2) continue;
      const u8* p = g_display + 3 * (y * DISPLAY_WIDTH + x);
      other += p[0] != board[0] || p[1] != board[1] || p[2] != board[2];
    }
  CHILD_EXPECT_EQ(other, 0);
}

}  // namespace

TEST(RightButton, PictureOfTheTiltedCubeWithALogic) {
  std::string home = make_fixture_home("tilted_cube");
  Script script;
  script.steps = steps_to_a_logic(&s_clicked);
  std::vector<ScriptStep> cube = {
      pointer_to("the pointer on the candidate", [] { return candidate_point(std::max(s_clicked, 0)); }),
      right_double_click(),
      {"the cube", showing_cube, 15000},
      // The view key M doubles the tilt a pointer offset gives.
      do_step("the view key M",
              [] {
                g_main_frame->Raise();
                g_main_frame->SetFocus();
                wxUIActionSimulator keys;
                keys.Char('M');
              }),
      {"the tilt scale halved", [] { return under_engine([] { return grid_settled() && g_tilt_scale == 0.5f; }); }, 15000},
      // The pointer steers the cube: a little right of and below the grid's centre is a shallow tilt.
      pointer_to("steer to a shallow tilt",
                 [] { return wxPoint(g_panel_x + g_grid_side - g_view_left - 60 + 35, g_grid_side + g_panel_y - g_view_top - 60 + 22); }),
      {"the cube follows",
       [] { return under_engine([] { return grid_settled() && g_angle_a < -0.3f && g_angle_b > 0.2f; }); }, 15000},
      do_step("a right click holds the tilt", [] { mouse().MouseClick(wxMOUSE_BTN_RIGHT); }),
      {"steering stopped", [] { return grid_settled() && g_steering == 0; }, 15000},
      do_step("ask for a fresh picture",
              [] {
                s_frames_before = g_frames_presented;
                g_dirty = 1;
              }),
      {"a fresh picture", [] { return grid_settled() && g_frames_presented > s_frames_before; }, 15000},
      do_step("picture of the tilted cube",
              [] {
                CHILD_EXPECT_EQ(g_view3d, 1);
                CHILD_EXPECT(g_nelims > 0);
                expect_board_ring_clear();
                g_main_frame->Raise();
                g_main_panel->Update();
                save_screen_picture(g_main_panel->GetScreenRect(), MORVA_SHOT_DIR "/tilted_cube_with_logic.png");
              }),
      close_program(),
  };
  script.steps.insert(script.steps.end(), cube.begin(), cube.end());
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

constexpr int PASTE_ROUNDS = 5;

int s_frames_at_paste;

// A click given while the worker analyses again is that analysis's stop: the click waits for the
// program to be idle, and the menu has a wait of its own.
std::vector<ScriptStep> right_click_opens_the_menu(int round) {
  std::string name = "right click " + std::to_string(round);
  return {{name + " given once the program is idle",
           [] {
             if (!program_idle()) return false;
             mouse().MouseClick(wxMOUSE_BTN_RIGHT);
             return true;
           },
           30000},
          {name + " opens the menu", [round] { return s_watcher->m_seen == round && g_context_menu == nullptr; }, 15000}};
}

}  // namespace

// A paste ends with the selection cleared, while the candidate a right click selected stays the
// last clicked item: a right click on that candidate again still selects it and opens its menu.
TEST(RightButton, ARightClickAfterAPasteOpensTheMenuEveryTime) {
  std::string home = make_fixture_home("right_click_paste");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the puzzle on the clipboard, popups watched",
              [] {
                copy_puzzle();
                s_watcher = std::make_unique<PopupWatcher>();
                s_watcher->Watch();
                s_clicked = open_candidate_after(-1);
                CHILD_EXPECT(s_clicked >= 0);
              }),
      pointer_to("the pointer on an open candidate", [] { return candidate_point(std::max(s_clicked, 0)); }),
  };
  std::vector<ScriptStep> first = right_click_opens_the_menu(1);
  script.steps.insert(script.steps.end(), first.begin(), first.end());
  for (int round = 1; round <= PASTE_ROUNDS; round++) {
    script.steps.push_back(do_step("paste " + std::to_string(round), [] {
      s_frames_at_paste = g_frames_presented;
      CHILD_EXPECT(paste_with_ctrl_v());
    }));
    script.steps.push_back({"the pasted puzzle drawn",
                            [] { return g_puzzle_num == -1 && grid_settled() && g_frames_presented > s_frames_at_paste; },
                            15000});
    std::vector<ScriptStep> next = right_click_opens_the_menu(round + 1);
    script.steps.insert(script.steps.end(), next.begin(), next.end());
  }
  script.steps.push_back(do_step("each menu was the candidate's; it is the one selection", [] {
    s_watcher->Stop();
    wxString title =
        wxString::Format("Candidate %dr%dc%d", s_clicked % 9 + 1, s_clicked / 81 + 1, s_clicked / 9 % 9 + 1);
    CHILD_EXPECT(s_watcher->m_title == title);
    CHILD_EXPECT_EQ(count_selected_candidates(), 1);
    CHILD_EXPECT_EQ((int)g_can_sel[s_clicked], 1);
    s_watcher.reset();
  }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
