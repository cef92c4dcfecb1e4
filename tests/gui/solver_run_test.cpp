// The step solver run from the solver window: a solve to the solution step with every step in
// the list; the step buttons, list clicks and keys walking the recorded grids back and forth; the
// printed solution; Find in Grid listing paths and Apply Path recording one; a second press
// ending a long search within a second; closing the window keeping or returning the grid; the
// path lines of the list bounded by the paths that exist. Leaves a picture of the window after
// a solve in the build directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/solver_window.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"
#include "solver/find_in_grid.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

namespace {

// Singles place a few digits and leave the rest to logic.
const char* const MEDIUM = "..3.......6.7.9..1...6......16...8.9.......24.98......5....2.6....5.4.3...9..32..";
using Grid = std::vector<u8>;
using Clock = std::chrono::steady_clock;

// The worker is idle: nothing asked, nothing running, the last picture shown.
bool settled() { return grid_settled() && g_job == 0 && g_reload == 0 && g_dirty == 0 && g_search_busy == 0; }

ScriptStep settle(const std::string& name = "settle", int timeout_ms = 20000) { return {name, settled, timeout_ms}; }

Grid grid() {
  EngineLockGuard held;
  return Grid(g_can_state, g_can_state + NCANDS);
}

int placed(const Grid& g) {
  int n = 0;
  for (u8 s : g) n += s == CAN_TRUE;
  return n;
}

int open_candidates(const Grid& g) {
  int n = 0;
  for (u8 s : g) n += (s & CAN_OPEN) != 0;
  return n;
}

// Every digit placed in a stays placed in b, and b leaves no candidate open that a had not.
bool follows(const Grid& a, const Grid& b) {
  for (int c = 0; c < NCANDS; c++) {
    if (a[c] == CAN_TRUE && b[c] != CAN_TRUE) return false;
    if ((b[c] & CAN_OPEN) && !(a[c] & CAN_OPEN)) return false;
  }
  return true;
}

void press(wxWindow* control) {
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(down);
}

void click_button(int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  g_solver_window->ProcessWindowEvent(click);
}

std::string label(wxWindow* control) { return control->GetLabel().ToStdString(); }

std::vector<std::string> list_lines() {
  std::vector<std::string> lines;
  std::string text = g_solver_window->m_list->GetValue().ToStdString();
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

ScriptStep open_window(const char* givens) {
  return do_step("open the solver window", [givens] {
    Grid g = grid();
    for (int cell = 0; cell < NCELLS; cell++)
      if (givens[cell] != '.') CHILD_EXPECT_EQ((int)g[cell * 9 + givens[cell] - '1'], (int)CAN_TRUE);
    CHILD_EXPECT(placed(g) < NCELLS);
    g_options.solver_options = 0x1;   // automatic mode, tree panel hidden
    g_options.solver_choice = 0;      // the native solver, all truth types
    open_solver_window(g_main_frame);
    wait_for_hand_overs();   // the open window's mark meets a picture: the worker's next poll
    CHILD_EXPECT(g_solver_window != nullptr && g_solver_open == 1);
  });
}

// Lets the event loop run for a while: the window manager maps a new window and it paints.
ScriptStep pause(const std::string& name, int ms) {
  auto until = std::make_shared<Clock::time_point>();
  return {name, [until, ms] {
            if (*until == Clock::time_point()) *until = Clock::now() + std::chrono::milliseconds(ms);
            return Clock::now() >= *until;
          }};
}

// A picture of the solver window as the screen shows it. One per program run: later reads of
// the screen in the same process give the first picture again.
void save_picture(const char* file) {
  D_POP* w = g_solver_window;
  w->Raise();
  w->Refresh();
  w->Update();
  save_screen_picture(w->GetScreenRect(), std::string(MORVA_SHOT_DIR "/") + file);
}

// What a walk through the steps saw: the grid of each step, from the solve's start.
struct Walk {
  int nsteps = 0;
  Grid start;
  std::vector<Grid> forward;
};

// Presses a step button and waits for the worker's recompute; then checks the grid shown.
void add_step_walk(std::vector<ScriptStep>& steps, std::shared_ptr<Walk> walk, int max_steps) {
  for (int k = 1; k <= max_steps; k++) {
    steps.push_back(do_step("next step " + std::to_string(k), [walk, k] {
      if (k > walk->nsteps) return;
      click_button(ID_STEP_NEXT);
    }));
    steps.push_back(settle("after next step " + std::to_string(k)));
    steps.push_back(do_step("grid of step " + std::to_string(k), [walk, k] {
      if (k > walk->nsteps) return;
      CHILD_EXPECT_EQ(g_step_cur, k);
      Grid g = grid();
      const Grid& before = walk->forward.back();
      CHILD_EXPECT(follows(before, g));
      if (k < walk->nsteps) {
        CHILD_EXPECT(g != before);   // every step before the solution changes the grid
        // The step's record counts the grid the step starts from (the open candidates of a
        // singles step are counted before the eliminations of the step ahead of it).
        const StepRecord* r = step_record(k);
        CHILD_EXPECT(r != nullptr);
        if (r) {
          CHILD_EXPECT_EQ((int)r->nplaced, placed(g));
          if (!(r->kind & STEP_KIND_SINGLES)) CHILD_EXPECT_EQ((int)r->nnodes, open_candidates(g));
        }
      } else {
        // Past the solution step: its solved grid again.
        CHILD_EXPECT_EQ(placed(g), NCELLS);
        CHILD_EXPECT(g == before);
      }
      walk->forward.push_back(g);
      CHILD_EXPECT_EQ(label(g_solver_window->m_step_counter),
                      std::to_string(k + 1) + " of " + std::to_string(walk->nsteps));
    }));
  }
  // The last press changes nothing.
  steps.push_back(do_step("next step past the end", [] { click_button(ID_STEP_NEXT); }));
  steps.push_back(settle("after the last next step"));
  steps.push_back(do_step("still the last grid", [walk] {
    CHILD_EXPECT_EQ(g_step_cur, walk->nsteps);
    CHILD_EXPECT(grid() == walk->forward.back());
  }));
  for (int k = max_steps - 1; k >= 0; k--) {
    steps.push_back(do_step("previous step to " + std::to_string(k), [walk, k] {
      if (k >= walk->nsteps) return;
      click_button(ID_STEP_PREV);
    }));
    steps.push_back(settle("after previous step to " + std::to_string(k)));
    steps.push_back(do_step("grid of step " + std::to_string(k) + " again", [walk, k] {
      if (k >= walk->nsteps) return;
      CHILD_EXPECT_EQ(g_step_cur, k);
      CHILD_EXPECT(grid() == walk->forward[k]);
    }));
  }
}

TEST(SolverRun, SolvesToTheSolutionListsEveryStepAndWalksTheSteps) {
  constexpr int MAX_WALK = 40;   // steps the walk covers at most; the fixture's solve needs fewer
  std::string home = make_puzzle_home("solverrun", MEDIUM);
  auto walk = std::make_shared<Walk>();
  auto pressed_at = std::make_shared<Clock::time_point>();
  Script script;
  script.steps = {settle(), open_window(MEDIUM), pause("painted", 500),
                  do_step("press Solve",
                          [walk, pressed_at] {
                            D_POP* w = g_solver_window;
                            walk->start = grid();
                            CHILD_EXPECT_EQ(label(w->m_solve), std::string("Solve Puzzle ..."));
                            *pressed_at = Clock::now();
                            press(w->m_solve);
                            CHILD_EXPECT_EQ(label(w->m_solve), std::string("Stop .."));
                            CHILD_EXPECT_EQ(label(w->m_find), std::string("Stop .."));
                            CHILD_EXPECT_EQ(g_solver_posted, 1);
                            CHILD_EXPECT((g_solver_button_state & 1) == 0);
                          }),
                  settle("the solve ends", 120000),
                  do_step("the list holds every step and ends in the solution",
                          [walk, pressed_at] {
                            D_POP* w = g_solver_window;
                            double seconds = std::chrono::duration<double>(Clock::now() - *pressed_at).count();
                            child_note("solve seconds", std::to_string(seconds));
                            walk->nsteps = g_nsteps;
                            walk->forward.push_back(grid());
                            // The solve ends back at its first step, on the grid it started from.
                            CHILD_EXPECT_EQ(g_step_cur, 0);
                            CHILD_EXPECT(walk->forward[0] == walk->start);
                            CHILD_EXPECT(g_nsteps >= 3);
                            CHILD_EXPECT(g_nsteps <= MAX_WALK);
                            const StepRecord* last = step_record(g_nsteps - 1);
                            CHILD_EXPECT(last && (last->kind & STEP_KIND_SOLUTION));
                            CHILD_EXPECT(last && strstr(last->name, "Solution") != nullptr);
                            std::vector<std::string> lines = list_lines();
                            CHILD_EXPECT_EQ((int)lines.size(), g_nsteps + 1);
                            bool logic_step = false;
                            for (int i = 0; i < g_nsteps && i < (int)lines.size(); i++) {
                              const StepRecord* r = step_record(i);
                              char prefix[40];
                              snprintf(prefix, sizeof prefix, "%2d [%d.%d] ", i + 1, r->nplaced, r->nnodes);
                              CHILD_EXPECT(lines[i].rfind(prefix, 0) == 0);
                              CHILD_EXPECT(lines[i].find(r->name) != std::string::npos);
                              if (!(r->kind & (STEP_KIND_SINGLES | STEP_KIND_SOLUTION))) logic_step = true;
                            }
                            CHILD_EXPECT(logic_step);   // singles alone do not solve the fixture
                            CHILD_EXPECT(lines[g_nsteps - 1].find("Solved") != std::string::npos);
                            CHILD_EXPECT(lines[g_nsteps].find(" -- Find/Solve?") != std::string::npos);
                            // The buttons are idle again; the counters and the score are written.
                            CHILD_EXPECT_EQ(label(w->m_solve), std::string("Solve Puzzle ..."));
                            CHILD_EXPECT_EQ(label(w->m_find), std::string("Find in grid"));
                            CHILD_EXPECT(g_solver_button_state & 1);
                            CHILD_EXPECT_EQ(label(w->m_step_counter), "1 of " + std::to_string(g_nsteps));
                            CHILD_EXPECT(w->m_score->GetValue().StartsWith("Total="));
                            CHILD_EXPECT(label(w->m_time).rfind("Time: ", 0) == 0);
                          }),
                  pause("painted after the solve", 500),
                  do_step("the main window's statistics stand beside their labels",
                          [] {
                            EngineLockGuard held;
                            const struct {
                              const char* label;
                              int value;
                            } rows[] = {{"Searchs", g_search_count}, {"Duplicate", g_dup_count},
                                        {"Reject", g_reject_count},  {"Subpaths", g_subpath_count},
                                        {"Paths", g_npaths},         {"Candidates", g_inode}};
                            for (const auto& r : rows) {
                              int row = 0;
                              while (row < STATS_ROWS && g_stat_names[row]->GetLabel() != r.label) row++;
                              CHILD_EXPECT(row < STATS_ROWS);
                              if (row < STATS_ROWS)
                                CHILD_EXPECT_EQ(g_stat_values[row]->GetLabel().ToStdString(), std::to_string(r.value));
                            }
                          }),
                  do_step("picture after the solve", [] { save_picture("solver_window_solved.png"); })};
  add_step_walk(script.steps, walk, MAX_WALK);
  // The list's clicks and keys hand their step over to the worker: kept from drawing for the step,
  // it takes them at once, before it draws the selection.
  script.steps.push_back(do_step("click the line of step 4", [] {
    EngineLockGuard held;
    LTextCtrl* list = g_solver_window->m_list;
    list->SetInsertionPoint(g_step_line_pos[3] + 3);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(list);
    list->ProcessWindowEvent(up);
    CHILD_EXPECT_EQ(g_step_cur, 3);
    CHILD_EXPECT_EQ(g_solver_sel, 3);
    // Down before the selection is drawn only asks for the drawing again.
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    g_solver_window->OnKeyDown(down);
    CHILD_EXPECT_EQ(g_step_cur, 3);
  }));
  script.steps.push_back(settle("after the click"));
  script.steps.push_back(do_step("step 4's grid; Down moves to step 5", [walk] {
    CHILD_EXPECT_EQ(g_solver_list_line, 0);   // the drawing took the selection
    if (walk->forward.size() > 4) CHILD_EXPECT(grid() == walk->forward[3]);
    EngineLockGuard held;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    g_solver_window->OnKeyDown(down);
    CHILD_EXPECT_EQ(g_step_cur, 4);
  }));
  script.steps.push_back(settle("after Down"));
  script.steps.push_back(do_step("step 5's grid; print the solution", [walk] {
    if (walk->forward.size() > 4) CHILD_EXPECT(grid() == walk->forward[4]);
    wxCommandEvent print(wxEVT_MENU, ID_MENU_PRINT);
    g_solver_window->ProcessWindowEvent(print);
    // Steps 1 to 4 are listed above the current one, the rest below it.
    std::ifstream in("mdump.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    CHILD_EXPECT(text.rfind("\nVUV solver solution:\n\n", 0) == 0);
    CHILD_EXPECT(text.find("\nSCORE: Truths: total=") != std::string::npos);
    // A summary line for each step of logic, "%2d path[%2d] "; none for singles or the solution.
    int logic_steps = 0;
    for (int i = 0; i < g_nsteps; i++) {
      const StepRecord* r = step_record(i);
      if (!r) continue;
      char summary[40];
      snprintf(summary, sizeof summary, "\n%2d path[%2d] ", i + 1, r->ntruths);
      bool logic = r->ntruths != 0 && !(r->kind & STEP_KIND_SINGLES);
      CHILD_EXPECT_EQ(text.find(summary) != std::string::npos, logic);
      logic_steps += logic;
    }
    CHILD_EXPECT(logic_steps > 0);
    CHILD_EXPECT(text.find("Singles....") == std::string::npos);
    CHILD_EXPECT(text.find("Solution") == std::string::npos);
  }));
  script.steps.push_back(do_step("back to step 1", [] {
    EngineLockGuard held;
    LTextCtrl* list = g_solver_window->m_list;
    list->SetInsertionPoint(g_step_line_pos[0] + 3);
    wxMouseEvent click(wxEVT_LEFT_UP);
    click.SetEventObject(list);
    list->ProcessWindowEvent(click);
    CHILD_EXPECT_EQ(g_step_cur, 0);
  }));
  script.steps.push_back(settle("at step 1 again"));
  script.steps.push_back(do_step("path lines only for paths the edit buffer holds", [] {
    EngineLockGuard held;
    const int npaths = g_npaths, cur = g_cur_path, count = g_path_choice_count;
    PathChoice kept[5];
    memcpy(kept, g_path_choice, sizeof kept);
    // A preference order left from an earlier search: two of its entries name paths that no
    // longer exist, one is negative.
    const int order[5] = {1, 7, 0, -1, 300};
    for (int k = 0; k < 5; k++) g_path_choice[k] = PathChoice{0, (i16)order[k], 0, 0};
    g_path_choice_count = 5;
    g_npaths = 2;
    g_cur_path = 0;
    write_solution_list(2, 0);
    CHILD_EXPECT_EQ(g_path_line_count, 2);
    std::vector<std::string> lines = list_lines();
    CHILD_EXPECT((int)lines.size() == g_nsteps + 3);
    if (lines.size() > 2) {
      CHILD_EXPECT(lines[1].rfind("---- (2) path[", 0) == 0);
      CHILD_EXPECT(lines[2].rfind("---- (1) path[", 0) == 0);
    }
    CHILD_EXPECT(g_solver_window->m_list->GetValue().Find("(8) path[") == wxNOT_FOUND);
    solver_select_list_line(g_path_line_pos[1] + 6);
    CHILD_EXPECT_EQ(g_cur_path, 0);
    solver_select_list_line(g_path_line_pos[0] + 6);
    CHILD_EXPECT_EQ(g_cur_path, 1);
    CHILD_EXPECT_EQ(g_step_cur, 0);   // a path line leaves the step as it is
    memcpy(g_path_choice, kept, sizeof kept);
    g_path_choice_count = count;
    g_npaths = npaths;
    g_cur_path = cur;
    write_solution_list(2, 0);
  }));
  script.steps.push_back(settle("after the path lines"));
  script.steps.push_back(do_step("forward to step 2 and close: a solve keeps the grid", [] {
    click_button(ID_STEP_NEXT);
  }));
  script.steps.push_back(settle("at step 1"));
  script.steps.push_back(do_step("step 2", [] { click_button(ID_STEP_NEXT); }));
  script.steps.push_back(settle("at step 2"));
  script.steps.push_back(do_step("close with EXIT", [] {
    CHILD_EXPECT_EQ(g_step_cur, 2);
    press(g_solver_window->m_exit);
  }));
  script.steps.push_back({"closed", [] { return g_solver_window == nullptr && settled(); }, 10000});
  script.steps.push_back(do_step("the grid of step 2 stays", [walk] {
    CHILD_EXPECT_EQ(g_solver_open, 0);
    if (walk->forward.size() > 2) CHILD_EXPECT(grid() == walk->forward[2]);
  }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  std::printf("solve took %s s\n", run.notes["solve seconds"].c_str());
}

// Find in Grid lists the paths it found under the current step; Apply Path records the current
// path as the next step and applies its result to the grid.
TEST(SolverRun, FindListsPathsUnderTheStepAndApplyRecordsOne) {
  std::string home = make_puzzle_home("solverfind", MEDIUM);
  auto before = std::make_shared<Grid>();
  auto chosen = std::make_shared<int>(-1);  // the path the next-path button moves to
  Script script;
  script.steps = {
      settle(), open_window(MEDIUM),
      do_step("press Find",
              [] {
                press(g_solver_window->m_find);
                CHILD_EXPECT_EQ(label(g_solver_window->m_find), std::string("Stop .."));
                CHILD_EXPECT_EQ(g_job.load(), JOB_FIND);
              }),
      settle("the find ends", 120000),
      do_step("paths under step 1",
              [chosen] {
                D_POP* w = g_solver_window;
                CHILD_EXPECT(g_npaths >= 2);
                CHILD_EXPECT_EQ(g_step_cur, 0);
                int listed = g_npaths < PATH_LINES_SHOWN ? g_npaths : PATH_LINES_SHOWN;
                CHILD_EXPECT_EQ(g_path_line_count, listed);
                std::vector<std::string> lines = list_lines();
                CHILD_EXPECT((int)lines.size() > listed);
                if ((int)lines.size() > listed) {
                  CHILD_EXPECT(lines[0].rfind(" 1 [", 0) == 0);
                  CHILD_EXPECT(lines[0].find(" -- Find/Apply/Solve?") != std::string::npos);
                  for (int k = 1; k <= listed; k++) CHILD_EXPECT(lines[k].rfind("---- (", 0) == 0);
                }
                CHILD_EXPECT(w->m_apply->IsEnabled());
                // The find shows the first path of the found order, which need not be path 0.
                CHILD_EXPECT_EQ(label(w->m_path_counter),
                                std::to_string(g_cur_path + 1) + " of " + std::to_string(g_npaths));
                *chosen = (g_cur_path + 1) % g_npaths;
                click_button(ID_PATH_NEXT);
              }),
      settle("on the second path"),
      do_step("press Apply Path",
              [before, chosen] {
                D_POP* w = g_solver_window;
                CHILD_EXPECT_EQ(g_cur_path, *chosen);
                CHILD_EXPECT_EQ(label(w->m_path_counter),
                                std::to_string(*chosen + 1) + " of " + std::to_string(g_npaths));
                *before = grid();
                press(w->m_apply);
                CHILD_EXPECT(!w->m_apply->IsEnabled());
                CHILD_EXPECT_EQ(g_path_line_count, 0);
              }),
      settle("after Apply Path"),
      do_step("the path is step 1 and the grid moved on",
              [before, chosen] {
                D_POP* w = g_solver_window;
                Grid g = grid();
                CHILD_EXPECT(g != *before);
                CHILD_EXPECT(follows(*before, g));
                CHILD_EXPECT_EQ(g_step_cur, 1);
                CHILD_EXPECT_EQ(g_nsteps, 1);
                CHILD_EXPECT(step_record(0) && step_record(0)->path == *chosen);
                CHILD_EXPECT_EQ(label(w->m_step_counter), std::string("2 of 1"));
                CHILD_EXPECT(label(w->m_solve).find("step 2") != std::string::npos);
                std::vector<std::string> lines = list_lines();
                CHILD_EXPECT_EQ((int)lines.size(), 2);
              }),
      close_program()};
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// A second press on the button of a running search stops it within a second, for a solve and
// for a find; the buttons are idle at once. The searches find nothing and run again while
// g_search_repeat is set, so on any build the stop is what ends them.
TEST(SolverRun, SecondPressStopsARunningSearchWithinASecond) {
  std::string home = make_puzzle_home("solverstop", NOTHING_TO_ELIMINATE);
  auto pressed_at = std::make_shared<Clock::time_point>();
  Script script;
  script.steps = {settle(), open_window(NOTHING_TO_ELIMINATE), do_step("searches repeat", [] { g_search_repeat = 1; })};
  struct Case {
    const char* button;
    bool solve;
  };
  for (Case c : {Case{"Solve", true}, Case{"Find", false}}) {
    std::string name = c.button;
    auto button = [c] { return c.solve ? g_solver_window->m_solve : g_solver_window->m_find; };
    script.steps.push_back(do_step("press " + name, [button, pressed_at] {
      press(button());
      *pressed_at = Clock::now();
    }));
    // Well into the search: it has started and still runs after three seconds.
    script.steps.push_back({name + " searches", [] { return g_search_busy == 1; }, 10000});
    script.steps.push_back({name + " searches on",
                            [pressed_at] { return Clock::now() - *pressed_at > std::chrono::seconds(3); },
                            10000});
    script.steps.push_back(do_step("press " + name + " again", [button, pressed_at, name] {
      CHILD_EXPECT(g_search_busy == 1);   // else the fixture is too easy to show a stop
      CHILD_EXPECT(g_job != 0);
      *pressed_at = Clock::now();
      press(button());
      CHILD_EXPECT_EQ(g_stop.load(), 1);
      CHILD_EXPECT_EQ(label(g_solver_window->m_find), std::string("Find in grid"));
      CHILD_EXPECT(g_solver_button_state & 1);
    }));
    script.steps.push_back({name + " stops",
                            [pressed_at, name] {
                              if (g_job != 0 || g_search_busy != 0) return false;
                              double ms = std::chrono::duration<double, std::milli>(Clock::now() - *pressed_at).count();
                              child_note(name + " stop ms", std::to_string(ms));
                              CHILD_EXPECT(ms < scaled_ms(1000));
                              return true;
                            },
                            10000});
    script.steps.push_back(settle("idle after " + name));
  }
  script.steps.push_back(do_step("the stopped solve is listed", [] {
    CHILD_EXPECT(g_solver_window->m_list->GetValue().Find("Exit...") != wxNOT_FOUND);
    CHILD_EXPECT_EQ(label(g_solver_window->m_solve), std::string("Solve Puzzle ..."));
  }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  std::printf("stop took %s ms (solve), %s ms (find)\n", run.notes["Solve stop ms"].c_str(),
              run.notes["Find stop ms"].c_str());
}

// The window takes a checkpoint of the grid when it opens; closing it without a search posted
// from it returns the grid there, whatever changed it meanwhile.
TEST(SolverRun, ClosingWithoutASearchReturnsToTheCheckpoint) {
  std::string home = make_puzzle_home("solverclose", MEDIUM);
  auto opened = std::make_shared<Grid>();
  Script script;
  script.steps = {settle(), open_window(MEDIUM),
                  do_step("singles from the main window",
                          [opened] {
                            *opened = grid();
                            g_pending_cmd = PENDING_SINGLES;
                          }),
                  settle("after singles"),
                  do_step("singles placed digits but did not solve",
                          [opened] {
                            Grid g = grid();
                            CHILD_EXPECT(placed(g) > placed(*opened));
                            CHILD_EXPECT(placed(g) < NCELLS);
                            CHILD_EXPECT(follows(*opened, g));
                            g_solver_window->Close();   // the close box
                          }),
                  {"closed", [] { return g_solver_window == nullptr && settled(); }, 10000},
                  do_step("back at the checkpoint",
                          [opened] {
                            CHILD_EXPECT_EQ(g_solver_open, 0);
                            CHILD_EXPECT(grid() == *opened);
                          }),
                  close_program()};
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
