// Hooks with which the drawing and the settings commands reset and re-run the analysis of a path.
#pragma once

// Clears the path's evaluation fields: eliminations, assignments, perms, and every flag but
// 0x10000 and 0x80000. A path outside the slots does nothing.
void reset_path_analysis(int path);
// Evaluates the path afresh: with options non-zero the stop word is cleared first; the path's
// analysis is reset, flag 0x4000 leaves every g_set_flags word, and dlx_eval_logic(path, options)
// runs. Returns its result (NONE_FOUND on failure); a path outside the slots gives NONE_FOUND
// and changes nothing.
int analyse_path(int path, int options);
