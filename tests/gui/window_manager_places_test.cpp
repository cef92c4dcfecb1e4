// Where the main window and the explorer open under a window manager (the runner starts openbox
// for the suites named WindowManager*): the program is started and closed again and again, each
// time by another way a user closes it, with real clicks and keys (the window manager's close
// box, Alt-X, the Exit menu, a close while a search or the maker runs, a close with the explorer
// open, a close with the solver window open, a close after the explorer was closed and the main
// window moved by hand). Each start opens the main window with its outer frame at the stored
// place, the explorer and the solver window at their own places each time. The solver window,
// moved by hand, closed by its own buttons and opened again, opens where it stood. The places are
// read from the X server: the window manager's frame around each window.
#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/explorer_window.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "program_run.h"
#include "solver/step_solver.h"
#include "window_frames.h"

namespace {

constexpr int ROW_EXPLORER = 18;   // the toolbar's explorer button
constexpr int ROW_SOLVER = 12;     // the toolbar's solver button
constexpr int PLACED_MS = 300;     // time the window manager is given to place a shown window
constexpr int RUN_LIMIT_MS = 120000;
const wxPoint STORED(40, 40);      // the fixture's stored place of the main window
const wxPoint STORED_SOLVER(100, 100);

std::string point_text(const wxPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

wxPoint centre_of(wxWindow* w) {
  wxRect r = w->GetScreenRect();
  return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
}

// A real click on the explorer button. The opener is refused, with its line "Explorer: ...",
// when it meets the worker holding the exclusion longer than a window event waits (a picture,
// which the thread checker makes long): then the button is clicked again, until the explorer is
// there and placed.
size_t s_log_at_click;

void click_explorer_button() {
  s_log_at_click = g_log_window->GetValue().length();
  g_main_frame->Raise();
  click_screen_at(centre_of(g_toolbar_buttons[ROW_EXPLORER]));
}

std::vector<ScriptStep> open_explorer_by_click(const std::string& placed_name) {
  return {do_step("click the explorer button", click_explorer_button),
          held_for(placed_name,
                   [] {
                     if (g_explorer_window == nullptr &&
                         g_log_window->GetValue().find("Explorer: ", s_log_at_click) != wxString::npos) {
                       child_note("explorer refused", g_log_window->GetValue().Mid(s_log_at_click).ToStdString());
                       click_explorer_button();
                     }
                     return g_explorer_ready && placed(g_explorer_window);
                   },
                   PLACED_MS, 15000)};
}

// The window's outer place, noted for the parent under key.
ScriptStep note_place(const std::string& key, std::function<wxWindow*()> window) {
  return do_step("note the place of the " + key, [key, window] {
    wxRect outer;
    if (!outer_frame(window(), &outer)) child_fail(key + ": not framed by the window manager");
    child_note(key, point_text(outer.GetPosition()));
  });
}

// One simulator for the keys typed into an open menu (a new one moves the focus away from it).
wxUIActionSimulator& menu_keys() {
  static wxUIActionSimulator keys;
  return keys;
}

void type_on_main_window(int key, int modifiers) {
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

// A click on the close box at the right end of the window manager's title bar.
void click_close_box_of(wxWindow* window) {
  wxPoint p;
  if (title_bar_point(window, 0, &p)) click_screen_at(p);
}

void click_close_box() { click_close_box_of(g_main_frame); }

bool pass_runs() { return g_stop == 0 && g_job != 0; }

bool worker_holds_engine() {
  if (!engine_try_lock()) return true;
  engine_unlock();
  return false;
}

// Counts the open modal boxes.
class ModalCount : public wxModalDialogHook {
 public:
  int open = 0;

 protected:
  int Enter(wxDialog*) override {
    open++;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { open--; }
};

// Polled until the program has ended: answers a question about unsaved changes with Return (OK).
ScriptStep answer_questions_until_the_end() {
  static ModalCount* modal;
  return {"the program ends (a question answered OK)", [] {
            if (!modal) {
              modal = new ModalCount;
              modal->Register();
            }
            if (modal->open > 0) {
              wxUIActionSimulator keys;
              keys.Char(WXK_RETURN);
            }
            return false;
          },
          RUN_LIMIT_MS};
}

struct ClosePath {
  const char* name;
  bool explorer;   // the explorer is opened (and stays open)
  std::function<std::vector<ScriptStep>()> close;
  bool exit_command = false;   // the close arrives as the menu's Exit command
  bool solver = false;         // the solver window is opened (and stays open)
};

constexpr int MENU_EXIT = 5006;

// Notes "exit" when the Exit command reaches the main window.
ScriptStep note_exit_command() {
  return do_step("watch for the Exit command", [] {
    g_main_frame->Bind(wxEVT_MENU, [](wxCommandEvent& event) {
      if (event.GetId() == MENU_EXIT) child_note("exit", "1");
      event.Skip();
    });
  });
}

std::vector<ScriptStep> by_close_box() { return {do_step("click the close box", click_close_box)}; }

std::vector<ScriptStep> by_alt_x() {
  return {note_exit_command(), do_step("type Alt-X", [] { type_on_main_window('X', wxMOD_ALT); })};
}

std::vector<ScriptStep> by_exit_menu() {
  auto since = std::make_shared<wxLongLong>(0);
  return {note_exit_command(), do_step("F10", [] {
            g_main_frame->Raise();
            g_main_frame->SetFocus();
            menu_keys().Char(WXK_F10);
          }),
          {"the Puzzle menu open a while",
           [since] {
             if (g_menu_open != 1) return false;
             if (*since == 0) *since = wxGetLocalTimeMillis();
             return wxGetLocalTimeMillis() - *since > PLACED_MS;
           },
           10000},
          do_step("Up to Exit, Return", [] {
            menu_keys().Char(WXK_UP);
            menu_keys().Char(WXK_RETURN);
          })};
}

std::vector<ScriptStep> while_a_search_runs() {
  return {do_step("a search that runs until stopped", [] {
            g_search_repeat = 1;
            g_job = JOB_SOLVE;
          }),
          {"the search runs", [] { return pass_runs() && worker_holds_engine(); }, 15000},
          do_step("click the close box", click_close_box)};
}

std::vector<ScriptStep> while_the_maker_runs() {
  return {do_step("a maker level it never reaches", [] { choose_menu_item(115); }),
          {"settle at the level", grid_settled, 15000},
          do_step("click New", [] { click_screen_at(centre_of(g_toolbar_buttons[TOOLBAR_NEW_ROW])); }),
          {"the maker runs",
           [] {
             return g_stop == 0 &&
                    g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() == "Accept Current Puzzle";
           },
           15000},
          note_exit_command(), do_step("type Alt-X", [] { type_on_main_window('X', wxMOD_ALT); })};
}

// The window's frame held at place.
ScriptStep window_at(const std::string& name, std::function<wxWindow*()> window, const wxPoint& place) {
  return held_for("the " + name + " at " + point_text(place), [name, window, place] {
    wxRect outer;
    bool framed = outer_frame(window(), &outer);
    child_note("last place of the " + name, framed ? point_text(outer.GetPosition()) : "none");
    return framed && outer.GetPosition() == place;
  }, PLACED_MS, 15000);
}

wxWindow* main_window() { return g_main_frame; }
wxWindow* solver_window() { return g_solver_window; }

// The window dragged by its title bar by delta, in small moves as a hand makes them, to the place to.
std::vector<ScriptStep> drag_window(const std::string& name, std::function<wxWindow*()> window, wxPoint delta,
                                    const wxPoint& to) {
  std::vector<ScriptStep> steps =
      drag_steps(name + "'s title bar", [window](wxPoint* from) { return title_bar_point(window(), 200, from); }, delta);
  steps.push_back(window_at(name, window, to));
  return steps;
}

// The explorer closed by its close box; the main window dragged away and back (the window
// manager moves it twice); the explorer opened again, its place noted; the program closed by the
// main window's close box.
std::vector<ScriptStep> after_the_explorer_was_closed() {
  std::vector<ScriptStep> steps = {
      do_step("click the explorer's close box", [] { click_close_box_of(g_explorer_window); }),
      held_for("the explorer closed", [] { return g_explorer_mode == EXPLORER_CLOSED; }, PLACED_MS, 15000)};
  for (ScriptStep& step : drag_window("main window", main_window, wxPoint(60, 0), STORED + wxPoint(60, 0))) steps.push_back(std::move(step));
  for (ScriptStep& step : drag_window("main window", main_window, wxPoint(-60, 0), STORED)) steps.push_back(std::move(step));
  for (ScriptStep& step : open_explorer_by_click("the explorer placed again")) steps.push_back(std::move(step));
  steps.push_back(note_place("explorer", [] { return (wxWindow*)g_explorer_window; }));
  steps.push_back(do_step("click the close box", click_close_box));
  return steps;
}

// Starts the program on home, opens the explorer when asked, notes the places ("main",
// "explorer") and closes the program by the path.
RunReport start_and_close(const std::string& home, const ClosePath& path) {
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 30000});
  add(held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000));
  add(note_place("main", [] { return (wxWindow*)g_main_frame; }));
  if (path.explorer) {
    for (ScriptStep& step : open_explorer_by_click("the explorer placed")) add(std::move(step));
    add(note_place("explorer", [] { return (wxWindow*)g_explorer_window; }));
  }
  if (path.solver) {
    add(do_step("click the solver button", [] {
      g_main_frame->Raise();
      click_screen_at(centre_of(g_toolbar_buttons[ROW_SOLVER]));
    }));
    add(held_for("the solver window placed", [] { return g_solver_built && placed(g_solver_window); }, PLACED_MS,
                 15000));
    add(note_place("solver", [] { return (wxWindow*)g_solver_window; }));
  }
  for (ScriptStep& step : path.close()) add(std::move(step));
  add(answer_questions_until_the_end());
  return run_program(home, script, RUN_LIMIT_MS);
}

// A window's place in the settings file the close wrote: signed 16-bit little-endian x and y at
// offset at (752 the main window, 760 the solver window).
std::string stored_place(const std::string& home, size_t at) {
  std::vector<unsigned char> file = read_file_bytes(home + "/morva.dfs");
  if (file.size() < at + 4) return "no settings file";
  auto word = [&file](size_t i) { return (int)(int16_t)(file[i] | file[i + 1] << 8); };
  return point_text(wxPoint(word(at), word(at + 2)));
}

}  // namespace

