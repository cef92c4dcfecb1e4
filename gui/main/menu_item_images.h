// Menu items that carry a picture of their own.
#pragma once
#include <wx/menu.h>

// GTK 3 hides the image of a menu item unless the desktop's setting for menu images is on, and it
// is off by default: an item the program gives a bitmap would show a bare label (five identical
// "Mark Cell" lines, a colour swatch with no colour). The item, already appended to its menu,
// shows its bitmap whatever that setting says. Items without a bitmap, and items whose toolkit
// widget is no image item, are left as they are.
void always_show_bitmap(wxMenuItem* item);
