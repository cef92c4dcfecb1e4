// The display is checked once before the toolkit starts. When the toolkit cannot open it, it only
// says so in a message box that it cannot show; this check names the reason instead, so a program
// started without a reachable display ends at once with a line that says why.
//
// The X connection the check opens stays open until the toolkit's own is set up: a server that
// resets when its last client leaves (as xinit and xvfb-run start one) would otherwise reset as the
// check closes, and drop the toolkit's connection, accepted but not yet set up.
#pragma once
#include <string>

// "" when the display the toolkit will use opens, or when the toolkit will not use X (a Wayland
// display answers before X11 in the order of GDK_BACKEND, or GDK_BACKEND names a backend this check
// does not know); else the reason, naming the display and why it does not open.
std::string display_open_problem();
// Closes the connection a successful check left open; called once the toolkit's display is open.
void close_display_check();
// What an X server answered a connection set-up sent on the connected socket fd, in words. A
// socket the server has closed already gives its error, never SIGPIPE.
std::string x_setup_answer(int fd);
