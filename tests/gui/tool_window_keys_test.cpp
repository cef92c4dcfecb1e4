// Keys typed in a tool window, as real keys: they reach that window and its controls, not the
// main window's view keys or its menu accelerators. In the explorer's puzzle list Down moves the
// selection and Return loads the line; Ctrl-O runs nothing of the main window. In the solver
// window's solution list Down and Up select the next and the previous step.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/main/window_openers.h"
#include "gui/tools/explorer_window.h"
#include "gui/tools/solver_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

namespace {

constexpr int STEP_MS = 20000;

// Menu commands that reached the main frame.
std::vector<int> s_commands;

void record_command(wxCommandEvent& event) {
  s_commands.push_back(event.GetId());
  event.Skip();
}

// One simulator for every key of a run: making one moves the keyboard to the active frame.
wxUIActionSimulator& keys() {
  static wxUIActionSimulator sim;
  return sim;
}

// Three permutations shown: a Down or Up that reaches the worker steps the shown one.
void show_three_permutations() {
  EngineLockGuard held;
  g_show_flags2 |= 0x20;
  g_nperms_found = 3;
  g_view_item = 0;
}

bool no_key_reached_the_worker() {
  return under_engine([] { return g_view_item == 0; }) && g_posted_key == 0;
}

// Checks that no key stepped the permutations, then takes them away.
void expect_no_key_and_hide_permutations() {
  CHILD_EXPECT(no_key_reached_the_worker());
  EngineLockGuard held;
  g_show_flags2 &= ~0x20;
  g_nperms_found = 0;
}

void run_to_a_clean_end(const std::string& home, Script script, int limit_ms) {
  script.steps.push_back(close_program());
  RunReport run = run_program(home, std::move(script), limit_ms);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

ExplorerPane& pane0() { return g_explorer_panes[0]; }

int selected_line(wxListBox* list) {
  wxArrayInt lines;
  return list->GetSelections(lines) == 1 ? lines[0] : -1;
}

bool explorer_settled() { return grid_settled() && g_reload == 0; }

// The grid's title is the one of entry n of the open file.
bool title_of_entry(int n) {
  EngineLockGuard held;
  return n < g_puzzle_count && std::string(g_puzzle_title) == g_puzzle_titles[n];
}

}  // namespace

TEST(ToolWindowKeys, ExplorerListTakesDownAndReturnAndNoAcceleratorOfTheMainWindow) {
  std::string home = make_fixture_home("tool_keys_explorer");
  Script script;
  script.steps = {
      {"settle", explorer_settled, STEP_MS},
      do_step("open the explorer; record the main window's commands",
              [] {
                g_main_frame->Bind(wxEVT_MENU, record_command);
                open_window_command(165);
              }),
      held_for("the explorer shown on morvan.sud",
               [] { return g_explorer_window && g_explorer_ready && pane0().list->GetCount() == 5u && g_explorer_window->IsShownOnScreen(); },
               300, STEP_MS),
      {"a click selects the first line and focuses the list",
       [] { return click_list_line(pane0().list, 0, false) && pane0().list->HasFocus(); }, STEP_MS},
      do_step("Down", [] {
        show_three_permutations();
        keys().Char(WXK_DOWN);
      }),
      {"the list selects the second line", [] { return selected_line(pane0().list) == 1 && g_list_sel == 1; }, STEP_MS},
      {"settled after Down", explorer_settled, STEP_MS},
      do_step("no view key was posted; Return", [] {
        CHILD_EXPECT(no_key_reached_the_worker());
        CHILD_EXPECT(s_commands.empty());
        keys().Char(WXK_RETURN);
      }),
      {"Return loads the selected entry", [] { return g_puzzle_num == 1 && explorer_settled() && title_of_entry(1); }, STEP_MS},
      do_step("Ctrl-O, then Up", [] {
        CHILD_EXPECT(no_key_reached_the_worker());
        CHILD_EXPECT(s_commands.empty());
        keys().Char('O', wxMOD_CONTROL);
        keys().Char(WXK_UP);
      }),
      {"Up, typed after Ctrl-O, selects the first line", [] { return selected_line(pane0().list) == 0 && g_list_sel == 0; }, STEP_MS},
      do_step("Ctrl-O ran no command of the main window", [] {
        CHILD_EXPECT(s_commands.empty());
        CHILD_EXPECT(g_explorer_window != nullptr);
        CHILD_EXPECT_EQ(g_reload.load(), 0);
        CHILD_EXPECT_EQ(g_puzzle_num, 1);
        expect_no_key_and_hide_permutations();
      }),
  };
  run_to_a_clean_end(home, script, 120000);
}

namespace {

// Singles place a few digits and leave the rest to logic: the solve records several steps.
const char* const MEDIUM = "..3.......6.7.9..1...6......16...8.9.......24.98......5....2.6....5.4.3...9..32..";

bool solver_settled() { return grid_settled() && g_reload == 0 && g_search_busy == 0 && g_stop == 1; }

// The current step and the step last selected from the list.
bool at_step(int step) {
  return under_engine([step] { return g_step_cur == step && g_solver_sel == step; });
}

// A real click on the text of step i's line in the solution list.
void click_step_line(int i) {
  LTextCtrl* list = g_solver_window->m_list;
  g_solver_window->Raise();
  wxPoint at = list->PositionToCoords(g_step_line_pos[i] + 2);
  click_screen_at(list->ClientToScreen(at + wxPoint(2, 4)));
}

}  // namespace

TEST(ToolWindowKeys, SolverListMovesItsStepWithUpAndDown) {
  std::string home = make_puzzle_home("tool_keys_solver", MEDIUM);
  Script script;
  script.steps = {
      {"settle", solver_settled, STEP_MS},
      do_step("open the solver window; Solve",
              [] {
                g_options.solver_options = 0x1;   // automatic mode, tree panel hidden
                g_options.solver_choice = 0;
                open_solver_window(g_main_frame);
                wxMouseEvent down(wxEVT_LEFT_DOWN);   // the button acts on the press
                down.SetEventObject(g_solver_window->m_solve);
                g_solver_window->m_solve->GetEventHandler()->ProcessEvent(down);
              }),
      {"the solve recorded its steps",
       [] { return solver_settled() && under_engine([] { return g_nsteps >= 3 && g_step_cur == 0; }); }, 120000},
      held_for("the window shown", [] { return g_solver_window->IsShownOnScreen(); }, 300, STEP_MS),
      do_step("a click on step 1's line", [] { click_step_line(0); }),
      {"the list focused and step 1 drawn",
       [] { return g_solver_window->m_list->HasFocus() && solver_settled() && g_solver_list_line == 0 && at_step(0); },
       STEP_MS},
      do_step("Down", [] {
        show_three_permutations();
        keys().Char(WXK_DOWN);
      }),
      {"step 2 selected", [] { return at_step(1); }, STEP_MS},
      {"settled at step 2", [] { return solver_settled() && g_solver_list_line == 0; }, STEP_MS},
      do_step("Up", [] { keys().Char(WXK_UP); }),
      {"step 1 selected again", [] { return at_step(0); }, STEP_MS},
      {"settled at step 1", [] { return solver_settled() && g_solver_list_line == 0; }, STEP_MS},
      do_step("no view key was posted", expect_no_key_and_hide_permutations),
  };
  run_to_a_clean_end(home, script, 240000);
}
