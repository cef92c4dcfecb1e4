// The window operations that the core calls. The program defines them on the GUI side (each runs
// on the GUI thread; the worker waits where a result is returned, releasing the engine exclusion
// for the wait); the tests define recording fakes. Nothing else crosses from the core to windows.
#pragma once

constexpr int LOG_REPLACE = 0x1000;  // the message replaces the previous one (progress lines)

// Log styles (low four bits pick the colour): 0 normal, 1 information, 2 dark green, 3 error,
// 4 warning, 5 purple. A text without "\n" continues the current line. Both threads call it.
void log_message(const char* text, int style);
// Channel 102: a flat grid picture was published; channel 104: refresh the label rows
// (value bit 1 the values, bit 2 the labels).
void gui_notify(int channel, int value);

// Questions; the worker waits for the answer.
int confirm_bad_links(int count);        // 0 OK, non-zero Cancel
void load_case_dialog(int mods);         // asks for the case number, sets g_puzzle_num
// Asked on the GUI thread by the image export before it replaces a file: true only for OK.
bool confirm_overwrite(const char* path);
// Asked on the GUI thread by the explorer's file operations before they delete, move or replace
// an item: a box with caption, message, OK and Cancel, parent the explorer. True only for OK.
bool confirm_file_operation(const char* caption, const char* message);

// Window state that the engine switches.
void layout_main_window(int first);
void enable_top_menus(int mask, int enable_bits);
void enable_puzzle_edit_items(int editing);
void enable_toolbar_buttons(int mask);
void disable_toolbar_buttons(int mask);
void reset_toolbar(int flag);
void refresh_filter_buttons(int flag);
void set_toolbar_button_image(int button, int image, int tip);
void update_type_indicator();
void enable_undo(int on);
void enable_redo(int on);
void update_panel_cursor(int busy);
void sync_menu_state(int flag);
void refresh_solver_window();
void refresh_child_windows();
void set_frame_title(const char* directory, const char* file, int number);
void leave_cover_view(int pending);
// The layout's geometry words anew, then the renderer's view geometry (after a 2D/3D switch).
void refresh_display_mode();
// The grid's context menu for the candidate under the pointer (its state byte, 0 when the
// candidates are hidden); modal, called on the GUI thread without the engine exclusion held.
// Returns 1 when the menu has been shown and closed; 0 when it opens later (a plain right click
// waits for the double-click interval), and its closing then ends the selection tint.
int popup_grid_context_menu(int state);
void solver_write_solution_list(int type, int dump);
// The solver window's progress text "Linking Step %d" for the step; -1 restores its colours.
void solver_show_linking_step(int step);
// Refills the puzzle list on the GUI thread (fill_puzzle_list of the main window; mode 9 keeps
// the known count and does nothing while the explorer is open).
void refill_puzzle_list(int mode);

// Menu item "Save Image From Last Region": enabled when the last saved region has an area.
void enable_last_region_item();

// The picture hand-over: the visible window of the frame is ready to be shown.
void present_frame_buffer();

// The worker asks the program to close (it never ends the process itself, so the settings are
// still saved on the way out).
void request_app_close();
