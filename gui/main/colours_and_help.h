// The colours of the main window and of the renderer, the colour commands, and help: the
// toolkit's context help for the controls and the compiled HTML help file.
#pragma once
#include <wx/wx.h>

constexpr int COLOUR_FRAME_ID = 128;    // "Set Frame Background Color" (no menu item carries it)
constexpr int COLOUR_BOARD_ID = 130;    // "Set Custom Grid Color"
constexpr int COLOUR_SHADOW_ID = 131;   // "Set Shadow Color" (no menu item carries it)
constexpr int HELP_CONTEXT_ID = 3;
constexpr int HELP_FIRST_ID = 4;        // the help file's commands are 4 to 9
constexpr int HELP_LAST_ID = 9;
constexpr int HELP_SEARCH_ID = 8;       // keyword search (no menu item carries it)

// Board colour, board shade and window colour from one colour; with apply, the windows take the
// colour and the palette is rebuilt. Runs under the engine exclusion (the worker draws with them).
void set_colour_and_redraw(const wxColour& colour, bool apply);
// g_window_colour becomes the background of the frame and its controls, which are repainted.
// Controls not made yet are skipped.
void apply_window_colours();
// The colour dialog for 128, 130 or 131; any other id does nothing. Cancel changes nothing.
void set_colour_command(int id);
// Context-help mode: the next left click in the program is taken (press and release) and shows
// the help text of the window clicked, or of its nearest parent with one, in a popup beside the
// pointer; the popup closes at the next button press or key, which is not taken. A key pressed
// before that click ends the mode and is taken.
void start_context_help();
// The help popup while it is shown, else null.
wxWindow* context_help_popup();
// The help file's commands 4 to 9; other ids do nothing.
void help_file_command(int id);
