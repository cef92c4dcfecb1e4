#include "gui/main/frame_place.h"

#include <dlfcn.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <algorithm>

unsigned long x_window_of(wxWindow* window) {
  using WidgetWindow = void* (*)(void*);
  using WindowXid = unsigned long (*)(void*);
  static auto widget_window = (WidgetWindow)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto window_xid = (WindowXid)dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid");
  if (!widget_window || !window_xid || !window || !window->GetHandle()) return 0;
  void* gdk_window = widget_window(window->GetHandle());
  return gdk_window ? window_xid(gdk_window) : 0;
}

int natural_width_of(wxWindow* window) {
  using PreferredWidth = void (*)(void*, int*, int*);
  static auto preferred_width = (PreferredWidth)dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width");
  if (!preferred_width || !window || !window->GetHandle()) return 0;
  int least = 0, natural = 0;
  preferred_width(window->GetHandle(), &least, &natural);
  return std::max(least, natural);
}

int allocated_width_of(wxWindow* window) {
  using AllocatedWidth = int (*)(void*);
  static auto allocated_width = (AllocatedWidth)dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width");
  if (!allocated_width || !window || !window->GetHandle()) return 0;
  return allocated_width(window->GetHandle());
}

namespace {

// The window manager's frame around the window w: its ancestor that is a child of the root (w
// itself while nothing frames it); 0 when the X server cannot tell.
Window frame_around(Display* display, Window w) {
  Window top = w;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return top;
    top = parent;
  }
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
  Window top = frame_around(display, w);
  if (!top || !XGetWindowAttributes(display, top, &attributes)) return false;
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

void centre_on_parent(wxTopLevelWindow* window) {
  wxWindow* above = window->GetParent() ? wxGetTopLevelParent(window->GetParent()) : nullptr;
  auto* parent = wxDynamicCast(above, wxTopLevelWindow);
  wxPoint own, frame;
  if (!parent || !server_origins(parent, &own, &frame)) {
    window->CentreOnParent(wxBOTH);
    return;
  }
  // Framed as the parent is: a title bar as high, a border as wide round the rest.
  int border = own.x - frame.x, title = own.y - frame.y;
  wxSize client = window->GetClientSize();
  wxSize outer(client.x + 2 * border, client.y + title + border);
  wxRect around = parent->GetRect();
  window->Move(around.x + (around.width - outer.x) / 2, around.y + (around.height - outer.y) / 2);
}

void ask_frame_size(wxTopLevelWindow* window, const wxSize& size) {
  Display* display = wxGetX11Display();
  Window w = display ? x_window_of(window) : 0;
  Window top = w ? frame_around(display, w) : 0;
  XWindowAttributes own, frame;
  if (!top || !XGetWindowAttributes(display, w, &own) || !XGetWindowAttributes(display, top, &frame)) return;
  int width = own.width + size.x - frame.width, height = own.height + size.y - frame.height;
  if (width > 0 && height > 0 && (width != own.width || height != own.height))
    XResizeWindow(display, w, (unsigned)width, (unsigned)height);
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
