// Routines of the picking and the cell commands that the menu commands call. Until those parts
// are in, command_stand_ins.cpp holds stand-in bodies: the least that keeps the commands
// harmless. Each body goes when its real routine arrives.
#pragma once

class wxWindow;

// Picking and cell commands.
void clear_selection(int flags);
void start_rubber_band();
void assume_selected_candidates(int op);   // 1 true, -1 false, 0 none, 9 remove all
// Toolbar: enables the button with that command id and redraws it; no such button, nothing.
void set_toolbar_button_enabled(int id, bool on);

#include "gui/main/clipboard_commands.h"
#include "gui/main/toolbar.h"
