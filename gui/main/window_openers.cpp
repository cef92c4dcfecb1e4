// Stand-ins until the dialogs and tool windows are in: each command says so in the log.
#include "gui/main/window_openers.h"

#include <cstdio>

#include "engine/window_ops.h"

static void not_yet(const char* what, int id) {
  char text[80];
  snprintf(text, sizeof text, "%s %d: not available yet\n", what, id);
  log_message(text, 4);
}

void open_window_command(int id) { not_yet("Window", id); }
void help_or_colour_command(int id) { not_yet("Help", id); }
bool ensure_image_dir(wxWindow*) { return false; }
void save_frame_image(wxWindow*, int kind) { not_yet("Save image", kind); }
void explorer_goto_url() { not_yet("Goto URL", 226); }
