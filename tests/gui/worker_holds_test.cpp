// Whatever the worker holds the engine exclusion for (a solve, an analysis, a set listing, a
// load, a picture), a menu command (Clear Cell Highlights) and a real key (Ctrl-C, the copy of the
// grid) each wait less than the 100 ms a window may stall for the exclusion, counted as the
// thread counts its waits (HandlerClock): a busy machine that leaves the thread unscheduled does
// not lengthen them. During a pass both are refused with the line
// naming what runs; given during a load or a picture (held by the test as long as it needs), both
// are carried out once the hold has ended.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chaos_params.h"
#include "engine/requests.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "engine_hold.h"
#include "grid_events.h"
#include "handler_clock.h"
#include "long_analysis.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "solver/step_solver.h"

namespace {

constexpr long STALL_US = 100000;   // the most a window event may wait for the exclusion, in every build
constexpr int CLEAR_HIGHLIGHTS = 234;   // "Clear Cell Highlights \tCtrl-Q"
constexpr int HOLD_MS = 1500;           // the test's own loads and pictures

const std::string COPY_DONE = "Copy PM grid & puzzle";

struct Hold {
  std::string name;
  EngineWork work;
  std::vector<ScriptStep> start;   // until the worker holds
  std::function<bool()> holds;     // the hold goes on
  std::function<void()> again;     // starts it again when it ended before the events came
  std::string refusal;             // what a refusal names; "" when the commands are carried out
  std::vector<ScriptStep> end;     // until it has ended
};

EngineHold s_hold;
std::string s_log_before;   // the log before the events
// The lines the log holds now and did not hold before, in their order: a window's line during a
// pass goes in above the pass's last progress line, so it need not be at the end.
std::string log_since() {
  std::multiset<std::string> before;
  std::istringstream was(s_log_before);
  for (std::string line; std::getline(was, line);) before.insert(line);
  std::istringstream now(g_log_window->GetValue().ToStdString());
  std::string added;
  for (std::string line; std::getline(now, line);) {
    auto old = before.find(line);
    if (old != before.end())
      before.erase(old);
    else
      added += line + "\n";
  }
  return added;
}

bool pass_runs() { return g_stop == 0 && engine_work() == WORK_PASS; }
bool listing_waits() { return g_list_pos == LIST_WAITS_FOR_WHEEL && g_stop == 0; }

Hold held_by_test(const std::string& name, EngineWork work) {
  auto start = [work] { s_hold.start(work, HOLD_MS); };
  return {name, work, {do_step(name + ": held", start)}, [] { return !s_hold.ended(); }, start, "",
          {{name + ": ended", [] { return s_hold.ended(); }, 10000}}};
}

std::vector<ScriptStep> stop_and_settle(const std::string& name) {
  return {do_step(name + ": stop",
                  [] {
                    g_search_repeat = 0;
                    request_stop();
                  }),
          {name + ": stopped", grid_settled, 30000}};
}

// The menu command and the key, given while the hold goes on, their waits for the exclusion
// counted (the whole time of their handling only noted). When the hold ended before both had come,
// it is started again and they are given again.
ScriptStep commands_during(const Hold& hold) {
  return {hold.name + ": the menu command and Ctrl-C",
          [hold] {
            if (!hold.holds()) return false;
            HandlerClock::s_timings.clear();
            s_log_before = g_log_window->GetValue().ToStdString();
            wxCommandEvent menu(wxEVT_MENU, CLEAR_HIGHLIGHTS);
            g_main_frame->ProcessWindowEvent(menu);
            g_main_frame->SetFocus();
            wxUIActionSimulator keys;
            keys.Char('C', wxMOD_CONTROL);
            for (wxLongLong start = wxGetLocalTimeMillis();
                 HandlerClock::s_timings[wxEVT_CHAR_HOOK].last_key != 'C' && wxGetLocalTimeMillis() - start < 5000;)
              wxYield();
            const HandlerClock::Timing& m = HandlerClock::s_timings[wxEVT_MENU];
            const HandlerClock::Timing& k = HandlerClock::s_timings[wxEVT_CHAR_HOOK];
            CHILD_EXPECT_EQ(k.last_key, (int)'C');
            // An event that waited long fails whatever it met: it may have waited out the hold.
            long waited = std::max(m.longest_wait_us, k.longest_wait_us);
            if (waited >= STALL_US) {
              child_fail(hold.name + ": an event waited " + std::to_string(waited) + " us for the exclusion");
              return true;
            }
            if (m.work_at_last != hold.work || k.work_at_last != hold.work) {
              if (hold.again) hold.again();
              return false;
            }
            child_note(hold.name + ": waited us", std::to_string(waited));
            child_note(hold.name + ": handled in us", std::to_string(std::max(m.longest_us, k.longest_us)));
            return true;
          },
          60000};
}

// Refused with the lines naming what runs, or carried out once the hold has ended.
ScriptStep outcome(const Hold& hold) {
  return {hold.name + ": the outcome",
          [hold] {
            std::string log = log_since();
            if (!hold.refusal.empty()) {
              CHILD_EXPECT(log.find("Clear Cell Highlights: " + hold.refusal) != std::string::npos);
              CHILD_EXPECT(log.find("Copy PM Grid and Puzzle: " + hold.refusal) != std::string::npos);
              return true;
            }
            if (hold.holds() || log.find(COPY_DONE) == std::string::npos || !grid_settled()) return false;
            for (const char* refusal : {"is running", "a picture is being drawn", "a puzzle is loading", "is ending"})
              if (log.find(refusal) != std::string::npos) child_fail(hold.name + ": refused: " + log);
            return true;
          },
          20000};
}

void run_holds(const std::string& home, const std::vector<ScriptStep>& setup, const std::vector<Hold>& holds) {
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  for (const ScriptStep& step : setup) add(step);
  add(do_step("the main frame's events timed", [] { g_main_frame->PushEventHandler(new HandlerClock); }));
  for (const Hold& hold : holds) {
    for (const ScriptStep& step : hold.start) add(step);
    add(commands_during(hold));
    add(outcome(hold));
    for (const ScriptStep& step : hold.end) add(step);
  }
  add(do_step("the clock taken off", [] { delete g_main_frame->PopEventHandler(); }));
  add(close_program());
  RunReport run = run_program(home, script, 240000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  print_notes(run, " us");
}

// A set listing on a grid whose searches find something to list, its searches bounded by time.
Hold set_listing() {
  return {"listing",
          WORK_LISTING,
          {do_step("listing: started",
                   [] {
                     {
                       // As the navigator's boxes and fields write them.
                       EngineLockGuard held;
                       g_chaos_params.options &= ~(OPT_NODES | OPT_USE_CAND1 | OPT_LENGTH | OPT_SIZE);
                       g_chaos_params.options |= OPT_TIME;
                       g_chaos_params.start_set = 1;
                       g_chaos_params.end_set = 80;
                     }
                     g_chaos_cmd = 7;   // the navigator's Solve: the set listing
                     g_job = JOB_CHAOS;
                   }),
           {"listing: waits for the wheel", listing_waits, 30000}},
          listing_waits,
          nullptr,
          "a set listing is running (Stop ends it)",
          stop_and_settle("listing")};
}

}  // namespace

TEST(WorkerHolds, AnAnalysisAListingALoadAndAPictureKeepEveryEventShort) {
  std::vector<Hold> holds = {
      {"analysis", WORK_ANALYSIS, {}, analysis_seen_running, analyse_again, "an analysis is running (Stop ends it)",
       {{"analysis: ended", grid_settled, 30000}}},
      set_listing(),
      held_by_test("load", WORK_LOAD),
      held_by_test("picture", WORK_STEP),
  };
  std::vector<ScriptStep> setup = paste_long_chain();
  setup.push_back(do_step("the path analysed again", analyse_again));
  run_holds(make_long_analysis_home("holds_analysis"), setup, holds);
}

TEST(WorkerHolds, ASolveKeepsEveryEventShort) {
  Hold solve = {"solve",
                WORK_PASS,
                {do_step("solve: started",
                         [] {
                           g_search_repeat = 1;
                           g_job = JOB_SOLVE;
                         })},
                pass_runs,
                nullptr,
                "a search is running (Stop ends it)",
                stop_and_settle("solve")};
  run_holds(make_puzzle_home("holds_solve", NOTHING_TO_ELIMINATE), {{"settle", grid_settled, 15000}}, {solve});
}
