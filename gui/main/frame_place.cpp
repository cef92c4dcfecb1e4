#include "gui/main/frame_place.h"

#include <dlfcn.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <algorithm>

namespace {

// The X window of a top-level window; 0 when it has none (not realised, not on X). The two
// toolkit calls come with the toolkit's own libraries, whose headers the build does not have.
Window x_window_of(wxTopLevelWindow* window) {
  using WidgetWindow = void* (*)(void*);
  using WindowXid = unsigned long (*)(void*);
  static auto widget_window = (WidgetWindow)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto window_xid = (WindowXid)dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid");
  if (!widget_window || !window_xid || !window->GetHandle()) return 0;
  void* gdk_window = widget_window(window->GetHandle());
  return gdk_window ? (Window)window_xid(gdk_window) : 0;
}

// Where the window's own area starts on the screen, and where the window manager's frame around
// it starts (the same point while nothing frames it); false when the X server cannot tell (not
// on X, not shown).
bool server_origins(wxTopLevelWindow* window, wxPoint* own, wxPoint* frame) {
  Display* display = wxGetX11Display();
  Window w = display ? x_window_of(window) : 0;
  if (!w) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable) return false;
  Window root = attributes.root, child = 0;
  if (!XTranslateCoordinates(display, w, root, 0, 0, &own->x, &own->y, &child)) return false;
  // The frame is the window's ancestor that is a child of the root.
  Window top = w;
  for (;;) {
    Window parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  if (!XGetWindowAttributes(display, top, &attributes)) return false;
  *frame = wxPoint(attributes.x, attributes.y);
  return true;
}

}  // namespace

bool frame_place_to_store(wxTopLevelWindow* window, wxPoint* place) {
  if (window->IsIconized()) return false;
  *place = window->GetPosition();
  wxPoint own, frame;
  if (server_origins(window, &own, &frame) && *place == own) *place = frame;
  return true;
}

namespace {

// GDK's GDK_PROPERTY_CHANGE_MASK: the toolkit window hears of changes of its X properties.
constexpr int PROPERTY_CHANGE_MASK = 1 << 16;

// Lets the top-level window's toolkit window hear of its property changes, or not.
void hear_property_changes(wxTopLevelWindow* window, bool hear) {
  using WidgetWindow = void* (*)(void*);
  using GetEvents = int (*)(void*);
  using SetEvents = void (*)(void*, int);
  static auto widget_window = (WidgetWindow)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto get_events = (GetEvents)dlsym(RTLD_DEFAULT, "gdk_window_get_events");
  static auto set_events = (SetEvents)dlsym(RTLD_DEFAULT, "gdk_window_set_events");
  if (!widget_window || !get_events || !set_events || !window->GetHandle()) return;
  void* gdk_window = widget_window(window->GetHandle());
  if (!gdk_window) return;   // not realised yet: nothing was heard, nothing to stop
  int events = get_events(gdk_window);
  int wanted = hear ? events | PROPERTY_CHANGE_MASK : events & ~PROPERTY_CHANGE_MASK;
  if (wanted != events) set_events(gdk_window, wanted);
}

// The toolkit sends a top-level window's show event right after it asks the X server to show or
// hide it, before the window manager can answer with new extents.
class HiddenWindowExtentsFilter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_SHOW) return Event_Skip;
    auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
    if (window) hear_property_changes(window, static_cast<wxShowEvent&>(event).IsShown());
    return Event_Skip;
  }
};

}  // namespace

void ignore_frame_extents_of_hidden_windows() {
  static HiddenWindowExtentsFilter* filter;
  if (filter) return;
  filter = new HiddenWindowExtentsFilter;   // lives as long as the program
  wxEvtHandler::AddFilter(filter);
}

wxRect work_area_of(wxWindow* window) {
  int display = wxDisplay::GetFromWindow(window);
  return wxDisplay(display == wxNOT_FOUND ? 0u : (unsigned)display).GetClientArea();
}

void move_into_work_area(wxTopLevelWindow* window) {
  wxRect area = work_area_of(window), outer = window->GetRect();
  int x = std::max(area.x, std::min(outer.x, area.GetRight() + 1 - outer.width));
  int y = std::max(area.y, std::min(outer.y, area.GetBottom() + 1 - outer.height));
  if (x != outer.x || y != outer.y) window->Move(x, y);
}
