/*
 * Finds what GTK has drawn for menus, reads those pixels back from the X server, and drives the
 * menu bar with simulated pointer input. The rectangle functions ask the toolkit for a widget's
 * place in root coordinates, the same coordinates that the pixel grab and the clicks use. The two
 * image functions work on plain wxImage data and need no display. The script steps at the end use
 * the rectangles as their only evidence of progress: an empty one means a row is not up yet, or
 * that the menu has closed again.
 */
#include "menu_on_screen.h"

#include <dlfcn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "gui/main/main_frame.h"
#include "grid_events.h"

namespace {

// Filled in by gtk_widget_get_allocation through a pointer, so it has to keep the layout of GTK's
// own rectangle: four ints in this order.
struct Allocation {
  int x, y, width, height;
};

// The widget's rectangle in root coordinates; empty while it is not mapped. The toolkit calls
// come with the toolkit's own libraries, whose headers the build does not have.
wxRect widget_on_screen(void* widget) {
  using IsMapped = int (*)(void*);
  using WidgetWindow = void* (*)(void*);
  using GetAllocation = void (*)(void*, Allocation*);
  using GetOrigin = int (*)(void*, int*, int*);
  // Each function is looked up once and kept. If one is not found its pointer is null, and the
  // check below then gives an empty rectangle instead of calling it.
  static auto mapped = (IsMapped)dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped");
  static auto widget_window = (WidgetWindow)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto allocation = (GetAllocation)dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation");
  static auto origin = (GetOrigin)dlsym(RTLD_DEFAULT, "gdk_window_get_origin");
  if (!widget || !mapped || !widget_window || !allocation || !origin || !mapped(widget)) return {};
  void* window = widget_window(widget);   // a menu item draws on its menu's window
  if (!window) return {};
  int x = 0, y = 0;
  origin(window, &x, &y);
  Allocation a{};
  allocation(widget, &a);
  // The allocation is relative to the window, so the window's root origin is added: origin (300,
  // 200) with allocation (4, 30, 180, 24) gives (304, 230, 180, 24).
  return {x + a.x, y + a.y, a.width, a.height};
}

}  // namespace

wxRect menu_item_on_screen(wxMenuItem* item) { return item ? widget_on_screen(item->GetMenuItem()) : wxRect(); }

wxRect menu_title_on_screen(wxMenu* menu) { return menu ? widget_on_screen(menu->m_owner) : wxRect(); }

int menu_title_natural_width(wxMenu* menu) {
  using PreferredWidth = void (*)(void*, int*, int*);
  static auto preferred_width = (PreferredWidth)dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width");
  int least = 0, natural = 0;
  if (preferred_width && menu && menu->m_owner) preferred_width(menu->m_owner, &least, &natural);
  return natural;
}

