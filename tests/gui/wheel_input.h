// Real mouse-wheel input for the GUI tests. wxUIActionSimulator has no wheel, so the X server's
// wheel buttons (4 up, 5 down) are pressed and released through the XTest extension that the
// simulator uses for its buttons; GTK turns them into scroll events for the window under the
// pointer. Kept apart from the tests so that the X headers' macros stay out of them.
#pragma once

// notches > 0 turns the wheel up (away from the user), < 0 down; false when XTest is missing.
bool turn_wheel(int notches);
