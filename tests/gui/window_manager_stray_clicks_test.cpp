// Real presses on the picture panel while a long run goes on, under a window manager (the runner
// starts openbox for the suites named WindowManager*): during the maker and an analysis a press
// beside the grid stops nothing and one on the grid is the run's stop; during the solver window's
// search no press stops it, and a wheel turn over the grid still does. Each press is checked as
// the panel handled it: while the run went on, and whether it asked for a stop.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/requests.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "handler_clock.h"
#include "long_analysis.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/pixel_buffers.h"
#include "solver/step_solver.h"
#include "wheel_input.h"

namespace {

constexpr int CENTRE = 4 * 81 + 4 * 9 + 4;   // candidate 5 of the middle cell
constexpr int MAKER_NEVER_DONE = 115;        // "Make Harder and Harder", a level it never reaches
constexpr int ROW_SOLVER = 12;               // the toolbar's solver button
constexpr int RUNS_ON_MS = 1000;             // how long a run must go on after a press that stops nothing

std::unique_ptr<wxUIActionSimulator> s_input;   // one simulator for the whole run
wxUIActionSimulator& input() {
  if (!s_input) s_input = std::make_unique<wxUIActionSimulator>();
  return *s_input;
}

wxPoint middle_of(wxWindow* w) {
  wxRect r = w->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

// Where a press lands, in screen pixels; taken while the program is idle.
struct Targets {
  wxPoint on_grid, beside_grid;
};

// The middle candidate, and a point of the panel itself (no control and no tool window over it)
// a little beside the grid: right of it, else left of it, else below it.
void aim(Targets* t) {
  t->on_grid = g_main_panel->ClientToScreen(candidate_point(CENTRE));
  int left = -60 - g_view_left + g_grid_side / 2 + g_panel_x, top = -60 - g_view_top + g_grid_side / 2 + g_panel_y;
  const wxPoint tries[] = {{left + g_grid_side + 12, top + g_grid_side / 2},
                           {left - 12, top + g_grid_side / 2},
                           {left + g_grid_side / 2, top + g_grid_side + 12}};
  for (wxPoint p : tries) {
    wxPoint on_screen = g_main_panel->ClientToScreen(p);
    bool under_solver = g_solver_window && g_solver_window->IsShown() && g_solver_window->GetScreenRect().Contains(on_screen);
    if (wxFindWindowAtPoint(on_screen) == g_main_panel && !under_solver) {
      t->beside_grid = on_screen;
      return;
    }
  }
  child_fail("no place of the panel beside the grid");
}

struct Press {
  std::string name;
  bool on_grid;
  wxMouseButton button;
};

wxEventType press_type(wxMouseButton button) { return button == wxMOUSE_BTN_LEFT ? wxEVT_LEFT_DOWN : wxEVT_RIGHT_DOWN; }

// A real click; returns once the panel's clock has seen the press, or after a hung program's time.
const HandlerClock::Timing& click_and_wait(wxPoint at, wxMouseButton button) {
  HandlerClock::s_timings.clear();
  g_main_frame->Raise();
  input().MouseMove(at);
  input().MouseClick(button);
  wxEventType type = press_type(button);
  for (wxLongLong start = wxGetLocalTimeMillis();
       HandlerClock::s_timings[type].count == 0 && wxGetLocalTimeMillis() - start < scaled_ms(5000);)
    wxYield();
  return HandlerClock::s_timings[type];
}

// The press given during a run that goes on until a stop: the panel handled it while the worker
// was in that run; one that stops nothing asked for no stop. (What a stop ends, the caller waits
// for: the request is forgotten when the next run starts.)
ScriptStep press_during_run(const Press& p, std::shared_ptr<Targets> at, bool stops) {
  return do_step(p.name, [p, at, stops] {
    EngineWork work = engine_work();
    CHILD_EXPECT(work != WORK_IDLE && g_stop == 0);
    const HandlerClock::Timing& t = click_and_wait(p.on_grid ? at->on_grid : at->beside_grid, p.button);
    CHILD_EXPECT_EQ(t.count, 1);
    CHILD_EXPECT_EQ((int)t.work_at_last, (int)work);
    if (!stops) CHILD_EXPECT(!stop_request_pending());
  });
}

ScriptStep clock_on_panel() {
  return do_step("the panel's presses timed", [] { g_main_panel->PushEventHandler(new HandlerClock); });
}

ScriptStep clock_off_panel() {
  return do_step("the panel's clock taken off", [] { delete g_main_panel->PopEventHandler(); });
}

bool maker_runs() {
  return g_stop == 0 && g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() == "Accept Current Puzzle";
}

bool search_runs() { return g_search_busy == 1 && g_stop == 0 && engine_work() == WORK_PASS; }

const Press BESIDE[] = {{"a left press beside the grid", false, wxMOUSE_BTN_LEFT},
                        {"a right press beside the grid", false, wxMOUSE_BTN_RIGHT}};

}  // namespace

TEST(WindowManagerStrayClicks, APressBesideTheGridLeavesTheMakerRunningAndOneOnTheGridEndsIt) {
  std::string home = make_fixture_home("wm_stray_maker");
  auto at = std::make_shared<Targets>();
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("a maker level it never reaches", [] { choose_menu_item(MAKER_NEVER_DONE); }));
  add({"settle at the level", grid_settled, 15000});
  add(clock_on_panel());
  add(do_step("aim; New", [at] {
    wait_for_idle("before the maker");
    aim(at.get());
    g_main_frame->Raise();
    click_screen_at(middle_of(g_toolbar_buttons[TOOLBAR_NEW_ROW]));
  }));
  add({"the maker runs", maker_runs, 10000});
  for (const Press& p : BESIDE) {
    add(press_during_run(p, at, false));
    add(held_for(p.name + ": the maker runs on", maker_runs, RUNS_ON_MS));
  }
  add(press_during_run({"a left press on the grid", true, wxMOUSE_BTN_LEFT}, at, true));
  add({"the maker ended", [] { return grid_settled() && !maker_runs(); }, 20000});
  add(do_step("its puzzle is shown", [] {
    CHILD_EXPECT(g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() != "Accept Current Puzzle");
    CHILD_EXPECT_EQ(g_puzzle_num, -1);
  }));
  add(clock_off_panel());
  add(close_program());
  RunReport run = run_program(home, script, 180000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The solver window's search finds nothing and runs again while g_search_repeat is set, so only
// a stop ends it. The window is put aside so that no press meets it.
TEST(WindowManagerStrayClicks, NoPressStopsTheSolverWindowsSearchAndAWheelTurnOverTheGridDoes) {
  std::string home = make_puzzle_home("wm_stray_solve", NOTHING_TO_ELIMINATE);
  auto at = std::make_shared<Targets>();
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("the solver window from the toolbar; searches repeat", [] {
    g_options.solver_options = 0x1;   // automatic mode, tree panel hidden
    g_options.solver_choice = 0;      // the native solver
    g_search_repeat = 1;
    g_main_frame->Raise();
    click_screen_at(middle_of(g_toolbar_buttons[ROW_SOLVER]));
  }));
  add(held_for("the solver window shown",
               [] { return g_solver_window && g_solver_window->IsShownOnScreen() && g_solver_built; }, 300, 10000));
  add(do_step("the window put at the screen's right edge", [] {
    wxSize size = g_solver_window->GetSize();
    g_solver_window->Move(wxGetDisplaySize().x - size.x, g_main_frame->GetScreenRect().y);
  }));
  add(held_for("the window placed", [] { return g_solver_window->IsShownOnScreen(); }, 300));
  add(clock_on_panel());
  add(do_step("aim; Solve", [at] {
    wait_for_idle("before the solve");
    aim(at.get());
    CHILD_EXPECT(!g_solver_window->GetScreenRect().Contains(at->on_grid));
    click_screen_at(middle_of(g_solver_window->m_solve));
  }));
  add({"the search runs", search_runs, 10000});
  const Press presses[] = {BESIDE[0], BESIDE[1],
                           {"a left press on the grid", true, wxMOUSE_BTN_LEFT},
                           {"a right press on the grid", true, wxMOUSE_BTN_RIGHT}};
  for (const Press& p : presses) {
    add(press_during_run(p, at, false));
    add(held_for(p.name + ": the search runs on", search_runs, RUNS_ON_MS));
  }
  add(do_step("a wheel turn over the grid", [at] {
    g_main_frame->Raise();
    input().MouseMove(at->on_grid);
    CHILD_EXPECT(turn_wheel(-1));
  }));
  add({"the search ended", [] { return g_search_busy == 0 && g_job == 0; }, 20000});
  add(do_step("no more repeats", [] { g_search_repeat = 0; }));
  add({"settled", grid_settled, 20000});
  add(clock_off_panel());
  add(close_program());
  RunReport run = run_program(home, script, 180000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The wait step's analysis of a long path ends by itself within a fraction of a second, so each
// press is given again on a fresh analysis until one came while it ran (input_during_analysis).
TEST(WindowManagerStrayClicks, APressBesideTheGridLeavesAnAnalysisRunningAndOneOnTheGridStopsIt) {
  std::string home = make_long_analysis_home("wm_stray_analysis");
  auto at = std::make_shared<Targets>();
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (ScriptStep& step : paste_long_chain()) add(std::move(step));
  add(clock_on_panel());
  add(do_step("aim", [at] {
    wait_for_idle("before the analysis");
    aim(at.get());
  }));
  const Press presses[] = {BESIDE[0], BESIDE[1], {"a left press on the grid", true, wxMOUSE_BTN_LEFT}};
  for (const Press& p : presses) {
    add(do_step(p.name, [p, at] {
      wxPoint point = p.on_grid ? at->on_grid : at->beside_grid;
      const HandlerClock::Timing& t = input_during_analysis(p.name, press_type(p.button), [point, p] {
        g_main_frame->Raise();
        input().MouseMove(point);
        input().MouseClick(p.button);
      });
      CHILD_EXPECT_EQ(t.count, 1);
      if (t.work_at_last != WORK_ANALYSIS) return child_fail(p.name + ": no press came while an analysis ran");
      CHILD_EXPECT_EQ(stop_request_pending(), p.on_grid);
    }));
  }
  add({"settled", grid_settled, 60000});
  add(clock_off_panel());
  add(close_program());
  RunReport run = run_program(home, script, 300000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