// Start and close cycles through every close path, the explorer opened and left open between
// them: the main window opens at the stored place every time and the close stores that place
// again; the explorer opens at one place; the solver window opens at its stored place.
TEST(WindowManagerWindowPlaces, MainWindowAndExplorerOpenWhereTheyWereOnEveryClosePath) {
  std::string home = make_puzzle_home("wm_places", NOTHING_TO_ELIMINATE);
  const ClosePath with_explorer{"with the explorer open", true, by_close_box};
  const ClosePath paths[] = {
      with_explorer, {"close box", false, by_close_box},
      with_explorer, {"Alt-X", false, by_alt_x, true},
      with_explorer, {"Exit menu", false, by_exit_menu, true},
      with_explorer, {"while a search runs", false, while_a_search_runs},
      with_explorer, {"while the maker runs", false, while_the_maker_runs, true},
      with_explorer, {"with the solver window open", false, by_close_box, false, true},
      with_explorer, {"with the solver window open, Alt-X", false, by_alt_x, true, true},
      with_explorer, {"after the explorer was closed, the main window moved and the explorer opened again", true,
                      after_the_explorer_was_closed},
      with_explorer,
  };
  std::string first_explorer;
  for (const ClosePath& path : paths) {
    SCOPED_TRACE(std::string("started after the previous close; closed ") + path.name);
    RunReport run = start_and_close(home, path);
    print_notes(run, "refused");
    expect_clean_run(run);
    EXPECT_EQ(run.exit_code, 0);
    if (path.exit_command) {
      EXPECT_EQ(run.notes["exit"], "1") << "the Exit command did not arrive";
    }
    EXPECT_EQ(run.notes["main"], point_text(STORED));
    EXPECT_EQ(stored_place(home, 752), point_text(STORED)) << "the place stored by the close";
    if (path.solver) {
      EXPECT_EQ(run.notes["solver"], point_text(STORED_SOLVER));
      EXPECT_EQ(stored_place(home, 760), point_text(STORED_SOLVER)) << "the solver window's place stored";
    }
    if (path.explorer) {
      EXPECT_FALSE(run.notes["explorer"].empty());
      if (first_explorer.empty()) first_explorer = run.notes["explorer"];
      EXPECT_EQ(run.notes["explorer"], first_explorer);
    }
    if (HasFailure()) break;   // every later start would repeat the same difference
  }
}

