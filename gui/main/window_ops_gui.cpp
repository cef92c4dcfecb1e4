// Window operations of the engine about the tool windows (the menus' and the toolbar's are with
// them). The solver window does not exist in this program yet: its operations change nothing.
#include "engine/window_ops.h"

#include "engine/requests.h"
#include "engine/window_words.h"
#include "gui/main/engine_access.h"
#include "gui/main/gui_channel.h"
#include "gui/main/main_frame.h"
#include "gui/main/menu_bar.h"
#include "gui/main/puzzle_list.h"
#include "render/image_export.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"

void refill_puzzle_list(int mode) {
  run_on_gui([mode] { fill_puzzle_list(mode); });
}

// After a switch between the flat view and the cube: the geometry words anew (the compact layout
// draws the cube one size smaller), then the renderer's view geometry.
void refresh_display_mode() {
  run_on_gui([] {
    run_with_engine([] {
      update_display_mode();
      init_view_geometry();
    });
  });
}

// Back from the cover-group view to the edit modes: the pending command finishes the way out.
void leave_cover_view(int pending) {
  run_on_gui([pending] {
    run_with_engine([pending] {
      if (!(g_logic_mode & LM_COVER_VIEW)) return;
      g_pending_cmd = pending;
      for (int id = 59; id <= 62; id++) set_menu_item_enabled(id, true);
      enable_cover_edit_items(0);
      g_logic_mode &= ~LM_AUTO_LINKS;
    });
  });
}

// Called by the image export on the GUI thread.
void enable_last_region_item() {
  set_menu_item_enabled(170, g_region_x1 != g_region_x0 && g_region_y1 != g_region_y0);
}
