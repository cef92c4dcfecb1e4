// Window operations of the engine about the menus, the toolbar and the tool windows. The menu
// bar, the toolbar and the solver window do not exist in this program yet: their operations
// change nothing.
#include "engine/window_ops.h"

#include "engine/requests.h"
#include "engine/window_words.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/puzzle_list.h"
#include "platform/engine_lock.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"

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
void solver_write_solution_list(int, int) {}
void solver_show_linking_step(int) {}
void refill_puzzle_list(int mode) {
  run_on_gui([mode] { fill_puzzle_list(mode); });
}

// The grid's context menu does not exist yet: a right click only selects.
void popup_grid_context_menu(int) {}

// After a switch between the flat view and the cube: the geometry words anew (the compact layout
// draws the cube one size smaller), then the renderer's view geometry.
void refresh_display_mode() {
  run_on_gui([] {
    EngineLockGuard held;
    update_display_mode();
    init_view_geometry();
  });
}

// Back from the cover-group view to the edit modes: the pending command finishes the way out.
void leave_cover_view(int pending) {
  run_on_gui([pending] {
    EngineLockGuard held;
    if (!(g_logic_mode & LM_COVER_VIEW)) return;
    g_pending_cmd = pending;
    for (int id = 59; id <= 62; id++) set_menu_item_enabled(id, true);
    for (int id = 28; id <= 30; id++) set_menu_item_enabled(id, false);
    g_logic_mode &= ~LM_AUTO_LINKS;
  });
}
