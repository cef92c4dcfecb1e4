// Logic editing after a solver run, under a window manager (the runner starts openbox for the
// suites named WindowManager*), with real clicks and keys: the paths that "Edit All Groups" makes
// draw their logic diagrams from their own truths, not from what a solver path left in the slot.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/solver_window.h"
#include "solver/step_history.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"

namespace {

constexpr int ROW_SOLVER = 12, ROW_AUTO_LINKS = 14, ROW_TRUTHS_AND_LINKS = 15, ROW_PREVIOUS_PATH = 21;
constexpr int PLACED_MS = 300;     // time the window manager is given to place a shown window

// The logic mode, which the worker writes while it carries out a command.
int logic_mode() {
  return under_engine([] { return (int)g_logic_mode; });
}

const char* const PUZZLE = "000600010047000300000089500000700000400900001090002005001040000508003700000000090";
// 7 of row 1 lies in columns 5 and 6 only: "*Find Base/Cover Sets" turns the two truths into
// 7 of column 9 and of box 2.
constexpr int CAND_7R1C5 = 4 * 9 + 6, CAND_7R1C6 = 5 * 9 + 6;
const std::vector<int> BASE_SETS = {PLANE_C + 8 * 9 + 6, PLANE_B + 1 * 9 + 6};

wxUIActionSimulator& input() {
  static wxUIActionSimulator simulator;   // one for the run: making one moves the keyboard focus
  return simulator;
}

void click_at(wxPoint p) {
  input().MouseMove(p);
  input().MouseClick();
}

void click_candidate_on_screen(int c) { click_at(g_main_panel->ClientToScreen(candidate_point(c))); }

ScriptStep idle(const std::string& what, int timeout_ms = 30000) { return {what, program_idle, timeout_ms}; }

std::vector<int> ids_of(const SetBitset& b) {
  std::vector<int> out;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) out.push_back(s);
  return out;
}

// The diagram's rows but the eliminations' row, ascending.
std::vector<int> diagram_truths() {
  std::vector<int> out;
  for (int r = 0; r < g_diag_rows; r++)
    if (g_diag_row_sets[r] != VSET_ELIMS) out.push_back(g_diag_row_sets[r]);
  std::sort(out.begin(), out.end());
  return out;
}

struct Seen {
  int group_paths = 0;    // paths "Edit All Groups" made
  int first_group = 0;    // the first of them
  int checked = 0;        // of them, drawn and checked
};

// The shown path is a group path drawn with one diagram row per truth, its truths the base sets.
void check_shown_path(Seen* seen) {
  EngineLockGuard held;
  int path = g_cur_path;
  CHILD_EXPECT(path >= seen->first_group && path < g_npaths);
  CHILD_EXPECT_EQ(ids_of(*path_truths(path)), BASE_SETS);
  CHILD_EXPECT_EQ(diagram_truths(), BASE_SETS);
  seen->checked++;
}

ScriptStep paste_puzzle(const std::string& when) {
  return do_step("paste the puzzle " + when, [] {
    CHILD_EXPECT(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(PUZZLE));
    wxTheClipboard->Close();
    CHILD_EXPECT(paste_with_ctrl_v());
  });
}

