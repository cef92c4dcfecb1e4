// Routines of the picking and the cell commands that the menu commands call, and the toolbar's
// enable switch for one button.
#pragma once

#include "render/cell_commands.h"
#include "render/picking.h"

class wxWindow;

// Toolbar: enables the button with that command id and redraws it; no such button, nothing.
void set_toolbar_button_enabled(int id, bool on);

#include "gui/main/clipboard_commands.h"
#include "gui/main/toolbar.h"
