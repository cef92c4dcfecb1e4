// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/set_bars.h"

int g_bar_overlap;

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

int analyse_path(int path, int) {
  if (path >= 0 && path < MAX_PATH) g_paths[path].flags |= PF_EVALUATED;
  return NONE_FOUND;
}
void draw_path_sets(int, int) {}
void check_set_bar_overlap(int) {}
