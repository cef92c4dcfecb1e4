// What an open menu shows on the screen: where GTK placed an item or a menu's title, the X
// server's pixels there, and whether a picture is among them; real clicks through the menu bar.
// All run in the program's child process on the GUI thread.
#pragma once
#include <wx/image.h>
#include <wx/menu.h>

#include <functional>
#include <vector>

#include "program_run.h"

// The screen rectangle of the item's row (an item of a menu bar: of its title, through
// wxMenu::m_owner); empty while the item is not shown.
wxRect menu_item_on_screen(wxMenuItem* item);
wxRect menu_title_on_screen(wxMenu* menu);
// The width the toolkit would give the title of the menu bar's menu as it reads now (0 when it
// cannot tell): a title laid out narrower shows what it read before, or is cut.
int menu_title_natural_width(wxMenu* menu);
// The screen's pixels of the rectangle as the X server has them (popup menus included), read
// from the root window; an empty image when the rectangle lies off the screen.
wxImage screen_pixels(const wxRect& area);
// Whether every opaque pixel of the picture (masked pixels and alpha below 255 are left out)
// shows unchanged at one place of the image; a picture without an opaque pixel shows nowhere.
bool shows_picture(const wxImage& image, const wxImage& picture);
// The colour that covers most pixels of the image after its most frequent one (a row's
// background); invalid when it covers fewer than at_least pixels.
wxColour patch_colour(const wxImage& image, int at_least);
// The middle of a screen rectangle, where a click lands on what it shows.
wxPoint middle_of(const wxRect& r);
// The main window's menu bar.
wxMenuBar* main_menu_bar();
// Script steps: a real click on the menu bar's title of the item's menu, then, each once GTK
// shows it, on every submenu's row on the way and on the item; done when the menu is closed again.
// The bar is looked up at each step (its window may be made anew between runs of the script).
std::vector<ScriptStep> choose_from_menu_bar(int id, std::function<wxMenuBar*()> bar = main_menu_bar);
