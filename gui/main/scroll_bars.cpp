#include "gui/main/scroll_bars.h"

#include <dlfcn.h>

// The toolkit call comes with the toolkit's own libraries, whose headers the build does not have.
void keep_scroll_bars_beside_content(wxWindow* scrolled) {
  using TypeOf = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using SetOverlay = void (*)(void*, int);
  static auto scrolled_type = (TypeOf)dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type");
  static auto is_a = (IsA)dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a");
  static auto set_overlay = (SetOverlay)dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling");
  if (!scrolled_type || !is_a || !set_overlay || !scrolled || !scrolled->GetHandle()) return;
  if (is_a(scrolled->GetHandle(), scrolled_type())) set_overlay(scrolled->GetHandle(), 0);
}
