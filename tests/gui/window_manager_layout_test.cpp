// The main window's size and place under a window manager (the runner starts openbox for the
// suites named WindowManager*): a real click on the window manager's maximise box switches from
// the full layout to the compact one and a second click back, the window unmaximised each time at
// the layout's size, at the largest grid and at the smallest (whose full layout is narrower than
// the menu bar with its long titles), the grid size chosen from the menu bar; the menu bar shows
// the titles each layout has room for at once. A drag of any border or corner of the frame sizes
// and moves nothing, a drag of its title bar moves it. The sizes and places are read from the X
// server: the window manager's frame around the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_table.h"
#include "platform/engine_lock.h"
#include "grid_events.h"
#include "menu_on_screen.h"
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

// The menu bar shows its titles all in their long form, or all in their short one: so titled,
// each laid out on the screen at its full width. Notes what it shows.
bool shows_titles(const std::string& when, bool long_titles) {
  wxMenuBar* bar = g_main_frame->GetMenuBar();
  std::string shown;
  bool as_expected = true;
  for (int j = 0; j < TOP_MENUS; j++) {
    std::string title = bar->GetMenuLabelText(j).ToStdString();
    int width = menu_title_on_screen(bar->GetMenu(j)).width, natural = menu_title_natural_width(bar->GetMenu(j));
    shown += (j ? ", " : "") + title + " " + std::to_string(width) + (width == natural ? "" : " of " + std::to_string(natural));
    as_expected = as_expected && title == MENU_TITLES[j][long_titles ? 0 : 1] && width == natural;
  }
  child_note(when + ": titles (width on the screen)", shown);
  return as_expected;
}

// The grid size bits of the option word, which the worker reads while it draws.
int grid_bits() {
  return under_engine([] { return g_options.main_flags & (LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP); });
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

// A layout change made by real input, and what the frame shows after it.
struct LayoutChange {
  const char* name;
  int grid_item;      // the Grid Size menu item chosen, or 0: a click on the maximise box
  int grid_bits;      // the option word's grid size bits the item chooses
  bool compact;       // the layout after the change
  bool long_titles;   // the menu bar's titles after it
};

constexpr int GRID_360_ITEM = 78, GRID_432_ITEM = 80;

// The program starts in the full layout at the 504 grid, whose width has room for the long
// titles; at the 360 grid the full layout's width has not, at the 432 grid it has.
const LayoutChange LAYOUT_CHANGES[] = {
    {"full to compact", 0, 0, true, false},
    {"compact to full", 0, 0, false, true},
    {"the 360 grid", GRID_360_ITEM, LAYOUT_GRID_SMALL | LAYOUT_GRID_STEP, false, false},
    {"360 grid, full to compact", 0, 0, true, false},
    {"360 grid, compact to full", 0, 0, false, false},
    {"the 432 grid", GRID_432_ITEM, LAYOUT_GRID_STEP, false, true},
    {"432 grid, full to compact", 0, 0, true, false},
    {"432 grid, compact to full", 0, 0, false, true},
};

std::vector<ScriptStep> make_change(const LayoutChange& change) {
  std::string name = change.name;
  if (!change.grid_item) return click_maximise_box(name, change.compact);
  std::vector<ScriptStep> steps = choose_from_menu_bar(change.grid_item);
  int bits = change.grid_bits;
  bool compact_layout = change.compact;
  steps.push_back({name + ": the grid size chosen", [bits] { return grid_bits() == bits; }, 5000});
  steps.push_back(held_for(name + ": laid out at the layout's size",
                           [compact_layout] { return shows_layout(compact_layout); }, SETTLED_MS));
  steps.push_back(do_step(name + ": sizes", [name] { note_sizes(name); }));
  return steps;
}

// A real drag with the left button on the window manager's frame: where it starts (on the
// frame's outer rectangle) and by how much the pointer moves; a drag of the title bar moves the
// frame by as much, one of a border or a corner (outward) neither sizes nor moves it.
struct FrameDrag {
  std::string name;
  wxPoint (*from)(const wxRect& outer);
  wxPoint delta;
  bool moves;
};

const FrameDrag BORDER_DRAGS[] = {
    {"left border", [](const wxRect& o) { return wxPoint(o.x, o.y + o.height / 2); }, {-60, 0}, false},
    {"top left corner", [](const wxRect& o) { return o.GetTopLeft(); }, {-60, -40}, false},
    {"top border", [](const wxRect& o) { return wxPoint(o.x + o.width / 3, o.y); }, {0, -40}, false},
    {"top right corner", [](const wxRect& o) { return o.GetTopRight(); }, {60, -40}, false},
    {"right border", [](const wxRect& o) { return wxPoint(o.GetRight(), o.y + o.height / 2); }, {60, 40}, false},
    {"bottom right corner", [](const wxRect& o) { return o.GetBottomRight() - wxPoint(1, 1); }, {60, 40}, false},
    {"bottom border", [](const wxRect& o) { return wxPoint(o.x + o.width / 3, o.GetBottom()); }, {0, 40}, false},
    {"bottom left corner", [](const wxRect& o) { return o.GetBottomLeft(); }, {-60, 40}, false},
};

const FrameDrag TITLE_BAR_DRAG = {
    "title bar", [](const wxRect& o) { return wxPoint(o.x + o.width / 2, (o.y + inner_origin(g_main_frame).y) / 2); },
    {40, 20}, true};

// The place of the window manager's frame, as the X server has it.
wxPoint outer_place() {
  wxRect outer;
  return outer_frame(g_main_frame, &outer) ? outer.GetPosition() : wxPoint(-1, -1);
}

std::string place_text(const wxPoint& p) { return std::to_string(p.x) + ", " + std::to_string(p.y); }

// The drag, then: the frame at the layout's size and at its place before, or moved by the drag.
void add_frame_drag(std::vector<ScriptStep>& steps, const FrameDrag& drag) {
  auto expected = std::make_shared<wxPoint>();
  wxPoint moved = drag.moves ? drag.delta : wxPoint();
  std::string name = drag.name;
  steps.push_back(do_step(name + ": the place before", [expected, moved] { *expected = outer_place() + moved; }));
  append(steps, drag_steps(name,
                           [from = drag.from](wxPoint* start) {
                             wxRect outer;
                             if (!outer_frame(g_main_frame, &outer)) return false;
                             *start = from(outer);
                             return true;
                           },
                           drag.delta));
  steps.push_back(do_step(name + ": released", [name] { note_sizes("right after the drag of the " + name); }));
  steps.push_back(held_for(name + ": the layout's size at the expected place",
                           [name, expected] {
                             child_note("place after the drag of the " + name,
                                        place_text(outer_place()) + " (expected " + place_text(*expected) + ")");
                             return shows_layout(false) && outer_place() == *expected;
                           },
                           SETTLED_MS));
}

}  // namespace

