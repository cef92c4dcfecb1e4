// The solver window's words under a window manager, with real clicks and keys: the window opened
// while the worker runs a pass or holds the engine shows the truth sizes of the puzzle loaded
// since it was last open and leaves them to the engine, which a save then stores; a choice made
// in it meanwhile takes effect afterwards. Save and Restore of the method orders are refused
// during a search, and nothing of them is done after it.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/toolbar.h"
#include "gui/tools/solver_window.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "program_run.h"
#include "solver/method_table.h"
#include "solver/method_trees.h"
#include "solver/step_solver.h"

namespace {

constexpr int ROW_SOLVER = 12;     // the toolbar's solver button
constexpr int PLACED_MS = 300;     // time the window manager is given to place a shown window
constexpr int TRUTH_SIZES_AT = FILE_HEADER_SIZE + ENTRY_SIZE + ENTRY_BLOCK_AT + 42;   // entry 1's, u16
constexpr int ENTRY_0_SIZES = 0x0e;   // the template's: truths of 1, 2 and 3 candidates
constexpr int LAST_SHOWN = 0x06;      // set in the window before the load: "3 Cand. Truths" off
constexpr int ENTRY_1_SIZES = 0x3e;   // 1 to 5 candidates
constexpr int SO_RANK0 = 0x2;

// A fixture home whose puzzle file's entry 1 has the truth sizes ENTRY_1_SIZES.
std::string make_sizes_home(const std::string& name) {
  std::string home = make_fixture_home(name);
  std::vector<unsigned char> file = read_file_bytes(home + "/puzzle/__mnew__.su_");
  if (file.size() < (size_t)TRUTH_SIZES_AT + 2) {
    ADD_FAILURE() << "the template puzzle file has no entry 1";
    return home;
  }
  file[TRUTH_SIZES_AT] = ENTRY_1_SIZES;
  file[TRUTH_SIZES_AT + 1] = 0;
  FILE* out = fopen((home + "/puzzle/morvan.sud").c_str(), "wb");
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  return home;
}

int stored_truth_sizes() {
  char path[FILE_PATH_LEN];
  current_puzzle_path(path, sizeof path);
  std::vector<unsigned char> file = read_file_bytes(path);
  return file.size() < (size_t)TRUTH_SIZES_AT + 2 ? -1 : file[TRUTH_SIZES_AT] | file[TRUTH_SIZES_AT + 1] << 8;
}

// The truth sizes the window's eight boxes show.
int boxes_shown() {
  int bits = 0;
  for (int k = 0; k < 8; k++)
    if (g_solver_window->m_cand_count[k]->GetValue()) bits |= 1 << (k + 1);
  return bits;
}

int engine_truth_sizes() { return under_engine([] { return (int)g_ncand_truth; }); }

std::string hex(int v) {
  char text[16];
  snprintf(text, sizeof text, "%#x", v);
  return text;
}

void click_on(wxWindow* w) {
  wxGetTopLevelParent(w)->Raise();
  click_screen_at(middle_of(w->GetScreenRect()));
}

int log_count(const std::string& line) {
  std::string text = g_log_window ? g_log_window->GetValue().ToStdString() : "";
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
  return n;
}

ScriptStep open_with_the_toolbar(const std::string& when) {
  return do_step("click the toolbar's solver button " + when, [] { click_on(g_toolbar_buttons[ROW_SOLVER]); });
}

ScriptStep solver_shown(const std::string& name) {
  return held_for(name, [] { return g_solver_window && g_solver_built && g_solver_window->IsShownOnScreen(); }, PLACED_MS,
                  15000);
}

// A repeating solve that only a stop ends.
std::vector<ScriptStep> start_search() {
  return {do_step("a solve that repeats until a stop",
                  [] {
                    g_search_repeat = 1;
                    g_job = JOB_SOLVE;
                  }),
          held_for("it runs", [] { return g_stop == 0 && g_search_busy != 0; }, PLACED_MS, 15000)};
}

enum class Busy { SEARCH, HOLD };

// The window last showed LAST_SHOWN; entry 1 (ENTRY_1_SIZES) is loaded; the window opened while
// the worker is busy shows the loaded sizes, "Report only Rank 0" is clicked there; once the
// worker is free again, the engine keeps the loaded sizes and holds the click, and Ctrl-S stores
// the sizes into entry 1.
void truth_sizes_of_the_load_kept(Busy busy) {
  std::string name = busy == Busy::SEARCH ? "search" : "hold";
  std::string home = make_sizes_home("wm_solver_sizes_" + name);
  static EngineHold hold;
  static int saves = 0;
  Script script;
  auto& steps = script.steps;
  steps = {
      {"settle", grid_settled, 15000},
      do_step("manual mode", [] { under_engine([] { return g_options.solver_options = 0; }); }),
      open_with_the_toolbar("on entry 0"),
      solver_shown("the solver window shown"),
      do_step("entry 0's sizes shown; click \"3 Cand. Truths\"",
              [] {
                CHILD_EXPECT_EQ(boxes_shown(), ENTRY_0_SIZES);
                click_on(g_solver_window->m_cand_count[2]);
              }),
      {"the engine takes the click", [] { return program_idle() && engine_truth_sizes() == LAST_SHOWN; }, 15000},
      do_step("click EXIT", [] { click_on(g_solver_window->m_exit); }),
      {"the solver window closed", [] { return g_solver_window == nullptr && program_idle(); }, 15000},
      do_step("Ctrl-O on entry 1",
              [] {
                g_puzzle_combo->SetSelection(1);
                wxCommandEvent picked(wxEVT_COMBOBOX, PUZZLE_LIST_ID);
                picked.SetEventObject(g_puzzle_combo);
                picked.SetInt(1);
                g_main_frame->ProcessWindowEvent(picked);
                type_on_frame('O', wxMOD_CONTROL);
              }),
      {"entry 1 loaded with its sizes",
       [] { return g_puzzle_num == 1 && g_reload == 0 && program_idle() && engine_truth_sizes() == ENTRY_1_SIZES; },
       15000},
  };
  if (busy == Busy::SEARCH) {
    for (const ScriptStep& step : start_search()) steps.push_back(step);
  } else {
    // Longer than the window takes to open on an idle machine; a busy one may open it after.
    steps.push_back(do_step("the engine held as by a load", [] { hold.start(WORK_LOAD, scaled_ms(3000)); }));
  }
  steps.push_back(open_with_the_toolbar("while the worker is busy"));
  steps.push_back(solver_shown("the solver window shown again"));
  steps.push_back(do_step("entry 1's sizes shown; click \"Report only Rank 0\"", [] {
    if (boxes_shown() != ENTRY_1_SIZES)
      child_fail("the boxes show " + hex(boxes_shown()) + ", not the loaded entry's " + hex(ENTRY_1_SIZES));
    click_on(g_solver_window->m_rank0);
  }));
  steps.push_back({"the click shown", [] { return g_solver_window->m_rank0->GetValue(); }});
  if (busy == Busy::SEARCH) {
    steps.push_back(do_step("click \"Find in Grid\", which stops the solve", [] {
      g_search_repeat = 0;
      click_on(g_solver_window->m_find);
    }));
  }
  steps.push_back({"the worker free again",
                   [busy] { return (busy == Busy::SEARCH || hold.ended()) && grid_settled() && g_job == 0; }, 30000});
  steps.push_back(do_step("the loaded sizes kept, the click taken", [] {
    wait_for_idle("the hand-overs");
    int sizes = engine_truth_sizes();
    if (sizes != ENTRY_1_SIZES) child_fail("the engine's truth sizes became " + hex(sizes));
    CHILD_EXPECT_EQ(boxes_shown(), ENTRY_1_SIZES);
    CHILD_EXPECT(under_engine([] { return g_options.solver_options & SO_RANK0; }));
    saves = log_count("Save ");
    type_on_frame('S', wxMOD_CONTROL);
  }));
  steps.push_back({"saved by Ctrl-S", [] { return log_count("Save ") > saves && program_idle(); }, 15000});
  steps.push_back(do_step("entry 1 stores its sizes", [] {
    int stored = stored_truth_sizes();
    if (stored != ENTRY_1_SIZES) child_fail("entry 1 stores the truth sizes " + hex(stored));
  }));
  steps.push_back(close_program());
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

TEST(WindowManagerSolverWords, TruthSizesOfALoadKeptWhenTheWindowOpensDuringASearch) {
  truth_sizes_of_the_load_kept(Busy::SEARCH);
}

TEST(WindowManagerSolverWords, TruthSizesOfALoadKeptWhenTheWindowOpensWhileTheEngineIsHeld) {
  truth_sizes_of_the_load_kept(Busy::HOLD);
}

// With the tree panel open on User 1, real clicks on Save (User 1 over User 2) and Restore
// (Default over User 1) during a search: each refused with its log line, the three method orders
// unchanged then and after the search.
TEST(WindowManagerSolverWords, SaveAndRestoreOfTheMethodOrdersAreRefusedDuringASearch) {
  std::string home = make_puzzle_home("wm_solver_orders", NOTHING_TO_ELIMINATE);
  struct Orders {
    std::vector<u16> user1, user2, defaults;
    bool operator==(const Orders&) const = default;
  };
  static Orders before;
  // While the search runs the worker only reads the orders, and so may the test.
  auto orders = [] {
    return Orders{{g_method_user1, g_method_user1 + g_method_rows},
                  {g_method_user2, g_method_user2 + g_method_rows},
                  {g_method_default, g_method_default + g_method_rows}};
  };
  Script script;
  auto& steps = script.steps;
  steps = {{"settle", grid_settled, 15000},
           do_step("automatic mode, the tree panel open", [] {
             under_engine([] { return g_options.solver_options = 0x2001; });
           }),
           open_with_the_toolbar("with the panel"),
           solver_shown("the solver window shown"),
           do_step("User 1's order differs from the other two", [] {
             PTree* tree = g_method_trees[0];
             wxTreeItemId root = tree->ItemOf(g_method_tree[0].root);
             tree->UnselectAll();
             tree->SelectItem(root);
             wxTreeEvent click(wxEVT_TREE_ITEM_RIGHT_CLICK, tree, root);
             tree->ProcessWindowEvent(click);
           })};
  steps.push_back({"the edit taken", [orders] {
                     if (!program_idle()) return false;
                     before = under_engine(orders);
                     return before.user1 != before.user2 && before.user1 != before.defaults;
                   }, 15000});
  for (const ScriptStep& step : start_search()) steps.push_back(step);
  for (const char* button : {"Save", "Restore"}) {
    std::string line = std::string(button) + ": a search is running (Stop ends it)";
    static int refusals;
    steps.push_back(do_step(std::string("click ") + button, [button, line] {
      refusals = log_count(line);
      click_on(std::string(button) == "Save" ? g_solver_window->m_save : g_solver_window->m_restore);
    }));
    steps.push_back({std::string(button) + " refused", [line] { return log_count(line) > refusals; }, 15000});
    steps.push_back(do_step(std::string("nothing copied by ") + button, [orders] {
      CHILD_EXPECT(orders() == before);
      CHILD_EXPECT(g_stop == 0 && g_search_busy != 0);
    }));
  }
  steps.push_back(do_step("stop", [] {
    g_search_repeat = 0;
    request_stop();
  }));
  steps.push_back({"stopped", [] { return grid_settled() && g_job == 0; }, 30000});
  steps.push_back(do_step("nothing copied after the search", [orders] {
    wait_for_idle("the hand-overs");
    CHILD_EXPECT(under_engine(orders) == before);
  }));
  steps.push_back(close_program());
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
