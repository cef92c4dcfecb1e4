// The size searches, the search schedule, the rating and the mean of the top sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/grid_eval.h"
#include "solver/path_model.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"
#include "solver/step_solver.h"
#include "solver_fixture.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

using namespace solvertest;

namespace {

// A puzzle loaded as a solve leaves it before its searches: singles done, the model and the
// path engine's nodes rebuilt, default engine parameters, an empty edit buffer.
void load_for_search(const std::string& puzzle) {
  load_solver_puzzle(puzzle, 0, false);
  paths_init();
  paths_read_states();
  paths_load_grid(0);
  paths_singles();
  for (int c = 0; c < NCANDS; c++) {
    int cell = c / 9;
    g_can_state[c] = g_paths_cell_digit[cell] ? (g_paths_cell_digit[cell] == c % 9 + 1 ? CAN_TRUE : 0)
                                              : ((g_paths_cell_mask[cell] >> (c % 9)) & 1) ? CAN_OPEN : 0;
  }
  rebuild_candidate_model();
  paths_load_grid(2);
  g_paths_size_mask = 0x7e;
  g_paths_plane_skip = g_paths_one_digit = g_paths_groups = g_paths_whip = g_paths_revisit = 0;
  g_paths_perm_min = 1, g_paths_perm_max = 2, g_paths_link_width = 2, g_paths_forward = 1;
  g_paths_mode = 0;
  g_paths_marked_only = 0;
  g_paths_progress = 0;
  g_stop = 0;
  reset_edit_buffer();
}

bool is_solution_candidate(int c) { return g_solution[c / 9] == c % 9 + 1; }

TEST(SearchSizes, StopsAtTheFirstSizeFoundAndNeverTargetsTheSolution) {
  load_for_search(step_puzzle("medium"));
  g_paths_engine = 1;
  g_paths_limit = 40;
  int n = search_sizes(1, 8);
  ASSERT_GT(n, 0);
  EXPECT_EQ(n, g_npaths);
  int size = g_paths[0].ntruths;
  for (int k = 0; k < g_npaths; k++) {
    EXPECT_EQ(g_paths[k].ntruths, size) << k;
    EXPECT_FALSE(is_solution_candidate(g_paths[k].target)) << k;
  }
  EXPECT_LE(g_npaths, 40);
}

TEST(SearchSizes, MarkedTargetsLimitsStopAndEngines) {
  load_for_search(step_puzzle("medium"));
  g_paths_engine = 1;
  g_paths_limit = 20;
  g_paths_marked_only = 1;
  EXPECT_EQ(search_sizes(1, 8), 0) << "no marked candidate: nothing is a target";

  int marked = -1;
  for (int k = 0; k < g_inode && marked < 0; k++) {
    int c = g_node_to_can[k];
    if (!is_solution_candidate(c)) {
      g_paths_marked_only = 0;
      reset_edit_buffer();
      if (search_sizes(1, 6) > 0 && g_paths[0].target == c) marked = c;
      g_paths_marked_only = 1;
    }
  }
  ASSERT_GE(marked, 0);
  reset_edit_buffer();
  g_can_state[marked] |= CAN_MARK;
  ASSERT_GT(search_sizes(1, 6), 0);
  for (int k = 0; k < g_npaths; k++) EXPECT_EQ(g_paths[k].target, marked) << k;
  g_paths_marked_only = 0;

  // Already at the limit: no engine runs.
  reset_edit_buffer();
  g_npaths = g_paths_limit;
  double total = g_search_total;
  EXPECT_EQ(search_sizes(1, 6), g_paths_limit);
  EXPECT_EQ(g_search_total, total);
  reset_edit_buffer();
  g_stop = 1;
  EXPECT_EQ(search_sizes(1, 6), 0);
  g_stop = 0;
  for (int engine : {0, 4, -1}) {
    g_paths_engine = engine;
    EXPECT_EQ(search_sizes(1, 6), 0) << engine;
  }
}

// After the first level that stores paths the schedule ends with that level (two levels further
// with option 0x10); with the default kinds alone the level is the size searched.
TEST(SearchSchedule, EndsWithTheFirstLevelThatStoresPaths) {
  for (int flags : {0, 0x10}) {
    load_for_search(step_puzzle("medium"));
    g_engine_flags = (u16)flags;
    g_found_count = -1;
    int n = search_schedule(1);
    ASSERT_GT(n, 0) << flags;
    EXPECT_EQ(g_found_count, n);
    int smallest = 99, largest = 0;
    for (int k = 0; k < g_npaths; k++) {
      smallest = std::min<int>(smallest, g_paths[k].ntruths);
      largest = std::max<int>(largest, g_paths[k].ntruths);
      EXPECT_EQ(g_paths[k].search_kind, '.') << k;
      EXPECT_FALSE(is_solution_candidate(g_paths[k].target)) << k;
    }
    EXPECT_LE(largest - smallest, flags ? 2 : 0) << flags;
    EXPECT_EQ(g_schedule_phase, 0);
  }
}

// When nothing is found the schedule runs again in phase 1 ('x') and phase 2 ('y') and then
// finishes; with the SK kinds on it returns without the found count and puts back the switches
// it turned on for them.
TEST(SearchSchedule, PhasesAndTheSkKinds) {
  load_for_search(step_puzzle("medium"));
  // The only marked candidate is a solution digit: no target at all.
  for (int c = 0; c < NCANDS; c++)
    if ((g_can_state[c] & CAN_OPEN) && is_solution_candidate(c)) {
      g_can_state[c] |= CAN_MARK;
      break;
    }
  g_paths_marked_only = 1;
  g_found_count = -1;
  EXPECT_EQ(search_schedule(0), 0);
  EXPECT_EQ(g_schedule_phase, 2);
  EXPECT_EQ(g_search_kind, 'y');
  EXPECT_EQ(g_found_count, 0);

  g_switch_sk = 1;
  g_found_count = -1;
  g_paths_skip_box_lines = 0;
  g_paths_progress = 0;
  EXPECT_EQ(search_schedule(0), 0);
  g_switch_sk = 0;
  EXPECT_EQ(g_found_count, -1);
  EXPECT_EQ(g_search_kind, 'h') << "the last level runs the SK kind of its size";
  EXPECT_EQ(g_paths_skip_box_lines, 0);
  EXPECT_EQ(g_paths_progress, 0);
  EXPECT_EQ(g_schedule_phase, 0);
}

TEST(MeanTopSizes, LargestSizesEachStepCountedOnce) {
  int hist[SIZE_HISTOGRAM_LEN] = {};
  hist[7] = 1;
  hist[4] = 2;
  const struct {
    int n;
    double mean;
  } cases[] = {{3, 5.0}, {1, 7.0}, {2, 5.5}, {10, 5.0}, {0, 0.0}, {-2, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(mean_top_sizes(hist, c.n), c.mean) << c.n;
  int empty[SIZE_HISTOGRAM_LEN] = {};
  EXPECT_DOUBLE_EQ(mean_top_sizes(empty, 3), 0.0);
  EXPECT_DOUBLE_EQ(mean_top_sizes(nullptr, 3), 0.0);
  hist[0] = 50;  // entry 0 is never a size
  EXPECT_DOUBLE_EQ(mean_top_sizes(hist, 3), 5.0);
}

// --- The rating ------------------------------------------------------------------------------

// Known puzzles keep their order: singles alone rate 0, one small logic rates low, and each class
// rates at least as high as the one before; the hardest known puzzles rate highest or cannot be
// rated. The rating is the size of the hardest step, never a sum, and the grid stays as it was.
TEST(Rating, KnownPuzzlesKeepTheirOrder) {
  const std::string order[] = {"singles", "low", "medium", "hard", "hardest"};
  std::map<std::string, std::pair<double, double>> range;  // lowest and highest rating per class
  for (const auto& p : step_puzzles()) {
    load_solver_puzzle(p.puzzle, 0, false);
    std::string before((const char*)g_can_state, NCANDS);
    double r = rate_puzzle(g_solution);
    EXPECT_EQ(std::string((const char*)g_can_state, NCANDS), before) << p.puzzle;
    double key = r == RATE_FAILED ? 1e9 : r;
    auto it = range.find(p.kind);
    if (it == range.end()) range[p.kind] = {key, key};
    else it->second = {std::min(it->second.first, key), std::max(it->second.second, key)};
    if (p.kind == "singles") {
      EXPECT_EQ(r, 0.0) << p.puzzle;
    }
    if (p.kind == "low") {
      EXPECT_GE(r, 1.0) << p.puzzle;
      EXPECT_LE(r, 2.0) << p.puzzle;
    }
    if (r > 0) {
      int steps = 0, largest = 0;
      for (int k = 1; k < SIZE_HISTOGRAM_LEN; k++)
        if (g_rate_sizes[k]) steps += g_rate_sizes[k], largest = k;
      EXPECT_EQ(r, (double)largest) << p.puzzle;
      if (p.kind != "low") {
        EXPECT_GT(steps, 1) << p.puzzle;
      }
    }
  }
  for (int i = 0; i + 1 < 5; i++)
    EXPECT_LE(range[order[i]].second, range[order[i + 1]].first) << order[i] << " rates above " << order[i + 1];
  EXPECT_GE(range["hardest"].first, range["hard"].second);
}

// Grids that cannot be rated give the distinct failure value, never the 0.0 of singles.
TEST(Rating, UnrateableGridsGiveTheFailureValue) {
  EXPECT_LT(RATE_FAILED, 0.0);
  std::string puzzle = step_puzzle("medium");

  load_solver_puzzle(puzzle, 0, false);
  g_solution_known = 2;
  EXPECT_EQ(rate_puzzle(g_solution), RATE_FAILED) << "not unique";
  g_solution_known = 1;
  EXPECT_EQ(rate_puzzle(nullptr), RATE_FAILED);

  // An empty cell without a candidate: the first singles meet the contradiction.
  load_solver_puzzle(puzzle, 0, false);
  for (int cell = 0; cell < NCELLS; cell++)
    if (puzzle[cell] == '.') {
      for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = 0;
      break;
    }
  EXPECT_EQ(rate_puzzle(g_solution), RATE_FAILED) << "contradiction";

  // More open candidates than the path engine holds, and no single to place.
  load_solver_puzzle(puzzle, 0, false);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  for (int c = 0; c < NCANDS; c++) g_can_state[c] = CAN_OPEN;
  for (int cell = 0; cell < 4; cell++) {
    for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = 0;
    g_can_state[cell * 9 + solution[cell] - 1] = CAN_TRUE;
  }
  g_fake_windows.clear();
  EXPECT_EQ(rate_puzzle(solution), RATE_FAILED) << "too many candidates";
  EXPECT_TRUE(g_fake_windows.logged("paths_load_grid:nodes> MAX_NODES\n", 3));
}

}  // namespace
