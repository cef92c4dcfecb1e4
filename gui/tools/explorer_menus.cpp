// The context menus of the explorer's trees and lists. No menu is offered yet: a right click
// goes on to the control.
#include "gui/tools/explorer_menus.h"

#include "gui/tools/explorer_window.h"

void TTree::OnRightDown(wxMouseEvent& event) { event.Skip(); }

void YList::OnRightDown(wxMouseEvent& event) { event.Skip(); }

void explorer_menu_command(D_POP5*, int) {}
