// The step solver: solves the current grid step by step with the smallest logic it can find,
// recording every step in the step history, or (mode 0, Find In Grid) searches the grid once and
// lists the logics found. Every logic a path search reports is stored as a path of the edit
// buffer by save_found_path, which names small ones and gives them an ordering key; a step takes
// the path of the smallest key, applies its eliminations and then the singles that follow.
//
// Ordering key of a path (unsigned, smaller is better):
//   bits 25-31  number of truths
//   bits 22-24  4, or 3 when the path's method is preferred (state 2) in the active order
//   bits 18-21  assignments & 15    } only with the logic-mode option 0x1000000
//   bits 11-17  eliminations & 127  }
//   bit  10     always set
//   bits  0-7   position of the path's method in the active order (255 for a path never named)
#pragma once
#include <atomic>

#include "engine/core_types.h"
#include "solver/search_schedule.h"
#include "solver/step_history.h"

constexpr int MAX_SOLVER_STEPS = 255;       // steps one solve or one rating counts at most
constexpr int PATH_ELIM_TEXT_LEN = 150;     // compact eliminations kept per found path, with NUL
constexpr int SMALL_LOGIC_TRUTHS = 9;       // truths of a logic that is classified and evaluated
constexpr int SMALL_LOGIC_TRUTHS_LISTED = 14;   // the same for a path whose lists the engine filled
constexpr int METHOD_POSITION_UNNAMED = 255;    // key position of a path the classifier never named

// Working words of a run.
extern int g_target_cand;          // candidate the current engine search tries to eliminate
extern int g_solver_min_level;     // sizes (truths) the searches try
extern int g_solver_max_level;
extern int g_dump_singles;         // append "%3d Singles.. \n" to the dump file per singles step
extern int g_saved_paths;          // paths kept by save_found_path in this run
extern int g_found_count;          // paths found by the last run, shown by the solver window
extern int g_find_mode;            // 1 during Find In Grid
extern int g_solve_steps;          // steps counted in the current solve
extern int g_solver_flag;
extern double g_solve_time;        // milliseconds of search time of the run so far
extern std::atomic<int> g_search_busy;   // 1 while a run searches; the solver list ignores clicks
extern int g_solver_step_limit;    // steps a solve counts at most: MAX_SOLVER_STEPS
// For tests: while set, a search that ends without a path and without a stop runs again (and a
// Chaos pass runs again until a stop), so a test can stop a search in flight however fast the
// build.
extern std::atomic<int> g_search_repeat;

// Texts of the paths 0..99 of a find, read by the step records.
extern char g_path_texts[MAX_NAMED_STEPS][STEP_TEXT_LEN];
extern char g_path_elim_texts[MAX_NAMED_STEPS][PATH_ELIM_TEXT_LEN];
extern i16 g_step_paths[MAX_PATH];  // truths of each path stored, read by the solver window

// A logic with at most 9 truths, or 14 with path flag 0x4000 and neither 0x1000 nor 0x2000.
bool is_small_logic(int ntruths, u32 flags);

// Runs the solver in mode 0 (Find In Grid) or any other mode (solve). Worker thread only; returns
// the last search or evaluation result, which callers do not use. Every way out leaves g_stop 1
// and g_search_busy 0.
int solve_puzzle(int mode);
// Empties the printed text of a path slot below MAX_NAMED_STEPS; other slots do nothing.
void clear_path_text(int slot);

// Stores the path that a search reports (g_paths_set_list: its sets, then its target) as a path
// of the edit buffer. options: the engine's path flags (0x1000, 0x2000, 0x4000); effort: levels
// pushed since the engine's last report (shown in the trace). A small path is analysed,
// evaluated, named and keyed, and dropped when the user's method settings refuse it. Returns 1
// when kept, 0 when refused ("Paths limit is %d\n" when the buffer is full, with g_stop set).
int save_found_path(int target, int options, int perms, int effort, int eliminations, int assignments);
// The step's path of engine 0: among the keyed paths (flag 0x200) the smallest key, the lowest
// index among equal keys; the only path, or path 0 when none has a key.
int choose_step_path();
// Makes path the step's path and leaves in g_elim_list what the step eliminates: a small path of
// engine 0 is evaluated; a large one, or one whose evaluation fails, eliminates its target alone;
// engine 1 always eliminates the target alone. A path outside the slots does nothing.
void prepare_step_path(int path);
// Sets the path's order_key and flag 0x200. A path outside the buffer's slots does nothing.
void set_path_order_key(int path);
// The key as set_path_order_key computes it.
u32 path_order_key(int path);
