// The menu commands that open the tool windows and dialogs: the puzzle-file dialogs, the tool
// windows, image settings, colours, help and the puzzle's URL.
#pragma once

class wxWindow;

// "Store/Retrieve Logic Diagram", load, delete, the saves and the patterns (ids 186-225, 192, 193).
void puzzle_file_command(int id);
// Solver window 68, 71, explorer 165, image directory 199, image file index 200, about 204.
void open_window_command(int id);
// Help items 3-9 and "Set Custom Grid Color" 130.
void help_or_colour_command(int id);
// The image directory: asks for one when it is missing; true when it exists afterwards.
bool ensure_image_dir(wxWindow* parent);
// Saves the frame's picture: kind 2 grid, 3 grid with border, 4 last region.
void save_frame_image(wxWindow* parent, int kind);
// Opens the current puzzle's URL in the browser.
void explorer_goto_url();
