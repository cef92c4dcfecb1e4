/*
 * Climbs the X window tree from a wx window to the ancestor just below the root and takes that
 * ancestor as the window manager's frame. The gap between the frame's top and the window's own
 * origin gives the title bar's height, from which the points to click are worked out with the
 * theme's measures. A drag becomes three script steps that share the start point and whether the
 * press took place.
 */
#include "window_frames.h"

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <memory>

#include <X11/Xlib.h>

#include "gui/main/frame_place.h"
#include "program_run.h"

namespace {

// Openbox's default theme: the boxes' distance from the frame's right end and from each other.
constexpr int TITLE_BOX_MARGIN = 4;   // border and padding
constexpr int TITLE_BOX_GAP = 3;
constexpr int TITLE_BOX_SHORTER = 7;  // a box is this much lower than the title bar with its top border

}  // namespace

bool outer_frame(wxWindow* window, wxRect* outer) {
  Display* display = wxGetX11Display();
  Window w = x_window_of(window);
  if (!display || !w) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window top = w;
  for (;;) {
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) return false;
    // Xlib allocates the list of children on each call; only the parent is wanted here.
    if (children) XFree(children);
    if (parent == root) break;
    top = parent;
  }
  // The climb never left the window itself: its parent is the root, so nothing frames it.
  if (top == w) return false;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // The position is relative to the parent, here the root, so it is already in screen coordinates.
  if (!XGetGeometry(display, top, &root, &x, &y, &width, &height, &border, &depth)) return false;
  *outer = wxRect(x, y, (int)width, (int)height);
  return true;
}

wxPoint inner_origin(wxWindow* window) {
  Display* display = wxGetX11Display();
  Window w = x_window_of(window), child = 0;
  int x = 0, y = 0;
  if (display && w) XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return wxPoint(x, y);
}

bool placed(wxWindow* window) {
  wxRect outer;
  return window && window->IsShownOnScreen() && outer_frame(window, &outer);
}

bool title_bar_point(wxWindow* window, int from_right, wxPoint* point) {
  wxRect outer;
  if (!outer_frame(window, &outer)) {
    child_fail("title bar: the window is not framed");
    return false;
  }
  int title = inner_origin(window).y - outer.y;   // title bar and top border
  if (title <= 4) {
    child_fail("title bar: no title bar above the window");
    return false;
  }
  *point = wxPoint(outer.GetRight() - (from_right ? from_right : title / 2 + 1), outer.y + title / 2);
  return true;
}

bool maximise_box_point(wxWindow* window, wxPoint* point) {
  wxRect outer;
  if (!outer_frame(window, &outer)) {
    child_fail("maximise box: the window is not framed");
    return false;
  }
  // With 24 pixels above the window the box is 17 high and, being square, 17 wide; its middle is
  // then 4 + 17 + 3 + 8 = 32 pixels from the frame's right end, past the close box and the gap.
  int box = inner_origin(window).y - outer.y - TITLE_BOX_SHORTER;
  if (box <= 4) {
    child_fail("maximise box: no title bar above the window");
    return false;
  }
  return title_bar_point(window, TITLE_BOX_MARGIN + box + TITLE_BOX_GAP + box / 2, point);
}

std::vector<ScriptStep> drag_steps(const std::string& name, std::function<bool(wxPoint*)> from, wxPoint delta) {
  // The steps run after this function has returned, so they hold their common state through shared
  // pointers.
  auto start = std::make_shared<wxPoint>();
  auto pressed = std::make_shared<bool>(false);
  return {do_step("press on the " + name, [from, start, pressed] {
            if (!(*pressed = from(start.get()))) return;
            wxUIActionSimulator mouse;
            mouse.MouseMove(*start);
            mouse.MouseDown();
          }),
          do_step("move the mouse by " + std::to_string(delta.x) + "," + std::to_string(delta.y),
                  [start, pressed, delta] {
                    wxUIActionSimulator mouse;
                    // Multiplying before dividing keeps the whole-number steps from becoming zero:
                    // a delta of 60 gives 6, 12 and so on, and the tenth move lands exactly on the
                    // full delta.
                    for (int i = 1; *pressed && i <= 10; i++)
                      mouse.MouseMove(*start + wxPoint(delta.x * i / 10, delta.y * i / 10));
                  }),
          do_step("release", [pressed] {
            wxUIActionSimulator mouse;
            if (*pressed) mouse.MouseUp();
          })};
}
