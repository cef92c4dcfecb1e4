// The search schedule and the rating: what drives the path engines.
//
// search_sizes runs one engine over every candidate that is not its cell's solution digit, for a
// range of sizes (number of sets of a path), smallest first. search_schedule is the step
// solver's default strategy: levels 1 to 30, and at each level a series of search kinds, each a
// fixed setting of the engine parameters that tags the logics it finds with its letter:
//   'r' rings, 'f' fish, 'a' ALS (cell sets only), 'o' rank 0 only, '.' default (phase 0),
//   'h' and 'c' SK and monster loops, 'x' default of phase 1, 'y' default of phase 2.
// rate_puzzle measures a unique puzzle's difficulty as the size of its hardest step with the path
// engine in rating mode.
#pragma once
#include "engine/core_types.h"

constexpr int RATE_MAX_SIZE = 30;          // the largest path size the rating tries
constexpr int SCHEDULE_LAST_LEVEL = 30;    // levels of the schedule
constexpr int SIZE_HISTOGRAM_LEN = 32;     // entry k counts steps of size k; larger sizes count in 31
// rate_puzzle's result for a puzzle it cannot rate: not unique, a contradiction, no path of up to
// RATE_MAX_SIZE sets, more open candidates than the path engine holds, or a stop request. A
// puzzle solved by singles alone rates 0.0; every finished puzzle rates at least 1.0.
constexpr double RATE_FAILED = -1.0;

extern int g_paths_engine;         // engine search_sizes runs: 1 paths, 2 paths with pairs, 3 perms
extern int g_paths_limit;          // stored paths (g_npaths) at which the searches stop
extern int g_paths_marked_only;    // only candidates with the user mark (state bit 0x40) are targets
extern int g_paths_progress;       // search_sizes logs its sizes above 10 (2: switched on by the SK kinds)
extern int g_paths_progress_style; // style of the next progress line: 0, then LOG_REPLACE
extern int g_search_kind;          // letter of the running search kind, stored with each found path
extern int g_switch_fish;          // kind switches, one per search family
extern int g_switch_rings;
extern int g_switch_als;
extern int g_switch_rank0;
extern int g_switch_sk;
extern int g_paths_step;           // current step of a rating or a solve
extern int g_schedule_phase;       // 0, 1 or 2: which default kind runs ('.', 'x', 'y')
extern int g_rank0_only;           // bit 0 while the 'o' kind runs, 2 from the solver's option
extern int g_rate_sizes[SIZE_HISTOGRAM_LEN];   // the rating's size histogram

// Searches sizes a..b (b lowered to the size of the first path found) from every node of the
// logic model whose candidate may be eliminated, until g_npaths reaches g_paths_limit or the stop
// word is set. Returns g_npaths. An engine outside 1..3 searches nothing.
int search_sizes(int first, int last);
// The schedule. flag 0 limits the family kinds 'f', 'a' and 'o' to 3 paths. Returns g_npaths;
// unless it ended on the stop word or with g_switch_sk on, it also writes g_found_count.
int search_schedule(int flag);
// The rating of the puzzle in g_can_state whose unique solution is `solution` (81 digits 1..9),
// valid while g_solution_known is 1: the largest size among its steps (0.0 when singles solve it,
// RATE_FAILED when it cannot be rated). Leaves g_can_state as it was.
double rate_puzzle(const u8* solution);
// The mean of the n largest sizes of a size histogram (entries 1..31, each step counted once);
// 0.0 for an empty histogram, a null one or n below 1.
double mean_top_sizes(const int* histogram, int n);
