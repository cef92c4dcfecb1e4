// Hooks that reset and re-run the analysis of a path.
#pragma once

// Clears the path's evaluation fields: eliminations, assignments, perms, and every flag but
// 0x10000 and 0x80000. A path outside the slots does nothing.
void reset_path_analysis(int path);
// Runs the exact-cover evaluation of the path; NONE_FOUND or -9 when it fails. The path is
// marked evaluated on every outcome.
int analyse_path(int path, int mode);
