#include "wheel_input.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>

#include <X11/Xlib.h>

bool turn_wheel(int notches) {
  // The extension's library comes with the toolkit; its development files need not be there.
  using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
  static FakeButton fake = [] {
    void* xtest = dlopen("libXtst.so.6", RTLD_LAZY);
    return xtest ? (FakeButton)dlsym(xtest, "XTestFakeButtonEvent") : nullptr;
  }();
  Display* display = wxGetX11Display();
  if (!fake || !display) return false;
  unsigned int button = notches > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(notches); i++) {
    fake(display, button, True, CurrentTime);
    fake(display, button, False, CurrentTime);
  }
  XSync(display, False);
  wxYield();
  return true;
}
