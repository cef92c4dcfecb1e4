#include "wheel_input.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>

#include <X11/Xlib.h>

namespace {

// Clicks of the X button, sent in one go and then carried out by the server.
bool click_button(unsigned int button, int clicks) {
  // The extension's library comes with the toolkit; its development files need not be there.
  using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
  static FakeButton fake = [] {
    void* xtest = dlopen("libXtst.so.6", RTLD_LAZY);
    return xtest ? (FakeButton)dlsym(xtest, "XTestFakeButtonEvent") : nullptr;
  }();
  Display* display = wxGetX11Display();
  if (!fake || !display) return false;
  for (int i = 0; i < clicks; i++) {
    fake(display, button, True, CurrentTime);
    fake(display, button, False, CurrentTime);
  }
  XSync(display, False);
  wxYield();
  return true;
}

}  // namespace

bool turn_wheel(int notches) { return click_button(notches > 0 ? 4 : 5, std::abs(notches)); }

bool right_double_click_at_once() { return click_button(3, 2); }
