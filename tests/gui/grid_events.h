// Helpers of the GUI tests that drive the grid: mouse events on the picture panel at a
// candidate's drawn position, menu items, toolbar presses, context-menu commands and pictures
// of the screen. All run in the program's child process on the GUI thread.
#pragma once
#include <wx/wx.h>

#include <string>

// The worker is idle: a frame was shown, no job or pending command waits, nothing runs.
bool grid_settled();
// A mouse event of the type on the panel at p with the modifier bits (shift 1, alt 2, ctrl 4).
void send_mouse(wxEventType type, wxPoint p, int mods);
// Panel position of the middle of candidate c (row * 81 + column * 9 + digit) as the flat grid
// draws it.
wxPoint candidate_point(int c);
// Left button down and up on candidate c.
void click_candidate(int c, int mods);
// As a click on the menu item: its mark moves first, then the menu event arrives.
void choose_menu_item(int id);
// A press of the toolbar button of the row.
void press_toolbar_button(int row);
// The cursor on candidate c, then the context menu's command id run through the menu's own
// handler, as its popup would deliver it.
void run_context_command_at(int c, int id);
// The screen's pixels of the rectangle (clipped to the screen) into a PNG file.
void save_screen_picture(const wxRect& area, const std::string& path);
