// The place of a top-level window as the settings store it and start-up restores it: the screen
// position of its outer frame, the window manager's border and title bar included (a window is
// created at such a position).
#pragma once
#include <wx/toplevel.h>

// The X window of a window's toolkit window; 0 when it has none (not realised, not on X). The
// two toolkit calls come with the toolkit's own libraries, whose headers the build does not have.
unsigned long x_window_of(wxWindow* window);

// The width the toolkit would give the window's widget as it is now (its natural width), which
// it lays out wider than it is asked to; 0 when it cannot tell.
int natural_width_of(wxWindow* window);
// The width the toolkit last laid the window's widget out with (its allocation); 0 when it cannot
// tell.
int allocated_width_of(wxWindow* window);

// The window's outer frame position, to be stored. The toolkit's answer, except when that is the
// origin of the window's own area below the window manager's title bar (as the toolkit answers
// while its record of the frame's extents is wrong, see below): then the origin of the frame
// around it, as the X server has it. A minimised window has no place to store: false.
bool frame_place_to_store(wxTopLevelWindow* window, wxPoint* place);

// Centres a window that is not shown yet on its parent, framed as the parent is. wxGTK guesses
// the frame of a window it has not shown from the last frame a window of the same kind had, and
// the main window's frame has a resize handle at its bottom, which the tool windows do not have.
void centre_on_parent(wxTopLevelWindow* window);

// Asks the X server to give the window's frame, the window manager's border and title bar
// included, the size given. The toolkit asks again for a size only when it differs from the one
// it asked last, so a size the window manager changed would stay.
void ask_frame_size(wxTopLevelWindow* window, const wxSize& size);

// wxGTK keeps one record of the window manager's frame sizes for all the windows with the same
// kind of border (the main window shares it with the explorer, the solver window, the navigator
// and the dialogs), and rewrites it whenever any of them has its _NET_FRAME_EXTENTS changed.
// Openbox sets a window's extents to zero when it stops managing it (the window is hidden or
// closed), so closing the explorer left a record of zeros behind: from the main window's next move
// or resize on, the toolkit gave the origin of its client area as its position, which the close
// stored (the next start opened it lower by the title bar) and from which the explorer was centred.
// Installed once at start-up: a top-level window that is hidden stops hearing about its extents,
// and hears about them again when it is shown.
void ignore_frame_extents_of_hidden_windows();

// The work area of the screen the window is on (the first screen's when it is on none).
wxRect work_area_of(wxWindow* window);
// Moves the window so that its outer frame lies in the work area of its screen, as far as its
// size allows (its left and top edges kept in it).
void move_into_work_area(wxTopLevelWindow* window);
