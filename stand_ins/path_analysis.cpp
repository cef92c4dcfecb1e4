// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/path_analysis.h"

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

void reset_path_analysis(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  p.nelims = p.nassigns = 0;
  p.nperms = 0;
  p.flags &= PATH_KEPT_BITS;
}

int analyse_path(int path, int) {
  if (path >= 0 && path < MAX_PATH) g_paths[path].flags |= PATH_EVALUATED;
  return NONE_FOUND;
}
