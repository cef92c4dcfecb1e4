// Stand-ins until the picking, toolbar and clipboard routines are in.
#include "gui/main/command_stand_ins.h"

#include "engine/window_ops.h"

void clear_selection(int) {}
void start_rubber_band() {}
void assume_selected_candidates(int) {}
void update_mode_buttons() {}
void set_toolbar_button_enabled(int, bool) {}
void copy_grid_to_clipboard(int) { log_message("Copy: not available yet\n", 4); }
void copy_logic_to_clipboard(int) { log_message("Copy: not available yet\n", 4); }
int paste_from_clipboard(int) {
  log_message("Paste: not available yet\n", 4);
  return 0;
}
