// The keys the main window promises work without a click on the picture panel: after a click in
// the log, a switch to the compact layout (which hides the log), and a menu command chosen with
// the mouse, the view keys reach the worker and the puzzle editor follows Return and Escape.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>

#include "files/manual_entry.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

constexpr int EDIT_MENU = 2;          // "Edit" on the menu bar
constexpr int MENU_SHOWN_MS = 300;    // time an opened menu is given before it is clicked

// One simulator for the whole run: making one moves the keyboard focus to the active frame,
// which would hide what this test looks for.
wxUIActionSimulator& user() {
  static wxUIActionSimulator input;
  return input;
}

void click_at(wxPoint p) {
  user().MouseMove(p);
  user().MouseClick();
}

// Screen position of the middle of the menu bar's title i, as GTK placed it.
wxPoint menu_title_point(int i) {
  using Children = void* (*)(void*);
  using NthData = void* (*)(void*, unsigned);
  using Translate = int (*)(void*, void*, int, int, int*, int*);
  using Allocation = void (*)(void*, int*);
  static auto children = (Children)dlsym(RTLD_DEFAULT, "gtk_container_get_children");
  static auto nth_data = (NthData)dlsym(RTLD_DEFAULT, "g_list_nth_data");
  static auto translate = (Translate)dlsym(RTLD_DEFAULT, "gtk_widget_translate_coordinates");
  static auto allocation = (Allocation)dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation");
  wxMenuBar* bar = g_main_frame->GetMenuBar();
  if (!children || !nth_data || !translate || !allocation) {
    child_fail("no GTK menu bar to look at");
    return wxPoint();
  }
  void* title = nth_data(children(bar->GetHandle()), (unsigned)i);
  int x = 0, y = 0, rect[4] = {};   // x, y, width, height
  translate(title, bar->GetHandle(), 0, 0, &x, &y);
  allocation(title, rect);
  return bar->GetScreenPosition() + wxPoint(x + rect[2] / 2, y + rect[3] / 2);
}

ScriptStep pause_ms(const std::string& name, int ms) { return held_for(name, [] { return true; }, ms); }

// The menu bar at rest: a layout chooses its titles once the toolkit has laid the bar out, so
// the titles may still move after the layout's own steps are done.
ScriptStep menu_bar_at_rest(const std::string& name, std::function<bool()> also) {
  auto last = std::make_shared<wxPoint>();
  return held_for(name,
                  [also, last] {
                    wxPoint now = menu_title_point(EDIT_MENU);
                    bool same = now == *last;
                    *last = now;
                    return same && also();
                  },
                  300);
}

// "Edit" and then its first item, "Quick Edit Current Puzzle", clicked with the mouse.
std::vector<ScriptStep> quick_edit_by_mouse() {
  return {
      menu_bar_at_rest("the menu bar at rest", [] { return true; }),
      do_step("click Edit", [] { click_at(menu_title_point(EDIT_MENU)); }),
      {"the menu opened", [] { return g_menu_open == 1; }, 3000},
      pause_ms("the menu shown", MENU_SHOWN_MS),
      do_step("click Quick Edit Current Puzzle", [] { click_at(menu_title_point(EDIT_MENU) + wxPoint(0, 30)); }),
      {"the editor runs", [] { return under_engine([] { return g_entry_mode == 1; }) && g_menu_open == 0; }, 5000},
      pause_ms("the editor drawn", 200),
  };
}

void append(std::vector<ScriptStep>& to, const std::vector<ScriptStep>& steps) {
  to.insert(to.end(), steps.begin(), steps.end());
}

}  // namespace

TEST(KeyboardFocus, ViewAndEditorKeysWorkWithoutAClickOnThePanel) {
  std::string home = make_fixture_home("keys_focus");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("a click in the log", [] { click_at(g_log_window->GetScreenRect().GetPosition() + wxPoint(40, 40)); }),
      pause_ms("the click taken", 200),
      do_step("the maximise box",
              [] {
                wxMaximizeEvent maximise(g_main_frame->GetId());
                maximise.SetEventObject(g_main_frame);
                g_main_frame->ProcessWindowEvent(maximise);
              }),
      // The switch may wait for the worker's next poll.
      menu_bar_at_rest("the compact layout shown, the log hidden", [] { return !g_log_window->IsShown(); }),
  };
  append(script.steps, steps_up_moves_the_view("in the compact layout"));
  append(script.steps, quick_edit_by_mouse());
  script.steps.push_back(do_step("Return", [] { user().Char(WXK_RETURN); }));
  script.steps.push_back({"Return saved and ended the editor", [] { return under_engine([] { return g_entry_mode == 0; }); }, 3000});
  script.steps.push_back({"settle after the editor", grid_settled, 15000});
  append(script.steps, steps_up_moves_the_view("after the editor"));
  append(script.steps, quick_edit_by_mouse());
  script.steps.push_back(do_step("Escape", [] { user().Char(WXK_ESCAPE); }));
  script.steps.push_back({"Escape ended the editor", [] { return under_engine([] { return g_entry_mode == 0; }); }, 3000});
  script.steps.push_back({"settle after the second editor", grid_settled, 15000});
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
