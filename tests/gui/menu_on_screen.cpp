#include "menu_on_screen.h"

#include <dlfcn.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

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
  return {x + a.x, y + a.y, a.width, a.height};
}

}  // namespace

wxRect menu_item_on_screen(wxMenuItem* item) { return item ? widget_on_screen(item->GetMenuItem()) : wxRect(); }

wxRect menu_title_on_screen(wxMenu* menu) { return menu ? widget_on_screen(menu->m_owner) : wxRect(); }

wxImage screen_pixels(const wxRect& area) {
  Display* display = wxGetX11Display();
  if (!display) return {};
  Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  XGetWindowAttributes(display, root, &screen);
  wxRect r = area.Intersect(wxRect(0, 0, screen.width, screen.height));
  if (r.IsEmpty()) return {};
  XImage* shot = XGetImage(display, root, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (!shot) return {};
  wxImage image(r.width, r.height);
  unsigned char* out = image.GetData();
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, shift++;
    return (unsigned char)(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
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
  for (int oy = 0; oy + h <= ih; oy++)
    for (int ox = 0; ox + w <= iw; ox++) {
      bool same = true;
      for (size_t k = 0; k < opaque.size() && same; k++) {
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
  std::sort(by_count.rbegin(), by_count.rend());
  if (by_count.size() < 2 || by_count[1].first < at_least) return wxNullColour;
  unsigned c = by_count[1].second;
  return wxColour(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
}