TEST(WindowManagerMainFrame, TheMaximiseBoxAndTheGridSizeSwitchTheLayoutWithTheTitlesItHasRoomFor) {
  std::string home = make_fixture_home("wm_maximise");
  Script script;
  script.steps = {{"settle", grid_settled, 15000},
                  held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000),
                  do_step("the full layout's frame", [] {
                    CHILD_EXPECT(!compact());
                    note_sizes("at the start");
                    CHILD_EXPECT(shows_layout(false));
                  }),
                  held_for("the long titles shown", [] { return shows_titles("at the start", true); }, SETTLED_MS)};
  for (const LayoutChange& change : LAYOUT_CHANGES) {
    append(script.steps, make_change(change));
    std::string name = change.name;
    bool long_titles = change.long_titles;
    script.steps.push_back(held_for(name + ": the titles shown",
                                    [name, long_titles] { return shows_titles(name, long_titles); }, SETTLED_MS));
  }
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  print_notes(run, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(WindowManagerMainFrame, ADragOfABorderOrACornerSizesAndMovesNothingADragOfTheTitleBarMoves) {
  std::string home = make_fixture_home("wm_drags");
  Script script;
  script.steps = {{"settle", grid_settled, 15000},
                  held_for("the main window placed", [] { return placed(g_main_frame); }, PLACED_MS, 15000)};
  for (const FrameDrag& drag : BORDER_DRAGS) add_frame_drag(script.steps, drag);
  // After a move the frame keeps its new place through the drags that move its left edge.
  add_frame_drag(script.steps, TITLE_BAR_DRAG);
  for (FrameDrag drag : BORDER_DRAGS)
    if (drag.delta.x < 0) {
      drag.name = "moved frame's " + drag.name;
      add_frame_drag(script.steps, drag);
    }
  script.steps.push_back(close_program());
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  print_notes(run, "");
  EXPECT_EQ(run.exit_code, 0);
}
