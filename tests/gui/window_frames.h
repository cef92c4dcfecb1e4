// What a window manager puts round a top-level window, as the X server has it: the frame's
// rectangle, where the window's own area starts, and points on the frame's title bar.
#pragma once
#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

#include "program_run.h"

// The screen rectangle of what the window manager put around the window; false while the
// window is not yet framed by the window manager.
bool outer_frame(wxWindow* window, wxRect* outer);
// Where the window's own area (below the window manager's title bar) starts on the screen.
wxPoint inner_origin(wxWindow* window);
// Shown and framed by the window manager.
bool placed(wxWindow* window);
// A point on the window manager's title bar of the window, from_right pixels left of the frame's
// right end, or on the close box there when from_right is 0; false (after a failure) when the
// window has no title bar.
bool title_bar_point(wxWindow* window, int from_right, wxPoint* point);
// The middle of the maximise box, left of the close box at the title bar's right end (openbox's
// default theme: square boxes as high as the title's text, three pixels apart); false (after a
// failure) when the window has no title bar.
bool maximise_box_point(wxWindow* window, wxPoint* point);
// A real drag with the left button: pressed where from puts the pointer (nothing is pressed when
// it answers false), moved by delta in ten steps, released.
std::vector<ScriptStep> drag_steps(const std::string& name, std::function<bool(wxPoint*)> from, wxPoint delta);
