#include "typed_keys.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

// Keys are pressed through XTest alone: making a wxUIActionSimulator moves the server's keyboard
// focus to the main window, away from a dialog.
namespace {

using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

FakeKey fake_key() {
  // The extension's library comes with the toolkit; its development files need not be there.
  static FakeKey fake = [] {
    void* xtest = dlopen("libXtst.so.6", RTLD_LAZY);
    return xtest ? (FakeKey)dlsym(xtest, "XTestFakeKeyEvent") : nullptr;
  }();
  return fake;
}

void let_the_toolkit_see(Display* display, int ms) {
  XSync(display, False);
  for (wxLongLong start = wxGetLocalTimeMillis(); wxGetLocalTimeMillis() - start < ms;) {
    wxYield();
    wxMilliSleep(5);
  }
}

// A key code of the server's map without any keysym; 0 when there is none.
KeyCode spare_key_code(Display* display) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, (KeyCode)low, high - low + 1, &per);
  if (!map) return 0;
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; code--) {
    bool empty = true;
    for (int k = 0; k < per; k++) empty = empty && map[(code - low) * per + k] == NoSymbol;
    if (empty) spare = (KeyCode)code;
  }
  XFree(map);
  return spare;
}

// The key code that gives the keysym, and whether Shift must be held; a keysym the map lacks is
// given to the spare key code first.
KeyCode key_for(Display* display, KeySym sym, bool* shift) {
  *shift = false;
  KeyCode code = XKeysymToKeycode(display, sym);
  if (code) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display, code, 1, &per);
    if (syms) {
      *shift = syms[0] != sym && per > 1 && syms[1] == sym;
      XFree(syms);
    }
    return code;
  }
  static KeyCode spare = spare_key_code(display);
  if (!spare) return 0;
  KeySym both[2] = {sym, sym};
  XChangeKeyboardMapping(display, spare, 2, both, 1);
  let_the_toolkit_see(display, 200);   // the toolkit reloads its map on the server's notice
  return spare;
}

bool press(Display* display, KeySym sym) {
  FakeKey fake = fake_key();
  bool shift = false;
  KeyCode code = fake ? key_for(display, sym, &shift) : 0;
  if (!code) return false;
  KeyCode shift_code = XKeysymToKeycode(display, XK_Shift_L);
  if (shift) fake(display, shift_code, True, CurrentTime);
  fake(display, code, True, CurrentTime);
  fake(display, code, False, CurrentTime);
  if (shift) fake(display, shift_code, False, CurrentTime);
  let_the_toolkit_see(display, 20);
  return true;
}

}  // namespace

bool give_keyboard_to(wxWindow* top) {
  using WidgetWindow = void* (*)(void*);
  using WindowXid = unsigned long (*)(void*);
  static auto widget_window = (WidgetWindow)dlsym(RTLD_DEFAULT, "gtk_widget_get_window");
  static auto window_xid = (WindowXid)dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid");
  Display* display = wxGetX11Display();
  void* gdk_window = widget_window && top ? widget_window(top->GetHandle()) : nullptr;
  if (!display || !gdk_window || !window_xid) return false;
  XSetInputFocus(display, window_xid(gdk_window), RevertToParent, CurrentTime);
  let_the_toolkit_see(display, 100);
  return true;
}

bool type_text(const wxString& text) {
  Display* display = wxGetX11Display();
  if (!display) return false;
  for (wxUniChar c : text) {
    unsigned long code = c.GetValue();
    KeySym sym = code == '\n' ? XK_Return : code <= 0xFF ? code : 0x01000000 | code;   // Unicode keysyms
    if (!press(display, sym)) return false;
  }
  return true;
}
