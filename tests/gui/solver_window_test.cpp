// The solver window: building it with its controls and trees, the tree panel, the settings it
// writes back, the search buttons' stop press. Leaves a picture of the window in the build directory.
#include <gtest/gtest.h>

#include <wx/dcscreen.h>
#include <wx/dcmemory.h>

#include <chrono>
#include <cstring>
#include <utility>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/tools/solver_window.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "program_run.h"
#include "solver/method_table.h"
#include "solver/method_trees.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"

namespace {

bool settled() { return grid_settled() && g_job == 0; }

void press(wxWindow* control) {
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(down);
}

TEST(SolverWindow, BuildsSettingsTreesAndSearchButtons) {
  std::string home = make_fixture_home("solverwin");
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      do_step("open",
              [] {
                EngineLockGuard held;   // the window's first words are handed over: done at once
                g_options.solver_options = 0x1;  // automatic mode, tree panel hidden
                g_options.solver_choice = 0x30 | 7;  // engine 3 is past the limit; no truth type
                g_options.min_perms = 0;
                g_options.link_width = -2;
                open_solver_window(g_main_frame);
                D_POP* w = g_solver_window;
                CHILD_EXPECT(w != nullptr);
                CHILD_EXPECT_EQ(w->GetTitle().ToStdString(), std::string("Morva Solver"));
                CHILD_EXPECT_EQ(g_solver_open, 1);
                CHILD_EXPECT(w->GetSize().x >= solver_px(SOLVER_WIDTH_PLAIN));
                CHILD_EXPECT(w->m_body->GetMinSize().x <= w->m_scroller->GetClientSize().x);   // nothing cut on the right
                for (wxWindow* panel_control : {(wxWindow*)w->m_tree_sel[0], (wxWindow*)w->m_save, (wxWindow*)g_method_trees[0]})
                  CHILD_EXPECT(!panel_control->IsShown());   // the hidden panel shows no edge of its controls
                CHILD_EXPECT(w->m_engine[2]->GetValue());
                CHILD_EXPECT(w->m_engine[0]->IsShown() && !w->m_engine[3]->IsShown());
                CHILD_EXPECT_EQ((int)g_options.min_perms, 1);
                CHILD_EXPECT_EQ((int)g_options.link_width, 1);
                CHILD_EXPECT(!w->m_menus->IsEnabledTop(1));  // " Favor " only for engine 0
                CHILD_EXPECT(!g_method_trees[0]->IsEnabled());
                CHILD_EXPECT(w->m_list->GetValue().StartsWith("[--] 1."));
                CHILD_EXPECT_EQ((int)g_method_trees[0]->GetCount(), g_method_rows);
                CHILD_EXPECT(!w->m_rank0->IsShown());       // automatic mode hides the manual controls
                CHILD_EXPECT_EQ(w->m_find->GetPosition().y, solver_px(95));
              }),
      // The window's settings are handed over to the worker, and a tree's command waits only a short
      // hold: kept from drawing for the step, the worker lets each be done at once.
      do_step("engine 0, manual mode, numeric limits",
              [] {
                EngineLockGuard held;
                D_POP* w = g_solver_window;
                w->m_engine[0]->SetValue(true);
                wxCommandEvent radio(wxEVT_RADIOBUTTON, ID_ENGINE_RADIO);
                w->ProcessWindowEvent(radio);
                CHILD_EXPECT_EQ(g_solver_engine, 0);
                CHILD_EXPECT(w->m_menus->IsEnabledTop(1));
                CHILD_EXPECT(g_method_trees[0]->IsEnabled());
                CHILD_EXPECT_EQ(w->m_engine_opt_label[1]->GetLabel().ToStdString(), std::string("Find More Logic"));
                w->m_auto->SetValue(false);
                wxCommandEvent box(wxEVT_CHECKBOX, ID_AUTO);
                w->ProcessWindowEvent(box);
                CHILD_EXPECT_EQ(g_options.solver_options & 1, 0);
                CHILD_EXPECT_EQ(w->m_find->GetPosition().y, solver_px(225));
                CHILD_EXPECT(w->m_rank0->IsShown() && !w->m_solve->IsEnabled());
                struct { int id; const char* typed; int shown; } cases[] = {
                    {ID_MAX_TRUTHS, "99", 24}, {ID_MIN_TRUTHS, "-3", 0}, {ID_PERMS_MAX, "abc", 1}, {ID_LINK_WIDTH, "9", 5}};
                for (auto& c : cases) {
                  w->m_num[c.id - ID_MIN_TRUTHS]->ChangeValue(c.typed);
                  CHILD_EXPECT_EQ(w->TakeNumericField(c.id), c.shown);
                }
                CHILD_EXPECT_EQ((int)g_options.max_truths, 24);
                w->m_auto->SetValue(true);
                w->ProcessWindowEvent(box);
              }),
      do_step("tree panel and a right click in User 1",
              [] {
                EngineLockGuard held;
                D_POP* w = g_solver_window;
                wxCommandEvent toggle(wxEVT_BUTTON, ID_TREE_TOGGLE);
                w->ProcessWindowEvent(toggle);
                CHILD_EXPECT(w->GetSize().x >= solver_px(SOLVER_WIDTH_PANEL));
                CHILD_EXPECT(w->m_body->GetMinSize().x <= w->m_scroller->GetClientSize().x);
                CHILD_EXPECT(g_options.solver_options & 0x2000);
                PTree* tree = g_method_trees[0];
                CHILD_EXPECT(tree->IsShown() && !g_method_trees[1]->IsShown());
                tree->UnselectAll();
                tree->SelectItem(tree->ItemOf(g_method_tree[0].root));
                wxTreeEvent click(wxEVT_TREE_ITEM_RIGHT_CLICK, tree, tree->ItemOf(g_method_tree[0].root));
                tree->ProcessWindowEvent(click);
                CHILD_EXPECT_EQ(g_method_active[10], make_order_word(10, 2));
                CHILD_EXPECT_EQ(g_method_user1[10], make_order_word(10, 2));
                CHILD_EXPECT_EQ(tree->GetItemImage(tree->ItemOf(g_method_tree[0].root)), TREE_IMAGE_GROUP + 2);
                wxCommandEvent user2(wxEVT_BUTTON, ID_TREE_SEL1);
                w->ProcessWindowEvent(user2);
                CHILD_EXPECT_EQ(g_method_active[10], g_method_user2[10]);
                press(w->m_restore);  // Default over User 2
                CHILD_EXPECT_EQ(g_method_user2[10], g_method_default[10]);
                wxCommandEvent user1(wxEVT_BUTTON, ID_TREE_SEL0);
                w->ProcessWindowEvent(user1);
              }),
      // The event loop runs a while so that the new window is mapped and painted.
      {"painted",
       [] {
         static auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
         return std::chrono::steady_clock::now() >= until;
       }},
      do_step("picture of the window",
              [] {
                D_POP* w = g_solver_window;
                w->Raise();
                w->Update();
                save_screen_picture(w->GetScreenRect(), MORVA_SHOT_DIR "/solver_window.png");
              }),
      do_step("every label, box and button whole and uncovered in both modes; the number fields show their numbers",
              [] {
                D_POP* w = g_solver_window;
                auto check_whole = [w](const std::string& mode) {
                  for (wxWindow* child : w->m_body->GetChildren()) {
                    if (!child->IsShown()) continue;
                    if (!dynamic_cast<wxStaticText*>(child) && !dynamic_cast<wxCheckBox*>(child) &&
                        !dynamic_cast<wxRadioButton*>(child) && !dynamic_cast<wxButton*>(child))
                      continue;
                    wxSize size = child->GetSize(), best = child->GetBestSize();
                    if (size.x < best.x || size.y < best.y)
                      child_fail(mode + ": cut \"" + child->GetLabel().ToStdString() + "\"");
                  }
                  for (STextCtrl* field : w->m_num)
                    if (field->IsShown())
                      CHILD_EXPECT(field->GetSize().x >= field->GetSizeFromTextSize(field->GetTextExtent("500").x).x);
                  // No control covers a label's text: its best size from where it stands.
                  for (wxWindow* label : w->m_body->GetChildren()) {
                    if (!label->IsShown() || !dynamic_cast<wxStaticText*>(label)) continue;
                    wxRect text(label->GetPosition(), label->GetBestSize());
                    for (wxWindow* control : w->m_body->GetChildren())
                      if (control->IsShown() && !dynamic_cast<wxStaticText*>(control) &&
                          control->GetRect().Intersects(text))
                        child_fail(mode + ": a control covers \"" + label->GetLabel().ToStdString() + "\"");
                  }
                };
                check_whole("automatic");
                wxCommandEvent box(wxEVT_CHECKBOX, ID_AUTO);
                w->m_auto->SetValue(false);
                w->ProcessWindowEvent(box);
                check_whole("manual");
                w->m_auto->SetValue(true);
                w->ProcessWindowEvent(box);
              }),
      do_step("search presses: nothing on a solved grid, else a press while a search runs stops it",
              [] {
                D_POP* w = g_solver_window;
                g_stop = 0;  // as while a search runs
                press(w->m_find);
                if (g_inode == 0 || g_nplaced == 81) {
                  CHILD_EXPECT_EQ(w->m_find->GetLabel().ToStdString(), std::string("Find in Grid"));
                  CHILD_EXPECT_EQ(g_stop.load(), 0);
                } else {
                  CHILD_EXPECT_EQ(w->m_find->GetLabel().ToStdString(), std::string("Find in grid"));
                  CHILD_EXPECT_EQ(g_stop.load(), 1);
                }
                CHILD_EXPECT_EQ(g_solver_posted, 0);
                request_stop();
              }),
      do_step("close the program with the window open",
              [] {
                g_close_confirmed = 1;
                child_mark_close();
                g_main_frame->Close();
              }),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
}

// Each engine keeps its own option boxes: ticks made with real clicks for the three engines come
// back when each engine's radio is clicked again, after EXIT pressed with another engine selected
// (each engine once) and after the program was started again.
constexpr bool ENGINE_BOXES[3][3] = {{true, false, true}, {false, true, true}, {true, true, false}};

ScriptStep solver_open_and_shown() {
  return held_for("the solver window shown",
                  [] {
                    if (!g_solver_window) open_solver_window(g_main_frame);
                    return g_solver_built && g_solver_window->IsShownOnScreen();
                  },
                  300, 15000);
}

ScriptStep click_on(const std::string& name, std::function<wxWindow*()> control) {
  return do_step("click " + name, [control] {
    wxWindow* c = control();
    g_solver_window->Raise();
    wxRect r = c->GetScreenRect();
    click_screen_at(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
  });
}

// The engine's radio clicked; its boxes set to ENGINE_BOXES (set) or compared with them.
void add_engine_steps(std::vector<ScriptStep>& steps, int engine, bool set) {
  std::string name = "engine " + std::to_string(engine);
  steps.push_back(click_on(name + "'s radio", [engine] { return g_solver_window->m_engine[engine]; }));
  steps.push_back({name + " selected", [engine] {
                     return g_solver_window->m_engine[engine]->GetValue() && g_solver_engine == engine &&
                            program_idle();
                   }});
  for (int k = 0; k < 3; k++) {
    bool want = ENGINE_BOXES[engine][k];
    std::string box = name + " box " + std::to_string(k);
    if (!set) {
      steps.push_back(do_step(box + " as it was ticked", [engine, k, want] {
        if (g_solver_window->m_engine_opt[k]->GetValue() != want)
          child_fail("engine " + std::to_string(engine) + " box " + std::to_string(k) + " lost its tick");
      }));
      continue;
    }
    steps.push_back(do_step(box + " clicked where it differs", [k, want] {
      wxCheckBox* c = g_solver_window->m_engine_opt[k];
      if (c->GetValue() == want) return;
      g_solver_window->Raise();
      wxRect r = c->GetScreenRect();
      click_screen_at(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    }));
    steps.push_back({box + " ticked as wanted",
                     [k, want] { return g_solver_window->m_engine_opt[k]->GetValue() == want && program_idle(); }});
  }
}

void add_exit_steps(std::vector<ScriptStep>& steps) {
  steps.push_back(click_on("EXIT", [] { return g_solver_window->m_exit; }));
  steps.push_back({"the solver window closed", [] { return g_solver_window == nullptr && program_idle(); }, 15000});
}

TEST(SolverWindow, EachEngineKeepsItsBoxesThroughExitAndARestart) {
  std::string home = make_fixture_home("solver_engine_boxes");
  Script first;
  first.steps = {{"settle", settled, 15000}, solver_open_and_shown()};
  for (int e : {0, 1, 2}) add_engine_steps(first.steps, e, true);
  add_exit_steps(first.steps);   // engine 2 selected
  first.steps.push_back(solver_open_and_shown());
  for (int e : {0, 1, 2, 0}) add_engine_steps(first.steps, e, false);
  add_exit_steps(first.steps);   // engine 0 selected
  first.steps.push_back(close_program());
  RunReport run = run_program(home, first, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);

  Script again;
  again.steps = {{"settle", settled, 15000}, solver_open_and_shown()};
  for (int e : {1, 2, 0}) add_engine_steps(again.steps, e, false);
  add_exit_steps(again.steps);
  again.steps.push_back(close_program());
  RunReport restart = run_program(home, again, 120000);
  expect_clean_run(restart);
  EXPECT_EQ(restart.exit_code, 0);
}

// The Settings and Favor menus' mode bits chosen while a solve runs are handed over: the solve,
// which puts its logic mode back at its end, does not undo them, and they are taken off again
// once the program is idle.
void choose_solver_menu_item(int id, bool on) {
  g_solver_window->m_menus->Check(id, on);
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetInt(on);
  g_solver_window->ProcessWindowEvent(event);
}

bool mode_bits_are(int bits) {
  return under_engine([] { return g_logic_mode & (LM_SKIP_BOX_LINE | LM_FAVOUR_ELIMS); }) == bits;
}

TEST(SolverWindow, ModeBitsChosenDuringASolveOutlastIt) {
  std::string home = make_puzzle_home("solver_mode_bits", NOTHING_TO_ELIMINATE);
  Script script;
  script.steps = {
      {"settle", settled, 15000},
      solver_open_and_shown(),
      do_step("a solve that repeats until a stop", [] {
        CHILD_EXPECT(mode_bits_are(0));
        g_search_repeat = 1;
        g_job = JOB_SOLVE;
      }),
      held_for("it runs", [] { return g_stop == 0 && g_search_busy != 0; }, 300, 15000),
      do_step("both menu items chosen, then a stop", [] {
        choose_solver_menu_item(ID_MENU_SKIP_BOXLINE, true);
        choose_solver_menu_item(ID_MENU_MULTI_ELIM, true);
        CHILD_EXPECT(g_stop == 0);
        g_search_repeat = 0;
        request_stop();
      }),
      {"stopped", settled, 30000},
      do_step("both bits set after the solve", [] {
        wait_for_idle("the hand-overs");
        CHILD_EXPECT(mode_bits_are(LM_SKIP_BOX_LINE | LM_FAVOUR_ELIMS));
        choose_solver_menu_item(ID_MENU_SKIP_BOXLINE, false);
        choose_solver_menu_item(ID_MENU_MULTI_ELIM, false);
        wait_for_idle("the hand-overs");
        CHILD_EXPECT(mode_bits_are(0));
      }),
      close_program(),
  };
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// Every choice of the solver window during a solve: the menu items, and real clicks on the boxes
// and the radios and a number typed. The window shows each at once; the worker's solver words
// stay as the solve found them until the solve has ended, and then hold every choice. A choice
// made during a solve that the program's close ends is saved with the settings.
struct WorkerSolverWords {
  int options, choice, engine_flags[3], ncand_truth, max_truths, engine, flags_in_use, policy;
  bool operator==(const WorkerSolverWords&) const = default;
};

std::string words_text(const WorkerSolverWords& w) {
  char text[200];
  snprintf(text, sizeof text, "options %#x choice %#x flags %#x %#x %#x truth sizes %#x max truths %d engine %d (%#x) policy %d",
           w.options, w.choice, w.engine_flags[0], w.engine_flags[1], w.engine_flags[2], w.ncand_truth, w.max_truths,
           w.engine, w.flags_in_use, w.policy);
  return text;
}

WorkerSolverWords worker_solver_words() {
  const OptionsRecord& o = g_options;
  return {o.solver_options, o.solver_choice, {o.engine_flags[0], o.engine_flags[1], o.engine_flags[2]}, g_ncand_truth,
          o.max_truths, g_solver_engine, g_engine_flags, g_unchecked_policy};
}

// The words when the solve started. While it runs the worker only reads them, and so may the test.
WorkerSolverWords s_words_at_start;

bool words_kept_by_the_solve() {
  static bool told;   // the step is polled on; one failure tells it
  WorkerSolverWords now = worker_solver_words();
  if (now == s_words_at_start) return true;
  if (!std::exchange(told, true))
    child_fail("the worker's words changed during the solve: " + words_text(s_words_at_start) + " became " + words_text(now));
  return false;
}

// One simulator for the run: making one moves the keyboard focus.
wxUIActionSimulator& input() {
  static wxUIActionSimulator simulator;
  return simulator;
}

void click_at(wxPoint p) {
  input().MouseMove(p);
  input().MouseClick();
}

wxMenuItem* solver_menu_item(int id) { return g_solver_window->m_menus->FindItem(id); }

// After a choice during the solve: the window shows it (shown), the worker's words are as they were.
ScriptStep shown_during_solve(const std::string& name, std::function<bool()> shown) {
  return {name + " shown, the solve running on the words it found",
          [shown] { return shown() && words_kept_by_the_solve() && g_stop == 0; }};
}

void add_click_during_solve(std::vector<ScriptStep>& steps, const std::string& name, std::function<void()> click,
                            std::function<bool()> shown) {
  steps.push_back(do_step("click " + name, [click] {
    g_solver_window->Raise();
    click();
  }));
  steps.push_back(shown_during_solve(name, shown));
}

void add_control_click(std::vector<ScriptStep>& steps, const std::string& name, std::function<wxWindow*()> control,
                       std::function<bool()> shown) {
  add_click_during_solve(steps, name, [control] { click_at(middle_of(control()->GetScreenRect())); }, shown);
}

// The menu item, off before, chosen with real clicks on the window's own menu bar.
void add_menu_choice(std::vector<ScriptStep>& steps, const std::string& name, int id) {
  steps.push_back(do_step("raise the window for " + name, [] { g_solver_window->Raise(); }));
  for (const ScriptStep& step : choose_from_menu_bar(id, [] { return g_solver_window->m_menus; }))
    steps.push_back(step);
  steps.push_back(shown_during_solve(name, [id] { return solver_menu_item(id)->IsChecked(); }));
}

void add_repeating_solve(std::vector<ScriptStep>& steps) {
  steps.push_back(do_step("a solve that repeats until a stop", [] {
    s_words_at_start = under_engine(worker_solver_words);
    g_search_repeat = 1;
    g_job = JOB_SOLVE;
  }));
  steps.push_back(held_for("it runs", [] { return g_stop == 0 && g_search_busy != 0; }, 300, 15000));
}

constexpr int SMALLEST_TRUTH = 1 << 1;   // "1 Cand. Truth"
constexpr int TOUGH_PUZZLES = 0x4, FIND_MORE_LOGIC = 0x8;   // engine 0's first boxes; engine 1's second is 0x8 too
constexpr int SO_AUTO = 0x1, SO_RANK0 = 0x2, SO_NOTATION = 0x20, SO_POLICY = 0x1000, SO_SMALLER = 0x4000;

TEST(SolverWindow, ChoicesMadeDuringASolveWaitForItsEndAndAreSaved) {
  std::string home = make_puzzle_home("solver_choices_in_solve", NOTHING_TO_ELIMINATE);
  Script script;
  auto& steps = script.steps;
  steps = {{"settle", settled, 15000},
           do_step("manual mode, engine 0, every truth type, no option", [] {
             under_engine([] {
               g_options.solver_options = 0;
               g_options.solver_choice = 0;
               for (u16& flags : g_options.engine_flags) flags = 0;
               g_options.max_truths = 20;
               g_ncand_truth = SMALLEST_TRUTH;
               return 0;
             });
           }),
           solver_open_and_shown()};
  add_repeating_solve(steps);
  add_menu_choice(steps, "Show Logic Notation", ID_MENU_NOTATION);
  add_menu_choice(steps, "Favor Smaller Logic", ID_MENU_SMALLER);
  add_menu_choice(steps, "Unchecked Items: Don't Find", ID_MENU_DONT_FIND);
  D_POP* const* w = &g_solver_window;
  add_control_click(steps, "Report only Rank 0", [w] { return (*w)->m_rank0; }, [w] { return (*w)->m_rank0->GetValue(); });
  add_control_click(steps, "1 Cand. Truth", [w] { return (*w)->m_cand_count[0]; },
                    [w] { return !(*w)->m_cand_count[0]->GetValue(); });
  add_control_click(steps, "Single Digit", [w] { return (*w)->m_truth_type[1]; },
                    [w] { return (*w)->m_truth_type[1]->GetValue(); });
  add_control_click(steps, "Tough Puzzles", [w] { return (*w)->m_engine_opt[0]; },
                    [w] { return (*w)->m_engine_opt[0]->GetValue(); });
  add_click_during_solve(
      steps, "the maximum truths, 9 typed",
      [w] {
        click_at(middle_of((*w)->m_num[1]->GetScreenRect()));
        input().Char('a', wxMOD_CONTROL);
        input().Char('9');
      },
      [w] { return (*w)->m_num[1]->GetValue() == "9"; });
  // The click takes the focus from the number field, which takes its number then.
  add_control_click(steps, "Solve with Nrczt Chains", [w] { return (*w)->m_engine[1]; },
                    [w] { return (*w)->m_engine[1]->GetValue() && (*w)->m_engine_opt_label[0]->GetLabel() == "Group Links"; });
  add_control_click(steps, "Auto", [w] { return (*w)->m_auto; },
                    [w] { return (*w)->m_auto->GetValue() && !(*w)->m_rank0->IsShown(); });
  steps.push_back(do_step("stop", [] {
    g_search_repeat = 0;
    request_stop();
  }));
  steps.push_back({"stopped", settled, 30000});
  steps.push_back(do_step("every choice in the worker's words after the solve", [] {
    wait_for_idle("the hand-overs");
    WorkerSolverWords after = under_engine(worker_solver_words);
    const WorkerSolverWords& before = s_words_at_start;
    int set = SO_AUTO | SO_RANK0 | SO_NOTATION | SO_POLICY | SO_SMALLER;
    if ((after.options & set) != set) child_fail("options bits lost: " + words_text(after));
    CHILD_EXPECT_EQ(after.choice, 0x11);   // engine 1, single digit truths
    CHILD_EXPECT_EQ(after.engine, 1);
    CHILD_EXPECT(after.engine_flags[0] & TOUGH_PUZZLES);
    CHILD_EXPECT_EQ(after.flags_in_use, after.engine_flags[1]);
    CHILD_EXPECT_EQ(after.ncand_truth, before.ncand_truth & ~SMALLEST_TRUTH);
    CHILD_EXPECT_EQ(after.max_truths, 9);
    CHILD_EXPECT_EQ(after.policy, 1);
  }));
  // Another solve, ended by the program's close: engine 1's second box ticked during it.
  add_repeating_solve(steps);
  add_control_click(steps, "No Internal Loops", [w] { return (*w)->m_engine_opt[1]; },
                    [w] { return (*w)->m_engine_opt[1]->GetValue(); });
  steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);

  Script again;
  again.steps = {{"settle", settled, 15000}, solver_open_and_shown(),
                 do_step("the choices saved", [w] {
                   WorkerSolverWords saved = under_engine(worker_solver_words);
                   // A start begins with engine 0; each engine keeps its boxes, the truth type stays.
                   CHILD_EXPECT(saved.engine_flags[1] & FIND_MORE_LOGIC);
                   CHILD_EXPECT(saved.options & SO_RANK0);
                   CHILD_EXPECT_EQ(saved.choice, 0x1);
                   CHILD_EXPECT((*w)->m_truth_type[1]->GetValue());
                 }),
                 close_program()};
  RunReport restart = run_program(home, again, 60000);
  expect_clean_run(restart);
  EXPECT_EQ(restart.exit_code, 0);
}

TEST(SolverWindow, StoredPositionIsClampedIntoTheScreen) {
  EXPECT_EQ(clamp_window_position(-5, 20000, 1024, 768), wxPoint(0, 728));
  EXPECT_EQ(clamp_window_position(5000, 10, 1024, 768), wxPoint(984, 10));
  EXPECT_EQ(clamp_window_position(100, 100, 1024, 768), wxPoint(100, 100));
}

}  // namespace
