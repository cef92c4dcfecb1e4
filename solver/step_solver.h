// The step solver.
#pragma once

extern int g_search_busy;   // 1 while the step solver searches; grid clicks are ignored

int solve_puzzle(int mode);
// Empties the printed text of a path slot in the solver window's list (slots below 100).
void clear_path_text(int slot);

// Stores the path that a search reports (g_paths_set_list: its sets, then its target) as a path
// of the edit buffer. options: the engine's path flags (0x1000, 0x2000, 0x4000); perms, effort,
// eliminations and assignments: what the engine measured. Returns 1 when kept, 0 when refused.
int save_found_path(int target, int options, int perms, int effort, int eliminations, int assignments);

// Recomputes the path's ordering key.
void set_path_order_key(int path);
