// The windows on an 800 x 600 screen under a window manager: the main window at the 360 grid,
// the solver window with and without its tree panel (also made as small as it allows), the
// explorer, the library viewer, the navigator and the choice dialog lie within the screen's work
// area with every control inside their client area, their labels whole; the solver window's
// controls below its smallest size are reached by scrolling and answer a real click. The solver
// window, driven by real clicks in both modes with its tree panel opened and closed, shows every
// control, or scrolls to it with a scroll bar that takes room of its own, and keeps one width
// for each mode.
#include <gtest/gtest.h>

#include <wx/display.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "gui/tools/choice_dialog.h"
#include "gui/tools/explorer_window.h"
#include "gui/tools/search_navigator.h"
#include "gui/main/toolbar.h"
#include "gui/tools/solver_window.h"
#include "explorer_fixture.h"
#include "grid_events.h"
#include "menu_on_screen.h"
#include "program_run.h"
#include "small_screen.h"
#include "window_frames.h"

namespace {

constexpr int PLACED_MS = 300;   // time the window manager is given to place a shown window
constexpr int GRID_360 = 78;     // "Grid is 360 pixels"

std::string rect_text(const wxRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

wxRect work_area() { return wxDisplay(0u).GetClientArea(); }

// A label, box or button smaller than its text needs is cut (an empty label has nothing to cut).
bool cut(wxWindow* w) {
  if (w->GetLabel().empty()) return false;
  if (!dynamic_cast<wxStaticText*>(w) && !dynamic_cast<wxCheckBox*>(w) && !dynamic_cast<wxRadioButton*>(w) &&
      !dynamic_cast<wxButton*>(w))
    return false;
  wxSize size = w->GetSize(), best = w->GetBestSize();
  return size.x < best.x || size.y < best.y;
}

// The area a window's children can be seen in, in screen pixels: a scrolled window's whole
// scrolled area.
wxRect children_area(wxWindow* w) {
  if (auto* scrolled = dynamic_cast<wxScrollHelper*>(w))
    return wxRect(w->ClientToScreen(scrolled->CalcScrolledPosition(wxPoint(0, 0))), w->GetVirtualSize());
  return w->GetScreenRect();
}

// Every shown control below parent lies inside area (in screen pixels), or inside the area its
// scrolled window scrolls to, and is whole.
void expect_controls_inside(const std::string& name, wxWindow* parent, const wxRect& area) {
  for (wxWindow* child : parent->GetChildren()) {
    if (!child->IsShown() || child->IsTopLevel()) continue;
    std::string what = name + ": control \"" + child->GetLabel().ToStdString() + "\"";
    if (!area.Contains(child->GetScreenRect()))
      child_fail(what + " at " + rect_text(child->GetScreenRect()) + " outside " + rect_text(area));
    if (cut(child)) child_fail(what + " cut");
    expect_controls_inside(name, child, dynamic_cast<wxScrollHelper*>(child) ? children_area(child) : area);
  }
}

wxRect client_on_screen(wxWindow* w) { return wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize()); }

// The window's outer frame inside the work area, its controls inside it (a frame's status bar
// lies outside its client area).
void expect_fits(const std::string& name, wxTopLevelWindow* w) {
  wxRect outer = w->GetRect();
  child_note(name, rect_text(outer));
  if (!work_area().Contains(outer)) child_fail(name + " at " + rect_text(outer) + " beyond " + rect_text(work_area()));
  expect_controls_inside(name, w, w->GetScreenRect());
}

ScriptStep shown(const std::string& name, std::function<wxTopLevelWindow*()> window, std::function<bool()> ready) {
  return held_for(name + " shown",
                  [window, ready] {
                    wxTopLevelWindow* w = window();
                    return w && w->IsShownOnScreen() && ready() && program_idle();
                  },
                  PLACED_MS, 15000);
}

ScriptStep fits(const std::string& name, std::function<wxTopLevelWindow*()> window) {
  return do_step(name + " fits", [name, window] { expect_fits(name, window()); });
}

D_POP* solver() { return g_solver_window; }

void expect_solver_fits(const std::string& name) {
  expect_fits(name, g_solver_window);
  wxSize body = g_solver_window->m_body->GetSize(), scrolled = g_solver_window->m_scroller->GetVirtualSize();
  CHILD_EXPECT(scrolled.x >= body.x && scrolled.y >= body.y);
}

// The window set to its smallest size and the size taken.
ScriptStep solver_at_size(const wxSize& size) {
  return held_for("the solver window at " + std::to_string(size.x) + "x" + std::to_string(size.y),
                  [size] {
                    if (g_solver_window->GetSize() != size) g_solver_window->SetSize(size);
                    return g_solver_window->GetSize() == size && program_idle();
                  },
                  PLACED_MS, 15000);
}

// The window's scrolled window scrolled to its end, the exit button in sight, then a real click on
// the button closes the window.
void add_scrolled_exit(std::vector<ScriptStep>& steps, const std::string& name, std::function<wxWindow*()> button,
                       std::function<bool()> closed) {
  steps.push_back(held_for(name + " scrolled to its end",
                           [button] {
                             wxWindow* b = button();
                             wxWindow* s = b->GetParent();
                             while (!dynamic_cast<wxScrolledWindow*>(s)) s = s->GetParent();
                             static_cast<wxScrolledWindow*>(s)->Scroll(s->GetVirtualSize().x, s->GetVirtualSize().y);
                             wxRect r = b->GetScreenRect();
                             return client_on_screen(s).Contains(r) && work_area().Contains(r);
                           },
                           PLACED_MS));
  steps.push_back(do_step("click " + name + "'s exit", [button] {
    wxGetTopLevelParent(button())->Raise();
    click_screen_at(middle_of(button()->GetScreenRect()));
  }));
  steps.push_back({name + " closed by the click", [closed] { return closed() && program_idle(); }, 15000});
}

void add_solver_steps(std::vector<ScriptStep>& steps, bool panel) {
  std::string name = panel ? "solver window with the tree panel" : "solver window";
  int width = panel ? SOLVER_WIDTH_PANEL : SOLVER_WIDTH_PLAIN;
  steps.push_back(do_step("open the " + name, [panel] {
    g_options.solver_options = panel ? 0x2001 : 0x1;   // automatic mode, the panel shown or not
    g_options.solver_x = 300;                           // its stored place puts it past the screen's edge
    g_options.solver_y = 200;
    open_solver_window(g_main_frame);
  }));
  steps.push_back(shown(name, solver, [] { return g_solver_built != 0; }));
  steps.push_back(do_step(name + " fits as opened", [name] { expect_solver_fits(name); }));
  steps.push_back(do_step(name + ": manual mode", [] {
    g_solver_window->m_auto->SetValue(false);
    wxCommandEvent box(wxEVT_CHECKBOX, ID_AUTO);
    g_solver_window->ProcessWindowEvent(box);
  }));
  steps.push_back(do_step(name + " fits in manual mode", [name] { expect_solver_fits(name + " manual"); }));
  steps.push_back(do_step(name + ": its smallest size is its Windows size", [width] {
    wxSize min = g_solver_window->GetMinSize();
    CHILD_EXPECT(min.x <= width && min.y <= SOLVER_MIN_HEIGHT);
  }));
  steps.push_back(solver_at_size(wxSize(width, SOLVER_MIN_HEIGHT)));
  steps.push_back(do_step(name + " fits at its smallest size", [name] { expect_solver_fits(name + " smallest"); }));
  add_scrolled_exit(steps, name, [] { return g_solver_window->m_exit; }, [] { return g_solver_window == nullptr; });
}

}  // namespace

