// The right button carries two gestures on the grid: a single click opens the context menu, a
// double click switches between the flat grid and the cube. The menu's nested loop would swallow
// the second click, so a plain right click on the grid selects at once but opens its menu only
// once the double-click interval has passed and the button is up; a right double-click within
// the interval drops the waiting menu and switches the view instead.
#pragma once

// Makes the next context-menu request of the grid wait for the double-click interval (the panel
// calls it before handing a plain right press to the picking routines).
void arm_context_menu_delay();
// Ends the arming of arm_context_menu_delay without a request (the press opened no menu).
void disarm_context_menu_delay();
// Called with the state byte instead of showing the menu: true when the request now waits.
bool defer_context_menu(int state);
// A right double-click came: the waiting menu is dropped, its selection tint ends.
void drop_waiting_context_menu();
// The right button went up: a menu whose interval has passed opens now.
void right_button_released();
// Whether a menu waits for its interval or for the button to go up.
bool context_menu_waits();
// How many times the interval's timer has fired; read from any thread.
int interval_timer_firings();
