// The Chaos search's set listing as a user runs it: the navigator's Solve button starts it (the
// worker lists under the engine exclusion, as the engine loop runs every job), real wheel turns
// over the grid step through the sets and a real key other than Esc leaves it waiting; a real
// click on the grid ends it, and so does Esc in a second listing. The windows answer throughout,
// which they can only while the worker waits without the exclusion; the wait is part of the
// listing's pass, so a command that changes the grid (Transpose) is refused with the log line and
// the grid stays as it was, during the listing and after it.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/chaos_params.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "gui/main/engine_access.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "gui/main/picture_panel.h"
#include "gui/tools/search_navigator.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "wheel_input.h"

namespace {

std::unique_ptr<wxUIActionSimulator> s_input;   // one simulator for the whole run
int s_frames;    // frames presented when the last input was made
int s_set;       // the set of the listing's last wait
int s_target = -1;   // an open candidate to click
int s_keys;          // keys other than Esc that reached the main frame
std::vector<int> s_states;   // the candidates' states before Transpose

std::vector<int> candidate_states() {
  EngineLockGuard held;
  return std::vector<int>(g_can_state, g_can_state + NCANDS);
}

wxUIActionSimulator& input() {
  if (!s_input) s_input = std::make_unique<wxUIActionSimulator>();
  return *s_input;
}

// The set the listing searched last, read under the exclusion as the windows read engine words.
int scan_set() {
  EngineLockGuard held;
  return g_scan_set;
}

bool listing_waits() { return g_list_pos == LIST_WAITS_FOR_WHEEL; }

// The pointer over the grid's centre, then the wheel.
ScriptStep wheel_step(const std::string& name, int notches) {
  return do_step(name, [notches] {
    s_frames = g_frames_presented;
    s_set = scan_set();
    input().MouseMove(g_main_panel->ClientToScreen(candidate_point(4 * 81 + 4 * 9 + 4)));
    wxYield();
    CHILD_EXPECT(turn_wheel(notches));
  });
}

// The listing waits again with a new picture; more: on a later set, else on this or an earlier one.
ScriptStep shown_step(const std::string& name, bool later) {
  return {name, [later] {
            if (!listing_waits() || g_frames_presented == s_frames) return false;
            int set = scan_set();
            if (later) CHILD_EXPECT(set > s_set);
            else CHILD_EXPECT(set <= s_set);
            return true;
          },
          20000};
}

// The navigator's Solve button, clicked: it starts the listing (sub-command 7).
std::vector<ScriptStep> start_listing(const std::string& name) {
  return {do_step(name + ": Solve",
                  [] {
                    wxWindow* solve = g_navigator_window->m_solve;
                    g_navigator_window->Raise();
                    input().MouseMove(solve->GetScreenPosition() + solve->GetSize() / 2);
                    wxYield();
                    input().MouseClick();
                    wxYield();
                    CHILD_EXPECT_EQ(g_navigator_window->m_solve->GetLabel().ToStdString(), std::string("Save"));
                  }),
          {name + ": the listing waits for the wheel", listing_waits, 30000}};
}

bool listing_ended() { return grid_settled() && g_list_pos == 0 && g_chaos_cmd == 1; }

void count_key(wxKeyEvent& event) {
  if (event.GetKeyCode() == 'A') s_keys++;
  event.Skip();
}

void press_key(int key) {
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key);
}

TEST(SetListing, WheelKeysAClickAndEscWhileTheWorkerWaits) {
  std::string home = make_fixture_home("set_listing");
  std::vector<ScriptStep> steps = {
      {"settle", grid_settled, 15000},
      do_step("a set listing over the first rows' sets, its searches bounded by time alone; the navigator",
              [] {
                {
                  // As the navigator's boxes and fields write them.
                  EngineLockGuard held;
                  g_chaos_params.options &= ~(OPT_NODES | OPT_USE_CAND1 | OPT_LENGTH | OPT_SIZE);
                  g_chaos_params.options |= OPT_TIME;
                  g_chaos_params.start_set = 1;
                  g_chaos_params.end_set = 80;
                  for (int c = 0; c < NCANDS && s_target < 0; c++)
                    if (g_can_state[c] == CAN_OPEN) s_target = c;
                }
                CHILD_EXPECT(s_target >= 0);
                g_main_frame->Bind(wxEVT_CHAR_HOOK, count_key);
                open_dialog_box();
              }),
      {"the navigator is shown", [] { return g_navigator_window && g_navigator_window->IsShownOnScreen(); }, 5000},
  };
  auto add = [&steps](std::vector<ScriptStep> more) {
    for (ScriptStep& step : more) steps.push_back(std::move(step));
  };
  add(start_listing("first listing"));
  add({
      wheel_step("the wheel down", -1),
      shown_step("the next set is shown", true),
      do_step("a key other than Esc",
              [] {
                s_frames = g_frames_presented;
                s_set = scan_set();
                press_key('A');
              }),
      {"the key is taken and the listing still waits",
       [] {
         if (s_keys == 0 || g_posted_key != 0) return false;
         CHILD_EXPECT(listing_waits());
         CHILD_EXPECT_EQ(scan_set(), s_set);
         return true;
       },
       5000},
      do_step("Transpose while the listing waits",
              [] {
                s_states = candidate_states();
                s_set = scan_set();
                reset_window_event_longest_wait();
                choose_menu_item(ID_TRANSPOSE);
                // The GUI thread never stalls: its waits for the exclusion, counted in its own naps.
                CHILD_EXPECT(window_event_longest_wait_us() < 100000);
              }),
      {"Transpose is refused and the listing still waits",
       [] {
         std::string log = g_log_window->GetValue().ToStdString();
         if (log.find("Transpose Grid: a set listing is running (Stop ends it)") == std::string::npos) return false;
         CHILD_EXPECT(listing_waits());
         CHILD_EXPECT_EQ(scan_set(), s_set);
         CHILD_EXPECT(candidate_states() == s_states);
         return true;
       },
       5000},
      wheel_step("the wheel up", 1),
      shown_step("the set before is shown again", false),
      do_step("a click on the grid",
              [] {
                s_frames = g_frames_presented;
                g_main_frame->Raise();
                input().MouseMove(g_main_panel->ClientToScreen(candidate_point(s_target)));
                wxYield();
                input().MouseClick();
                wxYield();
              }),
      {"the click ends the listing", listing_ended, 20000},
      held_for("the grid was not transposed after the listing either", [] { return candidate_states() == s_states; },
               500),
  });
  add(start_listing("second listing"));
  add({
      do_step("Esc", [] { press_key(WXK_ESCAPE); }),
      {"Esc ends the listing", listing_ended, 20000},
      do_step("the log tells of both listings",
              [] {
                std::string log = g_log_window->GetValue().ToStdString();
                size_t first = log.find("Set Path");
                CHILD_EXPECT(first != std::string::npos);
                CHILD_EXPECT(log.find("Set Path", first + 1) != std::string::npos);
              }),
      close_program(),
  });
  Script script;
  script.steps = std::move(steps);
  RunReport run = run_program(home, std::move(script), 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