TEST(WindowManagerSmallScreen, EveryWindowFitsAn800x600Screen) {
  SmallScreen screen(800, 600);
  ASSERT_TRUE(screen.ready()) << screen.failure();
  std::string home = make_fixture_home("wm_small_screen");
  Script script;
  auto& steps = script.steps;
  steps = {{"settle", grid_settled, 30000},
           do_step("the 360 grid", [] { choose_menu_item(GRID_360); }),
           shown("the main window", [] { return (wxTopLevelWindow*)g_main_frame; }, [] { return true; }),
           fits("main window", [] { return (wxTopLevelWindow*)g_main_frame; })};
  add_solver_steps(steps, false);
  add_solver_steps(steps, true);
  for (int id : {165, 71}) {
    std::string name = id == 71 ? "library viewer" : "explorer";
    steps.push_back(do_step("open the " + name, [id] { open_explorer_kept_from_drawing(id); }));
    steps.push_back(shown(name, [] { return (wxTopLevelWindow*)g_explorer_window; }, [] { return g_explorer_ready != 0; }));
    steps.push_back(fits(name, [] { return (wxTopLevelWindow*)g_explorer_window; }));
    steps.push_back(do_step("close the " + name, [] { g_explorer_window->Close(true); }));
    steps.push_back({name + " closed", [] { return g_explorer_mode == 0 && program_idle(); }, 15000});
  }
  steps.push_back(do_step("open the navigator", [] { open_dialog_box(); }));
  steps.push_back(shown("navigator", [] { return (wxTopLevelWindow*)g_navigator_window; }, [] { return true; }));
  steps.push_back(fits("navigator", [] { return (wxTopLevelWindow*)g_navigator_window; }));
  add_scrolled_exit(steps, "navigator", [] { return g_navigator_window->FindWindow(ID_NAV_EXIT); },
                    [] { return g_navigator_window == nullptr; });
  static D_POP8* choice = nullptr;
  steps.push_back(do_step("show a choice dialog", [] {
    choice = new D_POP8(g_main_frame, wxID_ANY, "");
    choice->Show();
  }));
  steps.push_back(shown("choice dialog", [] { return (wxTopLevelWindow*)choice; }, [] { return true; }));
  steps.push_back(fits("choice dialog", [] { return (wxTopLevelWindow*)choice; }));
  steps.push_back(do_step("close the choice dialog", [] { choice->Destroy(); }));
  steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  print_notes(run, "");
}

