// The main window under a window manager (the runner starts openbox for the suites named
// WindowManager*; without one they pass too): in the full layouts of each grid size and in the
// compact one, the puzzle list shows each row from its left end, where the number and the "-->"
// mark stand, and no toolbar button stands over it: at the layout's size, after a real click
// on the list (which widens it in the smaller layouts), after it is put back and after a row is
// picked from the opened list by keys. The left panel's labels and numbers are whole. Leaves a picture of the window in the build directory.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "gui/main/gui_channel.h"
#include "gui/main/log_window.h"
#include "gui/main/main_frame.h"
#include "gui/main/picture_panel.h"
#include "gui/main/puzzle_list.h"
#include "gui/main/toolbar.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"
#include "render/screen_layout.h"

namespace {

bool settled() {
  return g_frames_presented > 0 && gui_waits_pending() == 0 && g_main_frame && g_main_frame->IsShown();
}

// Titles longer than the widest list, so that a list scrolled to the cursor would hide the
// row's left end.
constexpr const char* LONG_TITLES[2] = {"a title long enough to run past the right end of the widest puzzle list",
                                        "another title long enough to run past the right end of the widest list"};

// GTK's list is a combo box around an entry that scrolls its text; its scroll offset in pixels,
// and where the text starts in the list (negative when scrolled out to the left).
struct EntryView {
  int scroll = -1;
  int text_x = -1;
};

EntryView entry_view(wxComboBox* list) {
  using BinChild = void* (*)(void*);
  using ObjectGet = void (*)(void*, const char*, ...);
  using LayoutOffsets = void (*)(void*, int*, int*);
  static auto bin_child = (BinChild)dlsym(RTLD_DEFAULT, "gtk_bin_get_child");
  static auto object_get = (ObjectGet)dlsym(RTLD_DEFAULT, "g_object_get");
  static auto layout_offsets = (LayoutOffsets)dlsym(RTLD_DEFAULT, "gtk_entry_get_layout_offsets");
  EntryView view;
  void* entry = bin_child ? bin_child(list->GetHandle()) : nullptr;
  if (!entry || !object_get || !layout_offsets) {
    child_fail("the list has no GTK entry to look at");
    return view;
  }
  int y = 0;
  object_get(entry, "scroll-offset", &view.scroll, nullptr);
  layout_offsets(entry, &view.text_x, &y);
  return view;
}

std::string rect_text(const wxRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// The list's row shows from its left end and no shown toolbar button stands over the list.
void expect_list_clear(const std::string& when) {
  wxRect list = g_puzzle_combo->GetRect();
  for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
    wxWindow* b = g_toolbar_buttons[i];
    if (b && b->IsShown() && b->GetRect().Intersects(list))
      child_fail(when + ": toolbar button " + std::to_string(i) + " at " + rect_text(b->GetRect()) +
                 " covers the list at " + rect_text(list));
  }
  EntryView view = entry_view(g_puzzle_combo);
  if (view.scroll != 0 || view.text_x < 0 || view.text_x >= list.width / 2)
    child_fail(when + ": the row is scrolled by " + std::to_string(view.scroll) + ", its text starts at " +
               std::to_string(view.text_x) + " in a list " + std::to_string(list.width) + " wide");
  int row = g_puzzle_combo->GetSelection();
  wxString shown = g_puzzle_combo->GetValue();
  if (row < 0 || shown != g_puzzle_combo->GetString((unsigned)row) || !shown.StartsWith(std::to_string(row + 1) + " "))
    child_fail(when + ": the list shows \"" + shown.ToStdString() + "\" for row " + std::to_string(row));
}

void expect_whole(wxStaticText* label, const std::string& when) {
  wxSize size = label->GetSize(), text = label->GetTextExtent(label->GetLabel());
  if (size.x < text.x || size.y < text.y)
    child_fail(when + ": label \"" + label->GetLabel().ToStdString() + "\" cut");
}

// Each label whole and inside the part of the panel the frame shows.
void expect_panel_whole(const std::string& when) {
  wxSize shown = g_main_frame->GetClientSize();
  auto inside = [&](wxWindow* w) {
    wxRect r = w->GetRect();
    r.Offset(g_main_panel->GetPosition());
    if (r.GetRight() >= shown.x || r.GetBottom() >= shown.y)
      child_fail(when + ": " + w->GetName().ToStdString() + " at " + rect_text(r) + " runs out of the window");
  };
  for (int i = 0; i < STATS_ROWS; i++) {
    expect_whole(g_stat_names[i], when);
    expect_whole(g_stat_values[i], when);
    inside(g_stat_values[i]);
  }
  expect_whole(g_slider_label, when);
  expect_whole(g_log_label, when);
  inside(g_log_window);
}

void set_layout(u16 flags) {
  {
    EngineLockGuard held;   // the worker draws by the layout flags
    g_options.main_flags = (u16)((g_options.main_flags & ~(LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP | LAYOUT_COMPACT)) | flags);
  }
  lay_out_main_window(0);
}

// A few polls for the window manager's answer to the new size to arrive.
ScriptStep pause(int polls) {
  auto left = std::make_shared<int>(polls);
  return {"pause", [left] {
            wxYield();
            return --*left <= 0;
          }};
}

// A real click on the list's text, near its right end, where GTK would put a cursor.
void click_list_text() {
  wxRect list = g_puzzle_combo->GetScreenRect();
  wxUIActionSimulator mouse;
  mouse.MouseMove(wxPoint(list.x + list.width * 2 / 3, list.y + list.height / 2));
  wxYield();
  mouse.MouseClick();
  wxYield();
}

// Opens the list with a real click on its arrow and picks the row below the current one by keys.
void pick_next_row_by_keys() {
  wxRect list = g_puzzle_combo->GetScreenRect();
  wxUIActionSimulator input;
  input.MouseMove(wxPoint(list.GetRight() - 8, list.y + list.height / 2));
  wxYield();
  input.MouseClick();
  wxYield();
  input.Char(WXK_DOWN);
  wxYield();
  input.Char(WXK_RETURN);
  wxYield();
}

// Closes the open list and moves the pointer over the panel, which puts a widened list back.
void close_list() {
  g_puzzle_combo->Dismiss();
  wxUIActionSimulator mouse;
  mouse.MouseMove(g_main_panel->GetScreenRect().GetPosition() + wxPoint(400, 300));
  wxYield();
  mouse.MouseMove(g_main_panel->GetScreenRect().GetPosition() + wxPoint(420, 320));
  wxYield();
}

struct LayoutCase {
  const char* name;
  u16 flags;
};

const LayoutCase LAYOUTS[] = {
    {"full, largest grid", 0},
    {"full, 432-pixel grid", LAYOUT_GRID_STEP},
    {"full, smallest grid", LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP},
    {"compact, largest grid", LAYOUT_COMPACT},
};

}  // namespace