// The steps of a user: a solve in the solver window, then the same puzzle pasted, two truths
// drawn with auto links, "*Find Base/Cover Sets", [T], "*Find Cover Groups", then every group
// applied by apply_all ("*Edit All Groups" or Shift+Enter). Every path made draws its diagram
// from its own truths.
void edit_all_groups_after_a_solver_run(const std::string& home_name, const std::vector<ScriptStep>& apply_all) {
  std::string home = make_fixture_home(home_name);
  auto seen = std::make_shared<Seen>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      paste_puzzle("first"),
      {"the puzzle in buffer", [] { return g_puzzle_num == -1 && program_idle(); }, 30000},
      do_step("click the solver button", [] { click_at(middle_of(g_toolbar_buttons[ROW_SOLVER]->GetScreenRect())); }),
      held_for("the solver window shown", [] { return g_solver_window && g_solver_window->IsShownOnScreen() && g_solver_built; },
               PLACED_MS, 15000),
      do_step("click Solve Puzzle", [] { click_at(middle_of(g_solver_window->m_solve->GetScreenRect())); }),
      {"the solve runs", [] { return g_solver_window->m_solve->GetLabel() != "Solve Puzzle ..." || g_nsteps > 0; }, 15000},
      {"the solve ends", [] { return g_solver_window->m_solve->GetLabel() == "Solve Puzzle ..." && program_idle(); }, 120000},
      do_step("the solve recorded its steps", [] { CHILD_EXPECT(g_nsteps > 0); }),
      do_step("click EXIT", [] { click_at(middle_of(g_solver_window->m_exit->GetScreenRect())); }),
      {"the solver window closed", [] { return g_solver_window == nullptr && program_idle(); }, 15000},
      paste_puzzle("again"),
      {"the puzzle in buffer again",
       [] { return g_puzzle_num == -1 && program_idle() && under_engine([] { return g_npaths == 1; }); }, 30000},
      do_step("click [A]", [] { click_at(middle_of(g_toolbar_buttons[ROW_AUTO_LINKS]->GetScreenRect())); }),
      {"auto links", [] { return (logic_mode() & LM_AUTO_LINKS) && program_idle(); }, 15000},
      do_step("click 7r1c5", [] { click_candidate_on_screen(CAND_7R1C5); }),
      idle("after 7r1c5"),
      do_step("click 7r1c6", [] { click_candidate_on_screen(CAND_7R1C6); }),
      idle("after 7r1c6"),
  };
  for (const ScriptStep& step : choose_from_menu_bar(ID_FIND_BASE_COVER)) script.steps.push_back(step);
  script.steps.push_back(idle("after \"*Find Base/Cover Sets\""));
  script.steps.push_back(do_step("its truths are 7C9 and 7B2", [] {
    EngineLockGuard held;
    CHILD_EXPECT_EQ(ids_of(*path_truths(g_cur_path)), BASE_SETS);
  }));
  script.steps.push_back(do_step("click [T]", [] { click_at(middle_of(g_toolbar_buttons[ROW_TRUTHS_AND_LINKS]->GetScreenRect())); }));
  script.steps.push_back({"truths and links", [] { return !(logic_mode() & LM_AUTO_LINKS) && program_idle(); }, 15000});
  for (const ScriptStep& step : choose_from_menu_bar(ID_FIND_COVER_GROUPS)) script.steps.push_back(step);
  script.steps.push_back({"the cover view", [] { return (logic_mode() & LM_COVER_VIEW) && program_idle(); }, 30000});
  script.steps.push_back(do_step("the listed groups", [seen] {
    EngineLockGuard held;
    seen->first_group = g_npaths;
    CHILD_EXPECT(g_cover_group > 0);
  }));
  for (const ScriptStep& step : apply_all) script.steps.push_back(step);
  script.steps.push_back({"the group paths made and the last drawn", [seen] {
                            return !(logic_mode() & LM_COVER_VIEW) && program_idle() &&
                                   under_engine([seen] { return g_npaths > seen->first_group; });
                          }, 30000});
  script.steps.push_back(do_step("the last path's diagram", [seen] {
    under_engine([seen] {
      seen->group_paths = g_npaths - seen->first_group;
      CHILD_EXPECT_EQ(g_cur_path, g_npaths - 1);
      return 0;
    });
    check_shown_path(seen.get());
  }));
  // Back through the group paths with the toolbar's "Previous Logic Path", one real click each.
  constexpr int MAX_GROUP_PATHS = 12;
  for (int k = 1; k < MAX_GROUP_PATHS; k++) {
    script.steps.push_back(do_step("previous path " + std::to_string(k), [seen, k] {
      if (k < seen->group_paths) click_at(middle_of(g_toolbar_buttons[ROW_PREVIOUS_PATH]->GetScreenRect()));
    }));
    script.steps.push_back({"path " + std::to_string(k) + " from the last drawn", [seen, k] {
                              return k >= seen->group_paths ||
                                     (program_idle() && under_engine([k] { return g_cur_path == g_npaths - 1 - k; }));
                            }, 30000});
    script.steps.push_back(do_step("its diagram " + std::to_string(k), [seen, k] {
      if (k < seen->group_paths) check_shown_path(seen.get());
    }));
  }
  script.steps.push_back(do_step("every group path checked", [seen] {
    CHILD_EXPECT(seen->group_paths >= 2);
    CHILD_EXPECT(seen->group_paths <= MAX_GROUP_PATHS);
    CHILD_EXPECT_EQ(seen->checked, seen->group_paths);
  }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 300000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

TEST(WindowManagerLogic, EditAllGroupsAfterASolverRunDrawsEachPathsOwnTruths) {
  edit_all_groups_after_a_solver_run("wm_edit_all_groups", choose_from_menu_bar(ID_EDIT_ALL_GROUPS));
}

// Shift+Enter in the cover view applies every group, as the menu item does, however soon the
// keys are let go: the Shift that counts is the one held with the Enter.
TEST(WindowManagerLogic, ShiftEnterInTheCoverViewAppliesEveryGroup) {
  edit_all_groups_after_a_solver_run(
      "wm_shift_enter_groups",
      {do_step("Shift+Enter", [] { g_main_frame->SetFocus(); input().Char(WXK_RETURN, wxMOD_SHIFT); })});
}

namespace {

const char* const COVER_PUZZLE = "050000800760400302000000006480500000000007000000301500305000000070600200600705014";

struct CoverView {
  std::vector<std::vector<int>> listed;   // the groups the view listed, ascending set ids
  std::vector<int> shown;                 // the group the last picture showed
};

// The listed links flagged in use: the group the picture shows.
std::vector<int> shown_group() {
  std::vector<int> out;
  for (int i = 0; i < g_ncover_sets; i++)
    if (g_set_flags[g_cover_sets[i]] & SETF_LINK_USED) out.push_back(g_cover_sets[i]);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<int> cover_truths() {
  return {PLANE_N + 5 * 9 + 0, PLANE_N + 5 * 9 + 1, PLANE_N + 8 * 9 + 1};   // N61 N62 N92
}

}  // namespace

// Truths N61 N62 N92, "*Find All Eliminations" and "*Find Cover Groups" from the menu bar; Down
// steps the view through its groups, each picture showing the group listed, and Enter makes the
// group shown the path's links.
TEST(WindowManagerLogic, TheCoverViewAppliesTheGroupItShows) {
  constexpr int SHOWN_GROUP = 2;   // a group past the first, reached with two Down keys
  std::string home = make_puzzle_home("wm_cover_view", COVER_PUZZLE);
  auto view = std::make_shared<CoverView>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("click [T]", [] { click_at(middle_of(g_toolbar_buttons[ROW_TRUTHS_AND_LINKS]->GetScreenRect())); }),
      {"truths and links", [] { return (logic_mode() & LM_SET_EDIT) && !(logic_mode() & LM_AUTO_LINKS) && program_idle(); }, 15000},
      do_step("the truths N61 N62 N92 in the current path",
              [] {
                EngineLockGuard held;
                g_truth_bits = path_truths(g_cur_path);
                g_link_bits = path_links(g_cur_path);
                for (int s : cover_truths()) set_bit_set(*g_truth_bits, s);
                GBg(g_cur_path, SETF_LINK_USED);
                g_job = JOB_EDITED;
                g_dirty = 1;
              }),
      idle("the logic drawn"),
  };
  for (const ScriptStep& step : choose_from_menu_bar(ID_FIND_ALL_ELIMINATIONS)) script.steps.push_back(step);
  script.steps.push_back(idle("after \"*Find All Eliminations\""));
  for (const ScriptStep& step : choose_from_menu_bar(ID_FIND_COVER_GROUPS)) script.steps.push_back(step);
  script.steps.push_back({"the cover view on its first group", [view] {
                            if (!(logic_mode() & LM_COVER_VIEW) || !program_idle()) return false;
                            EngineLockGuard held;
                            view->listed.clear();
                            for (int k = 0; k <= g_cover_group; k++) {
                              std::vector<int> sets;
                              for (int i = 0; i < g_ncover_sets; i++)
                                if (g_cover_groups[k].w[i >> 6] >> (i & 63) & 1) sets.push_back(g_cover_sets[i]);
                              std::sort(sets.begin(), sets.end());
                              view->listed.push_back(sets);
                            }
                            return true;
                          }, 30000});
  script.steps.push_back(do_step("four groups and the fill group listed", [view] { CHILD_EXPECT_EQ((int)view->listed.size(), 5); }));
  for (int k = 0; k <= SHOWN_GROUP; k++) {
    if (k > 0) {
      script.steps.push_back(do_step("Down to group " + std::to_string(k), [] {
        g_main_frame->SetFocus();
        input().Char(WXK_DOWN);
      }));
      script.steps.push_back({"group " + std::to_string(k) + " drawn", [k] {
                                return program_idle() && under_engine([k] { return g_logic_item == k; });
                              }, 30000});
    }
    script.steps.push_back(do_step("group " + std::to_string(k) + " shown as listed", [view, k] {
      EngineLockGuard held;
      view->shown = shown_group();
      if (k < (int)view->listed.size()) CHILD_EXPECT_EQ(view->shown, view->listed[k]);
    }));
  }
  script.steps.push_back(do_step("Enter", [] { g_main_frame->SetFocus(); input().Char(WXK_RETURN); }));
  script.steps.push_back({"back in the set editor", [] { return !(logic_mode() & LM_COVER_VIEW) && program_idle(); }, 30000});
  script.steps.push_back(do_step("the group shown is the path's links", [view] {
    EngineLockGuard held;
    CHILD_EXPECT_EQ(ids_of(*path_links(g_cur_path)), view->shown);
    CHILD_EXPECT_EQ(ids_of(*path_truths(g_cur_path)), cover_truths());
  }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
