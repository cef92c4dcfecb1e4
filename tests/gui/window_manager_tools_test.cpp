// Tool windows and dialogs of the main window under a window manager (the runner starts openbox
// for the suites named WindowManager*), taken with real clicks and keys: the toolkit writes no
// complaint on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/explorer_window.h"
#include "explorer_fixture.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "program_run.h"
#include "solver/step_solver.h"

namespace {

constexpr int ROW_SOLVER = 12;   // the toolbar's solver button

wxPoint middle_of(wxWindow* w) {
  wxRect r = w->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

constexpr int PLACED_MS = 300;   // time the window manager is given to place a shown window

// The solver window shown and left a moment to be placed.
ScriptStep solver_shown(const std::string& name) {
  return held_for(name, [] { return g_solver_window && g_solver_window->IsShownOnScreen() && g_solver_built; }, PLACED_MS);
}

}  // namespace

// After a paste the puzzle is "in buffer"; the solver window opened, closed with its EXIT button
// and opened again is laid out at its own size each time; once it is closed, the main window
// takes its keys again.
TEST(WindowManagerToolWindows, SolverWindowOpenedTwiceAfterAPaste) {
  std::string home = make_fixture_home("wm_solver_twice");
  auto frames = std::make_shared<int>(0);
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("copy the puzzle", copy_puzzle),
      do_step("Ctrl-V", [frames] {
        *frames = g_frames_presented;
        CHILD_EXPECT(paste_with_ctrl_v());
      }),
      {"the puzzle in buffer", [frames] { return g_puzzle_num == -1 && grid_settled() && g_frames_presented > *frames; }, 15000},
      do_step("click the solver button", [] { click_screen_at(middle_of(g_toolbar_buttons[ROW_SOLVER])); }),
      solver_shown("the solver window shown"),
      do_step("click EXIT", [] { click_screen_at(middle_of(g_solver_window->m_exit)); }),
      {"the solver window closed", [] { return g_solver_window == nullptr; }, 5000},
      do_step("click the solver button again", [] { click_screen_at(middle_of(g_toolbar_buttons[ROW_SOLVER])); }),
      solver_shown("the solver window shown again"),
      do_step("its list at its own height", [] {
        D_POP* w = g_solver_window;
        CHILD_EXPECT(w->m_list->GetSize().y > solver_px(100));
        CHILD_EXPECT_EQ(w->m_exit->GetPosition().y, w->GetClientSize().y - solver_px(80));
      }),
      do_step("click EXIT again", [] { click_screen_at(middle_of(g_solver_window->m_exit)); }),
      {"closed again", [] { return g_solver_window == nullptr; }, 5000},
  };
  // The main window's keys work again without a click on it.
  for (const ScriptStep& step : steps_up_moves_the_view("after the solver window closed")) script.steps.push_back(step);
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

namespace {

int explorer_refusals() {
  std::string text = g_log_window ? g_log_window->GetValue().ToStdString() : "";
  const std::string line = "Explorer: a search is running (Stop ends it)";
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
  return n;
}

// The close box in the explorer's title bar: the last button, at the right end above the client
// area.
void click_explorer_close_box() {
  g_explorer_window->Raise();
  wxPoint client = g_explorer_window->ClientToScreen(wxPoint(g_explorer_window->GetClientSize().x, 0));
  click_screen_at(client + wxPoint(-10, -11));
}

}  // namespace

// A real click on the explorer's close box during a solve that only a stop ends is refused whole:
// the window stays with the log line and the solve runs on. After the solve the same click closes
// the window and returns the main window to the puzzle of the backup.
TEST(WindowManagerToolWindows, ExplorerCloseBoxIsRefusedDuringAPass) {
  std::string home = make_puzzle_home("wm_explorer_close", NOTHING_TO_ELIMINATE);
  static int refused = 0;
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("open the explorer; solves repeat until a stop",
              [] {
                g_search_repeat = 1;
                open_explorer_kept_from_drawing(165);
              }),
      held_for("the explorer shown", [] { return g_explorer_window && g_explorer_window->IsShownOnScreen() && g_explorer_ready; },
               PLACED_MS),
      do_step("start a solve", [] { g_job = JOB_SOLVE; }),
      held_for("it runs", [] { return g_stop == 0 && g_job != 0; }, PLACED_MS, 10000),
      do_step("click the close box",
              [] {
                refused = explorer_refusals();
                click_explorer_close_box();
              }),
      {"refused", [] { return g_explorer_mode == 0 || explorer_refusals() > refused; }, 10000},
      do_step("the explorer stays, the solve runs on",
              [] {
                CHILD_EXPECT_EQ(g_explorer_mode, 1);
                CHILD_EXPECT(g_stop == 0 && g_job != 0);
                request_stop();
              }),
      {"stopped", grid_settled, 20000},
      do_step("click the close box again", [] { click_explorer_close_box(); }),
      {"closed", [] { return g_explorer_mode == 0 && grid_settled(); }, 10000},
      do_step("back on the puzzle of the backup",
              [] {
                CHILD_EXPECT_EQ(std::string(g_puzzle_file), std::string("morvan.sud"));
                CHILD_EXPECT_EQ(g_puzzle_num, 0);
                CHILD_EXPECT(g_puzzle_combo->IsEnabled());
                g_search_repeat = 0;
              }),
      close_program(),
  };
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