wxImage screen_pixels(const wxRect& area) {
  Display* display = wxGetX11Display();
  if (!display) return {};
  Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  XGetWindowAttributes(display, root, &screen);
  // XGetImage fails with an X error when asked for an area beyond the root window, so the request
  // is clipped first. The image can therefore be smaller than the area: one starting at x = -10
  // and 50 wide yields 40 columns.
  wxRect r = area.Intersect(wxRect(0, 0, screen.width, screen.height));
  if (r.IsEmpty()) return {};
  XImage* shot = XGetImage(display, root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (!shot) return {};
  wxImage image(r.width, r.height);
  unsigned char* out = image.GetData();
  // Shifts the mask down to bit 0, then scales the field to 0..255. With mask 0xF800 the shift is
  // 11 and the mask becomes 31, so a field of 16 gives 16 * 255 / 31 = 131.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, shift++;
    return (unsigned char)(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
  // Row by row, red, green, blue: the order in which wxImage stores its data, so the output
  // pointer only has to advance.
  for (int y = 0; y < r.height; y++)
    for (int x = 0; x < r.width; x++) {
      unsigned long p = XGetPixel(shot, x, y);
      *out++ = channel(p, shot->red_mask);
      *out++ = channel(p, shot->green_mask);
      *out++ = channel(p, shot->blue_mask);
    }
  XDestroyImage(shot);
  return image;
}

bool shows_picture(const wxImage& image, const wxImage& picture) {
  if (!image.IsOk() || !picture.IsOk()) return false;
  int w = picture.GetWidth(), h = picture.GetHeight(), iw = image.GetWidth(), ih = image.GetHeight();
  const unsigned char* pixels = picture.GetData();
  // The opaque pixels, as offsets into the picture's data.
  std::vector<int> opaque;
  for (int i = 0; i < w * h; i++) {
    const unsigned char* p = pixels + 3 * i;
    bool masked = picture.HasMask() && p[0] == picture.GetMaskRed() && p[1] == picture.GetMaskGreen() &&
                  p[2] == picture.GetMaskBlue();
    if (!masked && (!picture.HasAlpha() || picture.GetAlpha()[i] == 255)) opaque.push_back(i);
  }
  if (opaque.empty()) return false;   // nothing to see
  const unsigned char* screen = image.GetData();
  // Tries every offset at which the picture fits entirely; a picture larger than the image gets no
  // offset and is not found.
  for (int oy = 0; oy + h <= ih; oy++)
    for (int ox = 0; ox + w <= iw; ox++) {
      bool same = true;
      for (size_t k = 0; k < opaque.size() && same; k++) {
        // Turns the offset back into a position in the picture: with w = 16, offset 35 is column 3
        // of row 2.
        int x = opaque[k] % w, y = opaque[k] / w;
        same = memcmp(screen + 3 * ((oy + y) * iw + ox + x), pixels + 3 * opaque[k], 3) == 0;
      }
      if (same) return true;
    }
  return false;
}

wxColour patch_colour(const wxImage& image, int at_least) {
  if (!image.IsOk()) return wxNullColour;
  std::map<unsigned, int> counts;
  const unsigned char* p = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); i++, p += 3) counts[p[0] << 16 | p[1] << 8 | p[2]]++;
  std::vector<std::pair<int, unsigned>> by_count;
  for (const auto& [colour, n] : counts) by_count.push_back({n, colour});
  // Sorting through reverse iterators puts the largest count first; equal counts are ordered by
  // the larger colour value.
  std::sort(by_count.rbegin(), by_count.rend());
  // With counts 900, 120 and 40, the second entry passes for at_least 100 and fails for 150. An
  // image of a single colour has no second entry.
  if (by_count.size() < 2 || by_count[1].first < at_least) return wxNullColour;
  unsigned c = by_count[1].second;
  return wxColour(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
}

namespace {

constexpr int MENU_LOOK_MS = 100;  // an open menu is painted while the loop is idle: look now and then

// The rows to click after the title: each submenu's on the way down, then the item's own.
std::vector<wxMenuItem*> rows_to(wxMenuItem* item) {
  // Holders are inserted in front while climbing, so the outermost row ends up first and the item
  // last. The top menu has no row, only a title, and ends the climb.
  std::vector<wxMenuItem*> rows = {item};
  for (wxMenu* menu = item->GetMenu(); menu->GetParent(); menu = menu->GetParent())
    for (wxMenuItem* holder : menu->GetParent()->GetMenuItems())
      if (holder->GetSubMenu() == menu) rows.insert(rows.begin(), holder);
  return rows;
}

wxMenu* top_menu_of(wxMenuItem* item) {
  wxMenu* menu = item->GetMenu();
  while (menu->GetParent()) menu = menu->GetParent();
  return menu;
}

}  // namespace

wxMenuBar* main_menu_bar() { return g_main_frame->GetMenuBar(); }

wxPoint middle_of(const wxRect& r) { return r.GetPosition() + wxPoint(r.width / 2, r.height / 2); }

std::vector<ScriptStep> choose_from_menu_bar(int id, std::function<wxMenuBar*()> bar) {
  std::string name = "menu item " + std::to_string(id);
  auto bar_item = [bar](int id) { return bar()->FindItem(id); };
  // Shared pointers, because the lambda is copied into the step and cannot modify its own
  // captures: all copies see the same time and offset.
  auto last = std::make_shared<wxLongLong>(0);
  auto stir = std::make_shared<int>(0);
  return {do_step("open the menu of " + name,
                  [id, bar_item] { click_screen_at(middle_of(menu_title_on_screen(top_menu_of(bar_item(id))))); }),
          {"click the rows down to " + name,
           [id, bar_item, last, stir] {
             if (wxGetLocalTimeMillis() - *last < MENU_LOOK_MS) return false;
             *last = wxGetLocalTimeMillis();
             std::vector<wxMenuItem*> rows = rows_to(bar_item(id));
             // Searches from the item upwards for the deepest row on screen. With three rows and
             // only the first visible, shown ends at 1 and the pointer goes to that submenu's row.
             size_t shown = rows.size();
             while (shown > 0 && menu_item_on_screen(rows[shown - 1]).IsEmpty()) shown--;
             if (shown == 0) return false;
             wxRect row = menu_item_on_screen(rows[shown - 1]);
             if (shown == rows.size()) {
               click_screen_at(middle_of(row));
               return true;
             }
             // A submenu opens under the pointer resting on its row: the pointer stirs there
             // until it does.
             *stir = 4 - *stir;
             // The offset alternates between 4 and 0, so each look really moves the pointer;
             // repeating one position would produce no motion.
             wxUIActionSimulator().MouseMove(middle_of(row) + wxPoint(*stir, 0));
             return false;
           }},
          {"the menu closed after " + name, [id, bar_item] { return menu_item_on_screen(bar_item(id)).IsEmpty(); }}};
}
