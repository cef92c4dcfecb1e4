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

#include "engine/core_types.h"

constexpr int STEP_INFO_SLOTS = 100;     // found paths of the current step that are ranked
constexpr int PATH_NAME_LEN = 100;       // class name of one path
constexpr int PATH_RESULT_LEN = 148;     // result text of one path
constexpr int PATH_TEXT_SLOTS = 5000;    // one per edit-buffer slot

// One found path of the current step, in the solver's order of preference.
struct StepInfo {
  i32 order_key;
  i16 path;
  i16 value;
  i16 method_state;   // 2: preferred
};

extern StepInfo g_step_info[STEP_INFO_SLOTS];
extern int g_found_count;    // paths found by the last search
extern double g_solve_time;  // milliseconds of the last search
extern char g_path_results[PATH_TEXT_SLOTS][PATH_RESULT_LEN];

// Mean of the n largest truth counts of a 32-bucket histogram (bucket k holds how many steps
// had k truths; bucket 0 never counts); 0.0 when buckets 1..31 are empty.
double mean_top_sizes(const int* histogram, int n);
