#include "gui/main/popup_close.h"

#include <dlfcn.h>
#include <wx/app.h>

#include "gui/main/main_frame.h"

enum CloseAfterMenu { NO_CLOSE, CLOSE, FORCED_CLOSE };
static CloseAfterMenu s_close_after_menu;

// Takes the open popup off the screen; the toolkit's loop in PopupMenu ends with it.
static void pop_down(wxMenu* menu) {
  // The toolkit calls come with the toolkit's own libraries, whose headers the build does not have.
  using PopDown = void (*)(void*);
  static auto menu_popdown = (PopDown)dlsym(RTLD_DEFAULT, "gtk_menu_popdown");
  if (menu_popdown && menu->m_menu) menu_popdown(menu->m_menu);
}

bool popup_delays_close(wxMenu* open, bool forced) {
  if (!open) return false;
  if (forced || s_close_after_menu == NO_CLOSE) s_close_after_menu = forced ? FORCED_CLOSE : CLOSE;
  pop_down(open);
  return true;
}

void give_close_delayed_by_popup() {
  if (s_close_after_menu == NO_CLOSE) return;
  bool forced = s_close_after_menu == FORCED_CLOSE;
  s_close_after_menu = NO_CLOSE;
  // From the event loop: the caller may hold the engine exclusion, which the close's end of the
  // worker needs.
  wxTheApp->CallAfter([forced] {
    if (g_main_frame) g_main_frame->Close(forced);
  });
}
