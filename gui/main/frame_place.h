// The place of a top-level window as the settings store it and start-up restores it: the screen
// position of its outer frame, the window manager's border and title bar included (a window is
// created at such a position).
#pragma once
#include <wx/toplevel.h>

// The window's outer frame position, to be stored. The toolkit's answer, except when that is the
// origin of the window's own area below the window manager's title bar (as the toolkit may
// answer before it knows the frame's extents): then the origin of the frame around it, as the X
// server has it. A minimised window has no place to store: false.
bool frame_place_to_store(wxTopLevelWindow* window, wxPoint* place);
