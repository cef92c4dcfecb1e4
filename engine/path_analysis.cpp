/*
 * Checks the path index, wipes what an earlier evaluation left in the path and in the set flags,
 * and only then hands the path to the logic evaluator.
 */
#include "engine/path_analysis.h"

#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"

void reset_path_analysis(int path) {
  if (path < 0 || path >= MAX_PATH) return;
  LogicPath& p = g_paths[path];
  p.nelims = p.nassigns = 0;
  p.nperms = 0;
  p.flags &= PATH_KEPT_BITS;
}

int analyse_path(int path, int options) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  if (options) clear_stop();
  reset_path_analysis(path);
  for (int s = 0; s < NSETS; s++) g_set_flags[s] &= (u16)~SETF_ALWAYS_TRUE;
  return dlx_eval_logic(path, options);
}
