// The X display is opened once before the toolkit starts. When the toolkit cannot open it, it only
// says so in a message box that it cannot show; this check names the reason instead, so a program
// started without a reachable display ends at once with a line that says why.
#pragma once
#include <string>

// "" when the display the toolkit will use opens (or the toolkit will not use X: a Wayland session
// that does not ask for X11); else the reason, naming the display and what connecting to each of
// its sockets returned, and the server's lock file.
std::string display_open_problem();
