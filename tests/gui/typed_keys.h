// Real typing for the GUI tests, any character included, through the XTest extension. A
// character the X server's keyboard map lacks (it has the US keys) is typed as a keyboard with
// that key sends it: a spare key code of the map gets the character's keysym and is pressed.
// Kept apart from the tests so that the X headers' macros stay out of them.
#pragma once
#include <wx/string.h>

class wxWindow;

// Gives the server's keyboard focus to a top-level window, as a click on it would (without a
// window manager a new dialog does not get it); false when the window has no X window.
bool give_keyboard_to(wxWindow* top);
// Types the text into the window that has the keyboard focus, '\n' as Return; false when a key
// could not be pressed.
bool type_text(const wxString& text);
