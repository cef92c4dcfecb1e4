// Routines of the picking, the cell commands, the toolbar and the clipboard commands that the
// menu commands call. Until those parts are in, command_stand_ins.cpp holds stand-in bodies:
// the least that keeps the commands harmless. Each body goes when its real routine arrives.
#pragma once

class wxWindow;

// Picking and cell commands.
void clear_selection(int flags);
void start_rubber_band();
void assume_selected_candidates(int op);   // 1 true, -1 false, 0 none, 9 remove all
// Toolbar.
void update_mode_buttons();
void set_toolbar_button_enabled(int id, bool on);   // by command id; redrawn
// Clipboard commands.
void copy_grid_to_clipboard(int kind);
void copy_logic_to_clipboard(int kind);
int paste_from_clipboard(int flags);   // non-zero when text was put in the paste buffer
