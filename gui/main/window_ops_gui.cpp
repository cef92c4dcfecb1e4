// The window operations of the engine that have no window yet. The menu bar, the toolbar, the
// solver window and the puzzle dialogs do not exist in this program yet: their operations
// change nothing, and the two questions answer as a declining user would.
#include "engine/window_ops.h"

int confirm_bad_links(int) { return 1; }
void load_case_dialog(int) {}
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
void sync_menu_state(int) {}
void refresh_solver_window() {}
void refresh_child_windows() {}
void leave_cover_view(int) {}
void solver_write_solution_list(int, int) {}
