// Window operations that do nothing, so the core runs in a benchmark without windows.
#include "engine/window_ops.h"

// The text and style are dropped, but a caller's own formatting still runs and stays part of the
// benchmark's cost.
void log_message(const char*, int) {}
void gui_notify(int, int) {}
// Answers 0 at once without waiting for a user, so the caller gets the same answer on every run.
int confirm_bad_links(int) { return 0; }
void load_case_dialog(int) {}
// Like confirm_file_operation, agrees without looking at the names, so no question holds up a run.
bool confirm_overwrite(const char*) { return true; }
bool confirm_file_operation(const char*, const char*) { return true; }
void enable_last_region_item() {}
void layout_main_window(int) {}
void enable_top_menus(int, int) {}
void enable_puzzle_edit_items(int) {}
void enable_toolbar_buttons(int) {}
void disable_toolbar_buttons(int) {}
void reset_toolbar(int) {}
void refresh_filter_buttons(int) {}
void set_toolbar_button_image(int, int, int) {}
void update_type_indicator() {}
void enable_undo(int) {}
void enable_redo(int) {}
void update_panel_cursor(int) {}
void sync_menu_state(int) {}
void refresh_solver_window() {}
void refresh_child_windows() {}
void set_frame_title(const char*, const char*, int) {}
void leave_cover_view(int) {}
void refresh_display_mode() {}
int popup_grid_context_menu(int) { return 1; }
void solver_write_solution_list(int, int) {}
void solver_show_linking_step(int) {}
void refill_puzzle_list(int) {}
void present_frame_buffer() {}
void request_app_close() {}
