// The windows answer while the worker holds the engine for a pass that only a stop ends (a Chaos
// pass and a solve, run again and again by the test-only repeat word): keys typed into a search
// navigator field, a click on a filter button and F10 opening a menu are each handled while the
// pass still runs, and what they changed reaches the engine once the pass has stopped.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/chaos_params.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/tools/search_navigator.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "solver/step_solver.h"

namespace {

// The pass asked for still runs: its job word stays until the pass ends, and nothing stopped it.
bool pass_runs() { return g_stop == 0 && g_job != 0; }

bool worker_holds_engine() {
  if (!engine_try_lock()) return true;
  engine_unlock();
  return false;
}

wxPoint centre_of(wxWindow* w) { return w->GetScreenPosition() + w->GetSize() / 2; }

void click(wxWindow* w) {
  wxUIActionSimulator sim;
  sim.MouseMove(centre_of(w));
  sim.MouseClick();
}

// One simulator for keys into an open menu (a new one moves the focus away from the menu).
wxUIActionSimulator& menu_keys() {
  static wxUIActionSimulator keys;
  return keys;
}

wxTextCtrl* length_field() { return g_navigator_window->m_number[ID_NAV_LENGTH - ID_NAV_TIME]; }

// A step that waits for done, then checks that the pass still runs: the event was handled while
// the worker held the engine.
ScriptStep handled(const std::string& name, std::function<bool()> done) {
  return {name, [name, done] {
            if (!done()) return false;
            if (!pass_runs()) child_fail(name + ": the pass had ended before the event was handled");
            return true;
          },
          10000};
}

struct Pass {
  std::string name;
  std::function<void()> start;
  const char* length;   // typed into the length field
  int filter;           // the filter button clicked
};

TEST(ResponsiveWindows, NavigatorFilterAndMenuAnswerWhileAPassRuns) {
  std::string home = make_puzzle_home("responsive", NOTHING_TO_ELIMINATE);
  Script script;
  auto add = [&script](ScriptStep step) { script.steps.push_back(std::move(step)); };
  add({"settle", grid_settled, 15000});
  add(do_step("open the navigator; passes repeat until a stop", [] {
    open_dialog_box();
    g_search_repeat = 1;
  }));
  add({"navigator shown", [] { return g_navigator_window && g_navigator_window->IsShownOnScreen(); }, 5000});
  const Pass passes[] = {
      {"Chaos", [] { click(g_navigator_window->FindWindow(ID_NAV_SCAN_TRACE)); }, "123", 2},
      {"solve", [] { g_job = JOB_SOLVE; }, "77", 3},
  };
  for (const Pass& pass : passes) {
    std::string name = pass.name;
    int length = std::stoi(pass.length);
    int filter = pass.filter;
    const char* text = pass.length;
    add(do_step(name + ": start", pass.start));
    add({name + ": runs", [] { return pass_runs() && worker_holds_engine(); }, 10000});
    add(do_step(name + ": focus the length field", [] {
      g_navigator_window->Raise();
      wxUIActionSimulator pointer;
      pointer.MouseMove(centre_of(length_field()));
      length_field()->SetFocus();
    }));
    add({name + ": focused", [] { return length_field()->HasFocus() && g_navigator_window->IsActive(); }, 5000});
    add(do_step(name + ": type", [text] {
      length_field()->SelectAll();
      wxUIActionSimulator keys;
      keys.Text(text);
    }));
    add(handled(name + ": typed value taken", [text, length] {
      return length_field()->GetValue() == text && g_navigator_window->m_shown[ID_NAV_LENGTH - ID_NAV_TIME] == length;
    }));
    add(do_step(name + ": the write waits for the worker", [] { CHILD_EXPECT(engine_posted_count() > 0); }));
    add(do_step(name + ": click a filter button", [filter] {
      g_main_frame->Raise();
      click(g_filter_buttons[filter]);
    }));
    add(handled(name + ": filter shown", [filter] {
      return g_filter_button == filter && g_stat_values[0]->GetLabel() == g_filter_names[filter];
    }));
    add(do_step(name + ": F10", [] {
      g_main_frame->Raise();
      g_main_frame->SetFocus();
      menu_keys().Char(WXK_F10);
    }));
    add(handled(name + ": a menu opened", [] { return g_menu_open == 1; }));
    add(do_step(name + ": Escape", [] { menu_keys().Char(WXK_ESCAPE); }));
    add(handled(name + ": the menu closed", [] { return g_menu_open == 0; }));
    add(do_step(name + ": stop", [] { request_stop(); }));
    add({name + ": stopped", grid_settled, 20000});
    add(do_step(name + ": the changes reached the engine", [length, filter] {
      EngineLockGuard held;
      CHILD_EXPECT_EQ(engine_posted_count(), 0);
      CHILD_EXPECT_EQ((int)g_chaos_params.max_len, length);
      CHILD_EXPECT_EQ(g_filter & 7, filter);
    }));
  }
  add(do_step("no more repeats", [] { g_search_repeat = 0; }));
  add(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
