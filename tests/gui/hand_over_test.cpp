// The hand-over between the windows and the worker as a user meets it: a setting given while a
// pass runs is taken in its place among the writes given after it, and no key waits on the GUI
// thread for the engine exclusion longer than a window may stall, whatever the worker holds it
// for (a solve, a load; the set listing's wait is measured with its own test); a key refused
// meanwhile names what runs.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "long_analysis.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/view_loop.h"
#include "solver/step_solver.h"

namespace {

// The most a window event may wait for the exclusion (the thread checker's build, several times
// slower, is given a longer patience).
const long STALL_US = std::max(100000L, (engine_patience_ms() + 20) * 1000L);

bool pass_runs() { return g_stop == 0 && g_job != 0; }

bool worker_holds_engine() {
  if (!engine_try_lock()) return true;
  engine_unlock();
  return false;
}

void press(int key, int modifiers = wxMOD_NONE) {
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

std::string log_text() { return g_log_window->GetValue().ToStdString(); }

// The program settled, then a solve that runs until a stop (a search that finds nothing, again).
std::vector<ScriptStep> start_solve() {
  return {{"settle", grid_settled, 15000},
          do_step("a solve that runs until a stop",
                  [] {
                    g_search_repeat = 1;
                    g_job = JOB_SOLVE;
                  }),
          {"the solve runs", [] { return pass_runs() && worker_holds_engine(); }, 10000}};
}

std::vector<ScriptStep> stop_solve() {
  return {do_step("stop",
                  [] {
                    g_search_repeat = 0;
                    request_stop();
                  }),
          {"stopped", grid_settled, 20000}};
}

int s_slider;   // where the user left the slider
int s_truth;    // the candidate put into the logic

TEST(HandOver, ASettingGivenDuringAPassIsTakenBeforeAWriteGivenAfterIt) {
  std::string home = make_puzzle_home("hand_over_order", NOTHING_TO_ELIMINATE);
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (ScriptStep& step : start_solve()) add(std::move(step));
  // Default Styles puts the logic's visibility to full; the slider moved after it puts it to 0.
  add(do_step("Default Styles", [] {
    choose_menu_item(ID_DEFAULT_STYLES);
    CHILD_EXPECT(engine_posted_count() > 0);
  }));
  add(do_step("the slider's knob dragged to its left end", [] {
    g_main_frame->Raise();
    wxPoint at = g_slider->GetScreenPosition();
    wxSize size = g_slider->GetSize();
    int knob = at.x + 8 + (size.x - 16) * g_slider->GetValue() / 100;
    wxUIActionSimulator pointer;
    pointer.MouseMove(knob, at.y + size.y / 2);
    pointer.MouseDown();
    for (int x = knob; x >= at.x - 20; x -= 10) pointer.MouseMove(x, at.y + size.y / 2);
    pointer.MouseUp();
  }));
  add({"the slider is near its start while the solve runs",
       [] {
         s_slider = g_slider->GetValue();
         if (s_slider > 10) return false;
         CHILD_EXPECT(pass_runs());
         return true;
       },
       5000});
  for (ScriptStep& step : stop_solve()) add(std::move(step));
  add(held_for("the later write holds",
               [] { return under_engine([] { return g_logic_visibility == s_slider / 100.0f; }); }, 300));
  add(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// Ctrl-C (copy the grid) reads the engine under the exclusion: the longest wait of the GUI
// thread for it while the key is handled, counted by the thread's own naps (a busy machine that
// leaves the thread unscheduled does not lengthen it). The GUI thread's other waits meanwhile
// (the labels after a picture) are no part of the key.
long s_waited_us;
size_t s_log_size;

ScriptStep copy_key(const std::string& name, std::function<void()> before = {}) {
  return do_step(name, [before] {
    s_log_size = log_text().size();
    reset_window_event_longest_wait();
    if (before) before();
    press('C', wxMOD_CONTROL);
  });
}

// Done once the key was handled: refused with the line naming what runs (refusal), or carried
// out (refusal empty: either); the longest wait of the GUI thread meanwhile is short.
ScriptStep copy_handled(const std::string& name, const std::string& refusal) {
  return {name,
          [refusal] {
            s_waited_us = window_event_longest_wait_us();
            std::string added = log_text().substr(s_log_size);
            // Refused by its menu item during a pass, by the copy itself during a shorter hold.
            bool refused = added.find("Copy: ") != std::string::npos ||
                           added.find("Copy PM Grid and Puzzle: ") != std::string::npos;
            if (!refused && added.find("Copy PM grid & puzzle") == std::string::npos) return false;
            if (!refusal.empty()) CHILD_EXPECT(added.find(": " + refusal) != std::string::npos);
            if (s_waited_us >= STALL_US) child_fail("the GUI thread waited " + std::to_string(s_waited_us) + " us");
            return true;
          },
          20000};
}

TEST(HandOver, NoKeyWaitsLongForTheExclusionWhateverTheWorkerHoldsItFor) {
  std::string home = make_puzzle_home("hand_over_waits", NOTHING_TO_ELIMINATE);
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (ScriptStep& step : start_solve()) add(std::move(step));
  add(copy_key("Ctrl-C during the solve"));
  add(copy_handled("refused at once", "a search is running (Stop ends it)"));
  for (ScriptStep& step : stop_solve()) add(std::move(step));
  add(copy_key("Ctrl-O and Ctrl-C: a load", [] { press('O', wxMOD_CONTROL); }));
  add(copy_handled("the copy during the load", ""));
  add({"the load ends", grid_settled, 20000});
  add(close_program());
  RunReport run = run_program(home, script, 180000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

// The worker hands each picture over to the GUI thread and waits for it with the exclusion
// released, so the windows may write meanwhile. A path asked to be analysed again then is
// analysed at the next picture, not taken as drawn with the picture that was being handed over.
TEST(HandOver, AnAnalysisAskedForWhileAPictureIsHandedOverIsCarriedOut) {
  std::string home = make_fixture_home("hand_over_picture");
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (ScriptStep& step : steps_to_a_logic(&s_truth)) add(std::move(step));
  add(do_step("a picture; while it is handed over, the path asked to be analysed again", [] {
    g_dirty = 1;   // as the panel asks for a picture when the pointer crosses it
    // The GUI thread stays here, so the hand-over goes on waiting for it.
    for (wxLongLong start = wxGetLocalTimeMillis();
         gui_waits_pending() == 0 && wxGetLocalTimeMillis() - start < scaled_ms(10000);)
      wxMilliSleep(1);
    CHILD_EXPECT(gui_waits_pending() > 0);
    analyse_again();
  }));
  add({"the path analysed again", [] {
         return under_engine([] { return grid_settled() && (g_paths[g_cur_path].flags & PATH_EVALUATED) != 0; });
       },
       15000});
  add(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