TEST(WindowManagerMainFrame, PuzzleListRowsShowFromTheirLeftEndAndThePanelIsWhole) {
  std::string home = make_fixture_home("window_manager");
  Script script;
  script.steps = {{"settle", settled, 15000},
                  do_step("a long title for the current entry", [] {
                    {
                      EngineLockGuard held;
                      for (int i = 0; i < 2; i++) g_puzzle_titles[i] = LONG_TITLES[i];   // until the next read
                    }
                    fill_puzzle_list(1);
                  })};
  for (const LayoutCase& layout : LAYOUTS) {
    std::string name = layout.name;
    u16 flags = layout.flags;
    script.steps.push_back(do_step(name + ": lay out", [flags] { set_layout(flags); }));
    script.steps.push_back(pause(40));
    script.steps.push_back(do_step(name + ": at its size", [name, flags] {
      expect_list_clear(name);
      wxRect list = g_puzzle_combo->GetRect();
      CHILD_EXPECT_EQ(list.x, g_combo_x);
      CHILD_EXPECT(g_toolbar_buttons[TOOLBAR_FIRST_RIGHT_ROW]->GetRect().x > list.GetRight());
      if (!(flags & LAYOUT_COMPACT)) expect_panel_whole(name);
      if (flags == 0)
        save_screen_picture(g_main_frame->GetScreenRect(), MORVA_SHOT_DIR "/window_manager.png");
    }));
    script.steps.push_back(do_step(name + ": click", click_list_text));
    script.steps.push_back(pause(20));
    script.steps.push_back(do_step(name + ": clicked", [name] { expect_list_clear(name + ", clicked"); }));
    script.steps.push_back(do_step(name + ": close", close_list));
    script.steps.push_back(pause(20));
    script.steps.push_back(do_step(name + ": put back", [name] {
      CHILD_EXPECT_EQ(g_combo_widened, 0);
      expect_list_clear(name + ", put back");
    }));
  }
  script.steps.push_back(do_step("largest grid again", [] { set_layout(0); }));
  script.steps.push_back(pause(40));
  script.steps.push_back(do_step("pick the next row", pick_next_row_by_keys));
  script.steps.push_back({"picked", [] { return g_list_sel == 1; }, 5000});
  script.steps.push_back(pause(20));
  script.steps.push_back(do_step("the picked row", [] { expect_list_clear("picked row 2"); }));
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
