// The main window's size under a window manager (the runner starts openbox for the suites named
// WindowManager*): a real click on the window manager's maximise box switches from the full
// layout to the compact one and a second click back, the window unmaximised each time at the
// layout's size, at the largest grid and at the smallest (whose full layout is narrower than the
// menu bar with its long titles); a drag of the frame's corner or of its right border sizes
// nothing. The sizes are read from the X server: the window manager's frame around the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "program_run.h"
#include "render/screen_layout.h"
#include "window_frames.h"

namespace {

constexpr int PLACED_MS = 300;   // time the window manager is given to place or size a window
constexpr int SETTLED_MS = 500;  // a size that holds this long stays

std::string size_text(const wxSize& s) { return std::to_string(s.x) + " x " + std::to_string(s.y); }

wxSize layout_size() { return wxSize(g_layout_width, g_layout_height); }

// The window manager's frame round the window, as the X server has it.
wxSize outer_size() {
  wxRect outer;
  return outer_frame(g_main_frame, &outer) ? outer.GetSize() : wxSize();
}

bool compact() { return (g_options.main_flags & LAYOUT_COMPACT) != 0; }

void note_sizes(const std::string& when) {
  child_note(when, "layout " + size_text(layout_size()) + ", frame " + size_text(g_main_frame->GetSize()) +
                       ", on the server " + size_text(outer_size()) +
                       (g_main_frame->IsMaximized() ? ", maximised" : ""));
}

// The window shows the layout (compact or full) unmaximised, its frame at the layout's size on
// the X server too.
bool shows_layout(bool compact_layout) {
  note_sizes("last seen");
  return compact() == compact_layout && !g_main_frame->IsMaximized() && g_main_frame->GetSize() == layout_size() &&
         outer_size() == layout_size();
}

std::vector<ScriptStep> click_maximise_box(const std::string& name, bool to_compact) {
  return {do_step(name + ": click the maximise box",
                  [] {
                    wxPoint box;
                    g_main_frame->Raise();
                    if (maximise_box_point(g_main_frame, &box)) click_screen_at(box);
                  }),
          {name + ": the layout switched", [to_compact] { return compact() == to_compact; }, 5000},
          held_for(name + ": unmaximised at the layout's size", [to_compact] { return shows_layout(to_compact); },
                   SETTLED_MS),
          do_step(name + ": sizes", [name] { note_sizes(name); })};
}

void append(std::vector<ScriptStep>& to, std::vector<ScriptStep> steps) {
  for (ScriptStep& step : steps) to.push_back(std::move(step));
}

// A drag outward by (60, 40) that starts at the point where(outer frame) gives; the window keeps
// the full layout's size.
void add_border_drag(std::vector<ScriptStep>& steps, const std::string& name, wxPoint (*where)(const wxRect&)) {
  append(steps, drag_steps(name,
                           [where](wxPoint* from) {
                             wxRect outer;
                             if (!outer_frame(g_main_frame, &outer)) return false;
                             *from = where(outer);
                             return true;
                           },
                           wxPoint(60, 40)));
  steps.push_back(do_step(name + ": released", [name] { note_sizes("right after the drag of the " + name); }));
  steps.push_back(held_for(name + ": no size changed", [] { return shows_layout(false); }, SETTLED_MS));
  steps.push_back(do_step(name + ": sizes", [name] { note_sizes("after a drag of the " + name); }));
}

}  // namespace

TEST(WindowManagerMainFrame, TheMaximiseBoxSwitchesTheLayoutAndADragSizesNothing) {
  std::string home = make_fixture_home("wm_maximise");
  Script script;
  script.steps = {{"settle", grid_settled, 15000},
                  held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000),
                  do_step("the full layout's frame", [] {
                    CHILD_EXPECT(!compact());
                    note_sizes("at the start");
                    CHILD_EXPECT(shows_layout(false));
                  })};
  append(script.steps, click_maximise_box("full to compact", true));
  append(script.steps, click_maximise_box("compact to full", false));
  // The smallest grid's full layout is narrower than the menu bar with its long titles.
  script.steps.push_back(do_step("the smallest grid", [] {
    {
      EngineLockGuard held;   // the worker draws by the layout flags
      g_options.main_flags |= LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP;
    }
    lay_out_main_window(0);
  }));
  script.steps.push_back(held_for("the smallest grid laid out", [] { return placed(g_main_frame); }, PLACED_MS));
  append(script.steps, click_maximise_box("smallest grid, full to compact", true));
  append(script.steps, click_maximise_box("smallest grid, compact to full", false));
  script.steps.push_back(do_step("the largest grid again", [] {
    {
      EngineLockGuard held;
      g_options.main_flags &= ~(LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP);
    }
    lay_out_main_window(0);
  }));
  script.steps.push_back(held_for("the largest grid laid out", [] { return shows_layout(false); }, PLACED_MS));
  add_border_drag(script.steps, "bottom right corner",
                  [](const wxRect& outer) { return outer.GetBottomRight() - wxPoint(1, 1); });
  add_border_drag(script.steps, "right border",
                  [](const wxRect& outer) { return wxPoint(outer.GetRight(), outer.y + outer.height / 2); });
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  print_notes(run, "");
  EXPECT_EQ(run.exit_code, 0);
}
