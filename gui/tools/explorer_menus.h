// The context menus of the explorer's trees and lists and the commands they send to the frame.
#pragma once

class D_POP5;
class wxMenu;

// The explorer's context menu while it is open, else null.
extern wxMenu* g_explorer_popup;

// The frame's commands of the two context menus and the "Set Browser" button (ids 17906-17928
// that the frame does not run itself).
void explorer_menu_command(D_POP5* frame, int id);
