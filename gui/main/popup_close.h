// A close of the main window that comes while one of the program's popup menus is open. It comes
// from inside the popup's own loop, which runs on windows the close would delete; the loop would
// then never end and the program would run on with no window.
#pragma once

#include <wx/menu.h>

// When open is a popup menu on the screen: takes it off the screen, keeps the close (forced or
// not, as this one) to be given again once the popup has returned, and returns true: this close
// does nothing more. False when open is null.
bool popup_delays_close(wxMenu* open, bool forced);
// Called once PopupMenu has returned: gives again the close that the menu delayed, if any.
void give_close_delayed_by_popup();