namespace {

const wxPoint MOVED_SOLVER = STORED_SOLVER + wxPoint(300, 60);
// Where the solver window is dragged in turn: the screen's top left corner, then a place inside
// the screen.
const wxPoint SOLVER_PLACES[] = {wxPoint(0, 0), MOVED_SOLVER};

ScriptStep click_solver_button() {
  return do_step("click the solver button", [] {
    g_main_frame->Raise();
    click_screen_at(centre_of(g_toolbar_buttons[ROW_SOLVER]));
  });
}

ScriptStep solver_window_placed() {
  return held_for("the solver window placed", [] { return g_solver_built && placed(g_solver_window); }, PLACED_MS,
                  15000);
}

// A real click on the solver window's EXIT button, or on its close box.
ScriptStep close_solver(bool by_close_box) {
  if (by_close_box) return do_step("click the solver window's close box", [] { click_close_box_of(g_solver_window); });
  return do_step("click EXIT", [] { click_screen_at(centre_of(g_solver_window->m_exit)); });
}

}  // namespace

// The solver window dragged to a new place, then closed by a real click on its EXIT button (once
// on its close box) and opened again from the toolbar, several times: it opens where it stood each
// time, and after the program is closed and started again; so from the screen's top left corner.
TEST(WindowManagerWindowPlaces, SolverWindowOpensWhereItStoodAfterEachExit) {
  std::string home = make_puzzle_home("wm_solver_place", NOTHING_TO_ELIMINATE);
  constexpr int REOPENS = 3;
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  auto reopened = [](const wxPoint& place, int i) { return "solver at " + point_text(place) + ", time " + std::to_string(i); };
  add({"settle", grid_settled, 30000});
  add(held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000));
  add(click_solver_button());
  add(solver_window_placed());
  add(window_at("solver window", solver_window, STORED_SOLVER));
  wxPoint from = STORED_SOLVER;
  for (const wxPoint& place : SOLVER_PLACES) {
    for (ScriptStep& step : drag_window("solver window", solver_window, place - from, place)) add(std::move(step));
    from = place;
    for (int i = 1; i <= REOPENS; i++) {
      add(close_solver(i == 2));
      add({"the solver window closed", [] { return g_solver_window == nullptr; }, 15000});
      add(click_solver_button());
      add(solver_window_placed());
      add(note_place(reopened(place, i), solver_window));
    }
  }
  add(close_solver(false));
  add({"the solver window closed", [] { return g_solver_window == nullptr; }, 15000});
  add(do_step("click the main window's close box", click_close_box));
  add(answer_questions_until_the_end());
  RunReport run = run_program(home, script, RUN_LIMIT_MS);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0) << "the solver window last seen at " << run.notes["last place of the solver window"];
  for (const wxPoint& place : SOLVER_PLACES)
    for (int i = 1; i <= REOPENS; i++) EXPECT_EQ(run.notes[reopened(place, i)], point_text(place)) << "opened again";
  const wxPoint& last = SOLVER_PLACES[std::size(SOLVER_PLACES) - 1];
  EXPECT_EQ(stored_place(home, 760), point_text(last)) << "the solver window's place stored";

  Script restart;
  restart.steps = {{"settle", grid_settled, 30000},
                   held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000),
                   click_solver_button(),
                   solver_window_placed(),
                   note_place("solver", solver_window),
                   do_step("click the main window's close box", click_close_box),
                   answer_questions_until_the_end()};
  RunReport again = run_program(home, restart, RUN_LIMIT_MS);
  expect_clean_run(again);
  EXPECT_EQ(again.notes["solver"], point_text(last)) << "after the program was started again";
}
