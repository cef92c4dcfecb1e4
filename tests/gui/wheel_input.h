// Real pointer input for the GUI tests that wxUIActionSimulator cannot give, through the XTest
// extension that the simulator uses for its buttons. The simulator has no wheel, so the X server's
// wheel buttons (4 up, 5 down) are pressed and released; GTK turns them into scroll events for the
// window under the pointer. And the simulator yields to the program between the clicks of its
// double click, so under load the second press can reach the server later than the double-click
// interval and GTK reports two single clicks; a person's two presses reach the server at their own
// pace whatever the program does, so here both clicks are sent to the server at once. Kept apart
// from the tests so that the X headers' macros stay out of them.
#pragma once

// notches > 0 turns the wheel up (away from the user), < 0 down; false when XTest is missing.
bool turn_wheel(int notches);
// Two clicks of the right button (X button 3) sent together; false when XTest is missing.
bool right_double_click_at_once();
