// The puzzle editor under a pointer that keeps moving over the grid: the panel reads the
// editor's mode on every pointer event, without the engine exclusion, while the worker starts
// and ends the editor. Each start and end is seen, Escape leaves the grid as it was, and the
// thread checker (in its build) finds nothing to report.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/candidate_model.h"
#include "files/manual_entry.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

constexpr int QUICK_EDIT = 52;     // "Quick Edit Current Puzzle"
// Each round is a chance for a pointer event to come between the Escape the worker takes and the
// editor's end, unordered with the worker's write by any other hand-over.
constexpr int EDITOR_ROUNDS = 6;

wxUIActionSimulator& user() {
  static wxUIActionSimulator input;
  return input;
}

// One real pointer move a poll, a pixel to and fro inside the middle candidate of the grid, as a
// resting hand moves it.
void move_pointer() {
  static int step = 0;
  wxPoint centre = candidate_point(4 * 81 + 4 * 9 + 4);
  user().MouseMove(g_main_panel->ClientToScreen(centre + wxPoint(step++ % 2, 0)));
}

// A step that moves the pointer at every poll until cond holds.
ScriptStep moving_until(const std::string& name, std::function<bool()> cond, int timeout_ms) {
  return {name,
          [cond] {
            move_pointer();
            return cond();
          },
          timeout_ms};
}

// The editor takes every toolbar button away while it runs and gives them back as it ends. (The
// steps look at that rather than take the engine exclusion, which would order the panel's reads
// after the worker's writes, as no user's pointer does.)
bool editor_runs() { return g_toolbar_buttons[0] && !g_toolbar_buttons[0]->IsEnabled(); }

}  // namespace

TEST(EntryPointer, TheEditorStartsAndEndsUnderAMovingPointer) {
  std::string home = make_fixture_home("entry_pointer");
  auto before = std::make_shared<std::array<u8, NCANDS>>();
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the grid as it is", [before] { under_engine([&] { std::copy_n(g_can_state, NCANDS, before->begin()); }); }),
  };
  for (int round = 1; round <= EDITOR_ROUNDS; round++) {
    std::string n = " (round " + std::to_string(round) + ")";
    std::vector<ScriptStep> steps = {
        do_step("Quick Edit, the pointer moving on" + n,
                [] {
                  choose_menu_item(QUICK_EDIT);
                  move_pointer();
                }),
        moving_until("the editor runs" + n, editor_runs, 5000),
        held_for("the editor keeps running" + n, [] { return move_pointer(), editor_runs(); }, 300),
        do_step("Escape, the pointer moving on" + n,
                [] {
                  user().Char(WXK_ESCAPE);
                  move_pointer();
                }),
        moving_until("the editor ended" + n, [] { return !editor_runs(); }, 5000),
        moving_until("settle after the editor" + n, grid_settled, 15000),
        do_step("the grid is as it was" + n,
                [before] {
                  bool same = under_engine([&] { return std::equal(before->begin(), before->end(), g_can_state); });
                  CHILD_EXPECT(same);
                }),
    };
    script.steps.insert(script.steps.end(), steps.begin(), steps.end());
  }
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