namespace {

constexpr int ROW_SOLVER = 12;   // the toolbar's solver button

// Where a shown control of the solver window's body must be seen: a label's text, any other
// control whole.
wxRect seen_part(wxWindow* control) {
  if (!dynamic_cast<wxStaticText*>(control)) return control->GetScreenRect();
  return wxRect(control->GetScreenPosition(), wxSize(control->GetTextExtent(control->GetLabel()).x, control->GetSize().y));
}

// The part of the screen in which the solver window shows its body: the scrolled window's client
// area, which leaves out scroll bars that take room of their own, within the work area.
wxRect body_in_sight() { return client_on_screen(g_solver_window->m_scroller).Intersect(work_area()); }

// The window's frame, as the X server has it, lies in the work area, and every shown control of
// the body is in sight; or, with scroll_bars, lies beyond an edge towards which the scrolled
// window scrolls with a bar beside its content. The window's frame width is noted under name.
void expect_solver_controls_seen(const std::string& name, bool scroll_bars) {
  D_POP* w = g_solver_window;
  wxRect frame;
  if (!outer_frame(w, &frame)) return child_fail(name + ": the window has no frame");
  child_note(name, rect_text(frame));
  if (!work_area().Contains(frame)) child_fail(name + ": the frame " + rect_text(frame) + " leaves the work area");
  wxScrolledWindow* scroller = w->m_scroller;
  wxSize client = scroller->GetClientSize(), outer = scroller->GetSize(), scrolled = scroller->GetVirtualSize();
  bool across = scrolled.x > client.x && outer.y > client.y;   // a bar below the content
  bool down = scrolled.y > client.y && outer.x > client.x;     // a bar right of it
  wxRect sight = body_in_sight(), whole = children_area(scroller);
  int right = 0;
  for (wxWindow* control : w->m_body->GetChildren()) {
    if (!control->IsShown()) continue;
    wxRect seen = seen_part(control);
    right = std::max(right, seen.GetRight());
    if (sight.Contains(seen)) continue;
    bool sideways = seen.x < sight.x || seen.GetRight() > sight.GetRight();
    bool upright = seen.y < sight.y || seen.GetBottom() > sight.GetBottom();
    if (!scroll_bars || !whole.Contains(seen) || (sideways && !across) || (upright && !down))
      child_fail(name + ": \"" + control->GetLabel().ToStdString() + "\" at " + rect_text(seen) + " out of sight of " +
                 rect_text(sight) + (scroll_bars ? ", and no scroll bar beside the content leads to it" : ""));
  }
  // A window that scrolls sideways is as wide as the work area; one grown past its width in
  // Windows pixels is as wide as its controls reach.
  if (across && frame.width < work_area().width)
    child_fail(name + ": scrolls sideways at " + std::to_string(frame.width) + " pixels wide, in a work area of " +
               std::to_string(work_area().width));
  int windows_width = solver_px(g_tree_panel ? SOLVER_WIDTH_PANEL : SOLVER_WIDTH_PLAIN);
  if (frame.width > windows_width + solver_px(8) && !across && right < sight.GetRight() - solver_px(16))
    child_fail(name + ": an empty strip of " + std::to_string(sight.GetRight() - right) + " pixels right of the controls");
}

ScriptStep solver_seen(const std::string& name, bool scroll_bars) {
  return do_step(name + ": every control seen", [name, scroll_bars] {
    expect_solver_controls_seen(name, scroll_bars);
    std::string file = name;
    std::replace_if(file.begin(), file.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
    screen_pixels(work_area()).SaveFile(MORVA_SHOT_DIR "/solver_small_screen_" + file + ".png", wxBITMAP_TYPE_PNG);
  });
}

// Shown, framed by the window manager and laid out as the panel is.
ScriptStep solver_placed(const std::string& name, bool panel) {
  return held_for(name,
                  [panel] {
                    D_POP* w = g_solver_window;
                    return w && g_solver_built && placed(w) && w->m_tree_sel[0]->IsShown() == panel && program_idle();
                  },
                  PLACED_MS, 15000);
}

ScriptStep click_solver(const std::string& name, std::function<wxWindow*()> control) {
  return do_step("click " + name, [control] {
    wxGetTopLevelParent(control())->Raise();
    click_screen_at(middle_of(control()->GetScreenRect()));
  });
}

int frame_width() {
  wxRect frame;
  return outer_frame(g_solver_window, &frame) ? frame.width : -1;
}

// Real clicks near the right end of the bar below the content until the Default tree's selector
// is in sight. Each click pages the content; the next is given only once the content has stood
// still for PLACED_MS since the last click or move, and the step ends only then: clicks given
// faster than a busy toolkit takes them would page on past the point this step saw.
ScriptStep default_selector_scrolled_into_sight(const std::string& mode) {
  struct Seen {
    int view = -1;
    wxLongLong change = 0;
  };
  auto seen = std::make_shared<Seen>();
  return {mode + ": the Default tree's selector scrolled into sight with the scroll bar",
          [seen] {
            D_POP* w = g_solver_window;
            int view = 0;
            w->m_scroller->GetViewStart(&view, nullptr);
            wxLongLong now = wxGetLocalTimeMillis();
            if (view != seen->view) {
              seen->view = view;
              seen->change = now;
              return false;
            }
            if (now - seen->change < PLACED_MS) return false;
            if (body_in_sight().Contains(w->m_tree_sel[2]->GetScreenRect())) return true;
            wxRect bar = client_on_screen(w->m_scroller);
            int bar_height = w->m_scroller->GetSize().y - bar.height;
            if (bar_height <= 0) return false;
            w->Raise();
            click_screen_at(wxPoint(bar.GetRight() - 4, bar.GetBottom() + 1 + bar_height / 2));
            seen->change = now;
            return false;
          },
          15000};
}

// A real click on the Default tree's selector, given again while the tree is not chosen a second
// after the last: a click that a busy toolkit delivers after the content moved lands beside it.
ScriptStep default_tree_chosen_by_click(const std::string& mode) {
  auto last_click = std::make_shared<wxLongLong>(0);
  return {mode + ": the Default tree chosen with a click on its selector",
          [last_click] {
            if (g_tree_sel == 2 && g_method_trees[2]->IsShown()) return true;
            wxLongLong now = wxGetLocalTimeMillis();
            if (*last_click != 0 && now - *last_click < scaled_ms(1000)) return false;
            wxWindow* selector = g_solver_window->m_tree_sel[2];
            if (!body_in_sight().Contains(selector->GetScreenRect())) return false;
            if (*last_click != 0)
              child_note("the Default tree's selector clicked again", rect_text(selector->GetScreenRect()));
            wxGetTopLevelParent(selector)->Raise();
            click_screen_at(middle_of(selector->GetScreenRect()));
            *last_click = now;
            return false;
          },
          15000};
}

// The tree panel opened and closed with real clicks on its toggle; with the panel, the third
// tree's selector, beyond the right edge, is brought into sight by real clicks on the scroll bar
// below the content and chosen. Closed again, the window is as wide as before.
void add_panel_steps(std::vector<ScriptStep>& steps, const std::string& mode) {
  static int width_before;
  steps.push_back(do_step(mode + ": the width without the panel", [] { width_before = frame_width(); }));
  steps.push_back(click_solver("the panel toggle", [] { return g_solver_window->m_toggle; }));
  steps.push_back(solver_placed(mode + " with the panel", true));
  steps.push_back(solver_seen(mode + " with the panel", true));
  steps.push_back(click_solver("User 1's selector", [] { return g_solver_window->m_tree_sel[0]; }));
  steps.push_back({mode + ": User 1's tree chosen", [] { return g_tree_sel == 0 && g_method_trees[0]->IsShown(); }});
  steps.push_back(default_selector_scrolled_into_sight(mode));
  steps.push_back(default_tree_chosen_by_click(mode));
  steps.push_back(click_solver("the panel toggle again", [] { return g_solver_window->m_toggle; }));
  steps.push_back(solver_placed(mode + " without the panel again", false));
  steps.push_back(solver_seen(mode + " without the panel again", false));
  steps.push_back(do_step(mode + ": as wide as before the panel", [mode] {
    if (frame_width() != width_before)
      child_fail(mode + ": " + std::to_string(frame_width()) + " wide after the panel, " + std::to_string(width_before) +
                 " before");
  }));
}

}  // namespace

TEST(WindowManagerSmallScreen, SolverWindowShowsEveryControlInBothModesWithThePanelOpenedAndClosed) {
  SmallScreen screen(800, 600);
  ASSERT_TRUE(screen.ready()) << screen.failure();
  std::string home = make_fixture_home("wm_small_screen_solver");
  static int manual_width;
  Script script;
  auto& steps = script.steps;
  steps = {{"settle", grid_settled, 30000},
           do_step("automatic mode, the panel hidden, a place past the screen's edge", [] {
             g_options.solver_options = 0x1;
             g_options.solver_x = 300;
             g_options.solver_y = 200;
           }),
           click_solver("the toolbar's solver button", [] { return (wxWindow*)g_toolbar_buttons[ROW_SOLVER]; }),
           solver_placed("automatic", false),
           solver_seen("automatic", false)};
  add_panel_steps(steps, "automatic");
  steps.push_back(click_solver("Auto", [] { return g_solver_window->m_auto; }));
  steps.push_back(solver_placed("manual", false));
  steps.push_back(do_step("manual mode", [] { CHILD_EXPECT(!g_solver_window->m_auto->GetValue()); }));
  steps.push_back(solver_seen("manual", false));
  add_panel_steps(steps, "manual");
  steps.push_back(do_step("the manual width", [] { manual_width = frame_width(); }));
  steps.push_back(click_solver("EXIT", [] { return g_solver_window->m_exit; }));
  steps.push_back({"the solver window closed", [] { return g_solver_window == nullptr && program_idle(); }, 15000});
  steps.push_back(click_solver("the toolbar's solver button again", [] { return (wxWindow*)g_toolbar_buttons[ROW_SOLVER]; }));
  steps.push_back(solver_placed("manual, opened again", false));
  steps.push_back(solver_seen("manual, opened again", false));
  steps.push_back(do_step("as wide as manual mode was", [] { CHILD_EXPECT_EQ(frame_width(), manual_width); }));
  steps.push_back(close_program());
  RunReport run = run_program(home, script, 120000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
  print_notes(run, "");
}
