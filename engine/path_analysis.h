// Hooks that reset and re-run the analysis of a path.
#pragma once

// Clears the path's evaluation fields: eliminations, assignments, perms, and every flag but
// 0x10000 and 0x80000. A path outside the slots does nothing.
void reset_path_analysis(int path);
