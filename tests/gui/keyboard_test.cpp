// The keyboard in the main window, typed as real keys: every accelerator the menus show arrives as
// its menu command, F10 opens the menu bar and the menu follows Down, Return and Escape, and the
// view keys still reach the worker with the engine's key codes. Also the names of the program's
// own windows in the menu, the toolbar and the solver window.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/toolbar.h"
#include "gui/main/window_openers.h"
#include "gui/tools/solver_window.h"
#include "grid_events.h"
#include "platform/engine_lock.h"
#include "program_run.h"
#include "render/pixel_buffers.h"

namespace {

struct Accelerator {
  int id;
  int flags;   // wxACCEL_CTRL, wxACCEL_ALT, wxACCEL_SHIFT
  int key;
};

// Every accelerator the menu labels show.
const Accelerator ACCELERATORS[] = {
    {188, wxACCEL_CTRL, 'O'}, {222, wxACCEL_ALT, 'D'},  {223, wxACCEL_CTRL, 'S'},
    {218, wxACCEL_CTRL, 'A'}, {225, wxACCEL_CTRL, 'U'}, {226, wxACCEL_CTRL, 'G'},
    {5006, wxACCEL_ALT, 'X'}, {148, wxACCEL_CTRL, 'V'}, {159, wxACCEL_CTRL, 'C'},
    {85, 0, WXK_F12},         {23, 0, WXK_F4},          {234, wxACCEL_CTRL, 'Q'},
    {238, wxACCEL_CTRL, 'M'}, {241, wxACCEL_CTRL, 'Z'}, {242, wxACCEL_CTRL | wxACCEL_SHIFT, 'Z'},
};

constexpr int MENU_SHOWN_MS = 300;   // time an opened menu is given to take the keyboard

// Menu commands that reached the frame while the recorder swallows them.
std::vector<int> s_commands;
bool s_swallow = true;

void record_command(wxCommandEvent& event) {
  s_commands.push_back(event.GetId());
  if (!s_swallow) event.Skip();
}

int modifiers_of(int flags) {
  return (flags & wxACCEL_CTRL ? wxMOD_CONTROL : 0) | (flags & wxACCEL_ALT ? wxMOD_ALT : 0) |
         (flags & wxACCEL_SHIFT ? wxMOD_SHIFT : 0);
}

// A real key press on the main frame, which has the keyboard focus.
void type_key(int key, int modifiers = 0) {
  g_main_frame->Raise();
  g_main_frame->SetFocus();
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

// One simulator for the keys typed into an open menu: making a simulator moves the keyboard
// focus to the active frame, which would take the keys away from the menu.
wxUIActionSimulator& menu_keys() {
  static wxUIActionSimulator keys;
  return keys;
}

ScriptStep wait_for(const std::string& name, std::function<bool()> done) { return {name, std::move(done), 3000}; }

// An opened menu takes the keyboard only once it is shown: waits until it has been open a while.
ScriptStep menu_open_a_while(const std::string& name) {
  auto since = std::make_shared<wxLongLong>(0);
  return wait_for(name, [since] {
    if (g_menu_open != 1) return false;
    if (*since == 0) *since = wxGetLocalTimeMillis();
    return wxGetLocalTimeMillis() - *since > MENU_SHOWN_MS;
  });
}

}  // namespace

TEST(Keyboard, EveryShownAcceleratorIsRegisteredAndTypedArrivesAsItsCommand) {
  std::string home = make_fixture_home("keys_accelerators");
  Script script;
  script.steps = {{"settle", grid_settled, 15000}, do_step("record menu commands", [] {
                    g_main_frame->Bind(wxEVT_MENU, record_command);
                    for (const Accelerator& a : ACCELERATORS) {
                      set_menu_item_enabled(a.id, true);   // a disabled item takes its key but runs nothing
                      wxMenuItem* item = g_main_frame->GetMenuBar()->FindItem(a.id);
                      CHILD_EXPECT(item != nullptr);
                      std::unique_ptr<wxAcceleratorEntry> accel(item ? item->GetAccel() : nullptr);
                      CHILD_EXPECT(accel != nullptr);
                      if (!accel) continue;
                      CHILD_EXPECT_EQ(accel->GetFlags(), a.flags);
                      CHILD_EXPECT_EQ(accel->GetKeyCode(), a.key);
                    }
                  })};
  for (const Accelerator& a : ACCELERATORS) {
    std::string name = std::to_string(a.id);
    script.steps.push_back(do_step("type the accelerator of " + name, [a] {
      s_commands.clear();
      type_key(a.key, modifiers_of(a.flags));
    }));
    script.steps.push_back(wait_for("command " + name + " arrives", [a] {
      if (s_commands.empty()) return false;
      CHILD_EXPECT_EQ(s_commands.front(), a.id);
      CHILD_EXPECT_EQ(g_posted_key.load(), 0);   // an accelerator is not also a view key
      return true;
    }));
  }
  // One accelerator carried out: F12 asks the worker for singles.
  script.steps.push_back(do_step("F12 carried out", [] {
    s_swallow = false;
    s_commands.clear();
    type_key(WXK_F12);
  }));
  script.steps.push_back(wait_for("singles asked", [] { return !s_commands.empty(); }));
  script.steps.push_back({"settle after singles", grid_settled, 15000});
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 90000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Keyboard, F10OpensTheMenuBarWhichFollowsTheKeys) {
  std::string home = make_fixture_home("keys_menu");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("F10", [] {
        g_main_frame->Bind(wxEVT_MENU, record_command);
        g_main_frame->Raise();
        g_main_frame->SetFocus();
        menu_keys().Char(WXK_F10);
      }),
      menu_open_a_while("a menu opened"),
      do_step("Escape", [] { menu_keys().Char(WXK_ESCAPE); }),
      wait_for("the menu closed", [] { return g_menu_open == 0; }),
      do_step("F10 again", [] {
        s_commands.clear();
        menu_keys().Char(WXK_F10);
      }),
      menu_open_a_while("open again"),
      do_step("Down to the first item, Up round to the last",
              [] {
                menu_keys().Char(WXK_DOWN);
                menu_keys().Char(WXK_UP);
              }),
      do_step("Return", [] { menu_keys().Char(WXK_RETURN); }),
      wait_for("the last item of the first menu ran",
               [] {
                 if (s_commands.empty()) return false;
                 CHILD_EXPECT_EQ(s_commands.front(), (int)MENU_EXIT_ID);
                 CHILD_EXPECT_EQ(g_posted_key.load(), 0);
                 return g_menu_open == 0;
               }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The view keys reach the worker translated: 'M' halves the tilt scale, Up steps the shown
// permutation (the engine's code 317) and Down steps back.
TEST(Keyboard, ViewKeysReachTheWorkerWithTheEnginesCodes) {
  std::string home = make_fixture_home("keys_view");
  auto kept = std::make_shared<int>(0);
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("M", [] { type_key('M'); }),
      wait_for("the tilt scale halved", [] { return under_engine([] { return g_tilt_scale == 0.5f; }); }),
      do_step("Up with three permutations shown",
              [kept] {
                {
                  EngineLockGuard held;
                  *kept = g_show_flags2;
                  g_show_flags2 |= 0x20;
                  g_nperms_found = 3;
                  g_view_item = 0;
                }
                type_key(WXK_UP);
              }),
      wait_for("the next permutation", [] { return under_engine([] { return g_view_item == 1; }); }),
      do_step("Down", [] { type_key(WXK_DOWN); }),
      wait_for("back to the first", [] { return under_engine([] { return g_view_item == 0; }); }),
      do_step("Down again", [] { type_key(WXK_DOWN); }),
      wait_for("round to the last", [] { return under_engine([] { return g_view_item == 2; }); }),
      do_step("the permutations gone",
              [kept] {
                EngineLockGuard held;
                g_show_flags2 = *kept;
                g_nperms_found = 0;
                g_view_item = 0;
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// The program's own windows carry readable names.
TEST(Keyboard, OwnWindowsHaveReadableNames) {
  std::string home = make_fixture_home("names");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("menu and toolbar",
              [] {
                wxMenuBar* bar = g_main_frame->GetMenuBar();
                CHILD_EXPECT_EQ(bar->GetLabel(68).ToStdString(), std::string("Morva Solver"));
                CHILD_EXPECT_EQ(bar->GetLabel(71).ToStdString(), std::string("Morva Library Viewer"));
                CHILD_EXPECT_EQ(g_toolbar_buttons[12]->GetToolTipText().ToStdString(),
                                std::string("Open the Morva Solver"));
              }),
      close_program(),
  };
  RunReport run = run_program(home, script);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
