// Main-window commands given while a pass runs that only a stop ends (a Chaos pass or a solve,
// run again and again by the test-only repeat word, or the maker at a level it never reaches),
// each through real input: a press (except during the solver window's search) or a wheel turn on
// the grid is the pass's stop and nothing more; Undo only stops; a paste, F12 and the file commands are refused with a log line before
// any box opens, and none of them is carried out after the pass.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/engine_access.h"
#include "gui/main/grid_context_menu.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/search_navigator.h"
#include "grid_events.h"
#include "handler_clock.h"
#include "long_analysis.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"
#include "wheel_input.h"

namespace {

using Clock = std::chrono::steady_clock;
using Grid = std::vector<u8>;

const char* const PASTED = "..3.......6.7.9..1...6......16...8.9.......24.98......5....2.6....5.4.3...9..32..";
const std::string BUSY = ": a search is running (Stop ends it)";
constexpr long STALL_US = 100000;   // the most a window event may wait for the exclusion
constexpr int CENTRE = 4 * 81 + 4 * 9 + 4;   // candidate 5 of the middle cell
constexpr int MAKER_NEVER_DONE = 115;        // "Make Harder and Harder"

std::unique_ptr<wxUIActionSimulator> s_input;   // one simulator for the whole run
wxUIActionSimulator& input() {
  if (!s_input) s_input = std::make_unique<wxUIActionSimulator>();
  return *s_input;
}

bool worker_holds_engine() {
  if (!engine_try_lock()) return true;
  engine_unlock();
  return false;
}

// A search asked for runs: its job word stays until it ends, and nothing stopped it.
bool search_runs() { return g_stop == 0 && g_job != 0 && worker_holds_engine(); }

bool log_has(const std::string& text) { return g_log_window->GetValue().Contains(text); }

Grid grid() {
  EngineLockGuard held;
  return Grid(g_can_state, g_can_state + NCANDS);
}

bool nothing_selected() {
  EngineLockGuard held;
  for (u8 s : g_can_sel)
    if (s) return false;
  for (u8 s : g_cell_sel)
    if (s) return false;
  return true;
}

// Settled, and still so a while later: whatever a command left to run after the pass has run.
ScriptStep settled_for_good(const std::string& name) { return held_for(name, grid_settled, 1500, 30000); }

void press_new() {
  wxRect r = g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetScreenRect();
  g_main_frame->Raise();
  click_screen_at(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
}

bool maker_runs() {
  return g_stop == 0 && g_toolbar_buttons[TOOLBAR_NEW_ROW]->GetToolTipText() == "Accept Current Puzzle";
}

// A box that a refused command must not open; on a program that opens it anyway the box is
// answered (the text typed, OK; or Cancel) and its caption kept, so the run goes on to fail.
std::string s_box_seen;

class AnswerText : public wxExpectModalBase<wxTextEntryDialog, AnswerText> {
 protected:
  int OnInvoked(wxTextEntryDialog* box) const override {
    s_box_seen = box->GetTitle().ToStdString();
    box->SetValue("Typed during the pass");
    return wxID_OK;
  }
};

class AnswerMessage : public wxExpectModalBase<wxMessageDialog, AnswerMessage> {
 public:
  explicit AnswerMessage(int answer) : m_answer(answer) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    s_box_seen = box->GetCaption().ToStdString();
    return m_answer;
  }

 private:
  int m_answer;
};

// A key typed on the main frame, with a box it might open answered; returns once the key's line
// is in the log, or a box was answered, or after a few seconds.
void type_key(int key, int mods, const std::string& line) {
  s_box_seen.clear();
  auto typed = [key, mods, line] {
    g_main_frame->Raise();
    g_main_frame->SetFocus();
    input().Char(key, mods);
    for (wxLongLong start = wxGetLocalTimeMillis();
         s_box_seen.empty() && !log_has(line) && wxGetLocalTimeMillis() - start < 5000;)
      wxYield();
  };
  wxTEST_DIALOG(typed(), AnswerText().Optional(), AnswerMessage(wxID_OK).Optional());
}

struct SearchPass {
  std::string name;
  std::function<void()> start;
  bool solver_search = false;   // the solver window's search, which no press on the panel stops
};

struct GridInput {
  std::string name;
  std::function<void(wxPoint)> give;
  bool press;
};

TEST(PassCommands, AGridPressOrAWheelTurnStopsASearchAndDoesNothingMore) {
  std::string home = make_puzzle_home("pass_grid", NOTHING_TO_ELIMINATE);
  auto at = std::make_shared<wxPoint>();
  auto given = std::make_shared<Clock::time_point>();
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("the navigator; searches repeat until a stop", [at] {
    *at = g_main_panel->ClientToScreen(candidate_point(CENTRE));
    open_dialog_box();
    g_search_repeat = 1;
  }));
  add({"navigator shown", [] { return g_navigator_window && g_navigator_window->IsShownOnScreen(); }, 5000});
  const SearchPass passes[] = {
      {"Chaos",
       [] {
         g_navigator_window->Raise();
         wxWindow* scan = g_navigator_window->FindWindow(ID_NAV_SCAN_TRACE);
         click_screen_at(scan->GetScreenPosition() + scan->GetSize() / 2);
       }},
      {"solve", [] { g_job = JOB_SOLVE; }, true},
  };
  const GridInput inputs[] = {
      {"left click", [](wxPoint) { input().MouseClick(wxMOUSE_BTN_LEFT); }, true},
      {"right click", [](wxPoint) { input().MouseClick(wxMOUSE_BTN_RIGHT); }, true},
      {"wheel turn", [](wxPoint) { CHILD_EXPECT(turn_wheel(-1)); }, false},
  };
  for (const SearchPass& pass : passes) {
    for (const GridInput& in : inputs) {
      if (pass.solver_search && in.press) continue;
      std::string name = pass.name + ", " + in.name;
      add(do_step(name + ": start", pass.start));
      add({name + ": runs", search_runs, 10000});
      add(do_step(name + ": given on the grid", [at, given, give = in.give] {
        g_main_frame->Raise();
        input().MouseMove(*at);
        wxYield();
        CHILD_EXPECT(search_runs());
        *given = Clock::now();
        give(*at);
      }));
      add({name + ": the search ended", [given, name] {
             if (!grid_settled()) return false;
             child_note(name + " ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         Clock::now() - *given).count()));
             return true;
           },
           10000});
      add(settled_for_good(name + ": settled"));
      add(do_step(name + ": only a stop", [] {
        CHILD_EXPECT(nothing_selected());
        CHILD_EXPECT(g_context_menu == nullptr);
      }));
    }
  }
  add(do_step("no more repeats", [] { g_search_repeat = 0; }));
  add(close_program());
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  print_notes(run, " ms");
}

// The wait step's analysis of a long path is a pass: a press or a turn on the grid given while it
// runs is its stop, decided at once, and nothing more. The analysis ends by itself, so an input
// that came after its end (a click carried out on the idle grid) is given again on a fresh one.
TEST(PassCommands, AGridPressOrAWheelTurnDuringAnAnalysisStopsItAndDoesNothingMore) {
  std::string home = make_long_analysis_home("pass_analysis");
  auto at = std::make_shared<wxPoint>();
  auto path = std::make_shared<int>();
  auto clock = std::make_shared<HandlerClock*>();
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (ScriptStep& step : paste_long_chain()) add(std::move(step));
  add(do_step("pointer on an open candidate, events timed", [at, clock] {
    int open = -1;
    {
      EngineLockGuard held;
      for (int c = CENTRE; c < NCANDS && open < 0; c++)
        if (g_can_state[c] == CAN_OPEN) open = c;
    }
    CHILD_EXPECT(open >= 0);
    *at = g_main_panel->ClientToScreen(candidate_point(open));
    *clock = new HandlerClock;
    g_main_panel->PushEventHandler(*clock);
  }));
  const struct {
    std::string name;
    wxEventType type;
    std::function<void()> give;
  } inputs[] = {
      {"left press", wxEVT_LEFT_DOWN, [] { input().MouseClick(wxMOUSE_BTN_LEFT); }},
      {"wheel turn", wxEVT_MOUSEWHEEL, [] { CHILD_EXPECT(turn_wheel(-1)); }},
  };
  for (const auto& in : inputs) {
    std::string name = in.name;
    wxEventType type = in.type;
    add(do_step(name + ": given on the grid during an analysis", [at, path, name, type, give = in.give] {
      const HandlerClock::Timing& t = input_during_analysis(
          name, type,
          [at, path, give] {
            *path = g_cur_path;
            g_main_frame->Raise();
            input().MouseMove(*at);
            give();
          },
          [] { hand_over_write([] { clear_selection(3); }); });   // what a click on the idle grid selected
      CHILD_EXPECT_EQ(t.count, 1);
      CHILD_EXPECT_EQ((int)t.work_at_last, (int)WORK_ANALYSIS);
      CHILD_EXPECT(stop_request_pending());   // the analysis was asked to stop
      if (t.longest_wait_us >= STALL_US)
        child_fail("the event waited " + std::to_string(t.longest_wait_us) + " us for the exclusion");
    }));
    add(settled_for_good(name + ": settled"));
    add(do_step(name + ": only a stop", [path] {
      CHILD_EXPECT(nothing_selected());
      CHILD_EXPECT(g_context_menu == nullptr);
      CHILD_EXPECT_EQ(g_cur_path, *path);
    }));
  }
  add(do_step("the panel's clock taken off", [clock] { delete g_main_panel->PopEventHandler(); }));
  add(close_program());
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

struct RefusedKey {
  std::string name;   // the command's name in its refusal
  int key, mods;
};

TEST(PassCommands, APasteAndF12DuringTheMakerAreRefusedAndTheMadePuzzleIsAccepted) {
  std::string home = make_fixture_home("pass_maker");
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("a maker level it never reaches; a puzzle on the clipboard", [] {
    choose_menu_item(MAKER_NEVER_DONE);
    CHILD_EXPECT(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(PASTED));
    wxTheClipboard->Close();
  }));
  add({"settle at the level", grid_settled, 15000});
  const RefusedKey keys[] = {
      {"Paste Grid + Puzzle", 'V', wxMOD_CONTROL},
      {"Solve All Singles Once", WXK_F12, wxMOD_NONE},
  };
  for (const RefusedKey& k : keys) {
    std::string line = k.name + BUSY;
    add(do_step(k.name + ": New", [] {
      g_log_window->Clear();
      press_new();
    }));
    add({k.name + ": the maker runs", maker_runs, 10000});
    add(do_step(k.name + ": typed", [k, line] { type_key(k.key, k.mods, line); }));
    add(do_step(k.name + ": refused before a box, the maker runs on", [line] {
      CHILD_EXPECT(log_has(line));
      CHILD_EXPECT_EQ(s_box_seen, std::string());
      CHILD_EXPECT(maker_runs());
    }));
    add(do_step(k.name + ": Accept", press_new));
    add(settled_for_good(k.name + ": accepted"));
    add(do_step(k.name + ": the made puzzle, nothing done to it", [] {
      CHILD_EXPECT(log_has("New puzzle"));
      CHILD_EXPECT(!log_has("Input 1 puzzle"));
      EngineLockGuard held;
      CHILD_EXPECT_EQ(g_puzzle_num, -1);
      CHILD_EXPECT_EQ(g_hist_count, 0);   // no checkpoint of a command after the maker
    }));
  }
  add(close_program());
  RunReport run = run_program(home, script, 180000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(PassCommands, UndoDuringASolveEndsItAndUndoesNothing) {
  std::string home = make_puzzle_home("pass_undo", NOTHING_TO_ELIMINATE);
  auto before = std::make_shared<Grid>(), edited = std::make_shared<Grid>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("an edit to undo", [before] {
        *before = grid();
        choose_menu_item(ID_TRANSPOSE);
      }),
      {"transposed", [before] { return grid_settled() && grid() != *before; }, 15000},
      do_step("a solve that repeats until a stop", [edited] {
        *edited = grid();
        g_search_repeat = 1;
        g_job = JOB_SOLVE;
      }),
      {"the solve runs", search_runs, 10000},
      do_step("Ctrl-Z", [] {
        CHILD_EXPECT(search_runs());
        type_key('Z', wxMOD_CONTROL, "");
      }),
      {"the solve ended", grid_settled, 10000},
      settled_for_good("settled"),
      do_step("nothing undone; Ctrl-Z again", [edited] {
        g_search_repeat = 0;
        CHILD_EXPECT(grid() == *edited);
        type_key('Z', wxMOD_CONTROL, "");
      }),
      {"the second one undoes the edit", [before] { return grid_settled() && grid() == *before; }, 15000},
      close_program(),
  };
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// Load during a solve is the solve's stop carrying the load's words: nothing is refused, the solve
// ends and the worker then loads the entry picked in the list meanwhile.
TEST(PassCommands, LoadDuringASolveStopsItAndLoadsThePickedEntry) {
  std::string home = make_puzzle_home("pass_load", NOTHING_TO_ELIMINATE);
  auto title = std::make_shared<std::string>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a solve that repeats until a stop",
              [title] {
                *title = under_engine([] { return std::string(g_puzzle_titles[1]); });
                g_log_window->Clear();
                g_search_repeat = 1;
                g_job = JOB_SOLVE;
              }),
      {"the solve runs", search_runs, 10000},
      do_step("entry 2 picked in the list; Ctrl-O",
              [] {
                g_puzzle_combo->SetSelection(1);
                wxCommandEvent picked(wxEVT_COMBOBOX, PUZZLE_LIST_ID);
                picked.SetEventObject(g_puzzle_combo);
                picked.SetInt(1);
                g_main_frame->ProcessWindowEvent(picked);
                CHILD_EXPECT(search_runs());
                type_key('O', wxMOD_CONTROL, "");
              }),
      {"the solve ended and the entry is loaded",
       [title] { return grid_settled() && g_puzzle_num == 1 && under_engine([] { return std::string(g_puzzle_title); }) == *title; },
       20000},
      do_step("nothing refused", [] {
        g_search_repeat = 0;
        CHILD_EXPECT(!log_has("Load: "));
        CHILD_EXPECT_EQ(g_reload, 0);
      }),
      settled_for_good("settled"),
      close_program(),
  };
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(PassCommands, FileCommandsDuringASolveAreRefusedBeforeTheirBoxes) {
  std::string home = make_puzzle_home("pass_files", NOTHING_TO_ELIMINATE);
  std::string file = home + "/puzzle/morvan.sud";
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  const RefusedKey keys[] = {
      {"Save", 'A', wxMOD_CONTROL},   // "Save as New Puzzle": a title box
      {"Resave", 'U', wxMOD_CONTROL}, // "Resave and Edit URL": a URL box
      {"Delete", 'D', wxMOD_ALT},     // "Delete Puzzle from File": a question
  };
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("a solve that repeats until a stop", [bytes, file] {
    *bytes = read_file_bytes(file);
    g_log_window->Clear();
    g_search_repeat = 1;
    g_job = JOB_SOLVE;
  }));
  add({"the solve runs", search_runs, 10000});
  for (const RefusedKey& k : keys) {
    std::string line = k.name + BUSY;
    add(do_step(k.name + ": typed", [k, line] { type_key(k.key, k.mods, line); }));
    add(do_step(k.name + ": refused before its box", [line] {
      CHILD_EXPECT(log_has(line));
      CHILD_EXPECT_EQ(s_box_seen, std::string());
      CHILD_EXPECT(search_runs());
    }));
  }
  add(do_step("Stop", [] {
    g_search_repeat = 0;
    request_stop();
  }));
  add(settled_for_good("settled"));
  add(do_step("the file is as it was", [bytes, file] { CHILD_EXPECT(read_file_bytes(file) == *bytes); }));
  add(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
