// Find In Grid: what a find keeps and how it orders the found paths for the solver's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/compact_notation.h"
#include "files/settings.h"
#include "solver/classifier.h"
#include "solver/find_in_grid.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/search_schedule.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver_fixture.h"

using namespace solvertest;

namespace {

std::string states_text() { return std::string((const char*)g_can_state, NCANDS); }

// The find schedule of engine 0 without Auto, sizes 1 to 4.
void load_for_find(const std::string& puzzle, int engine = 0) {
  load_solver_puzzle(puzzle, engine, true);
  g_options.solver_options = 0;
  g_options.max_truths = 4;
  g_ncand_truth = 0x3e;
}

// The paths are stored, the first 100 ordered by their keys, the first of the order current;
// each keeps its printed path and eliminations; the grid with the first path is recorded as step
// 0; the candidate states do not change.
TEST(FindInGrid, StoresOrdersAndKeepsTheGrid) {
  load_for_find(step_puzzle("medium"));
  std::string start = states_text();
  int n = solve_puzzle(0);
  ASSERT_GT(n, 1);
  EXPECT_EQ(n, g_npaths);
  EXPECT_EQ(g_found_count, g_npaths);
  EXPECT_EQ(g_search_busy.load(), 0);
  EXPECT_EQ(g_stop.load(), 1);
  EXPECT_EQ(states_text(), start);
  EXPECT_EQ(g_path_choice_count, std::min(n, PATH_CHOICE_MAX));
  for (int i = 1; i < g_path_choice_count; i++)
    EXPECT_LE(g_path_choice[i - 1].sort_key, g_path_choice[i].sort_key) << i;
  EXPECT_EQ(g_cur_path, g_path_choice[0].path);
  for (int k = 0; k < std::min(n, MAX_NAMED_STEPS); k++) {
    EXPECT_FALSE(g_solution[g_paths[k].target / 9] == g_paths[k].target % 9 + 1) << k;
    EXPECT_GT(strlen(g_path_texts[k]), 10u) << k;
    EXPECT_GT(strlen(g_path_elim_texts[k]), 5u) << k;
    EXPECT_LE(strlen(g_path_elim_texts[k]), (size_t)COMPACT_RECORD_CHARS) << k;
    EXPECT_GE(g_paths[k].ntruths, 1);
    EXPECT_LE(g_paths[k].ntruths, 4);
  }
  EXPECT_EQ(g_nsteps, 1);
  i16 first_target = g_paths[0].target;
  step_goto(0);
  EXPECT_EQ(states_text(), start);
  EXPECT_FALSE(set_bits_empty(*path_truths(0)));
  EXPECT_EQ(g_paths[0].target, first_target);
}

// Smaller ordering key first; equal keys by the first two letters of the name; then the target as
// a signed number. Only the first 100 paths of the buffer are ordered.
TEST(FindInGrid, OrderOfTheFoundPaths) {
  load_for_find(step_puzzle("low"));
  reset_edit_buffer();
  struct Entry {
    int ntruths;
    const char* name;
    int target;
  };
  const Entry entries[] = {
      {3, "X-Wing", 5},    // 0
      {3, "Swordfish", 9}, // 1: same key, "SW" before "X-"
      {2, "Zeta", 600},    // 2: a smaller logic, whatever its name
      {3, "swamp", 700},   // 3: letters upper-cased: "SW" like 1, then the target
      {3, "X-Wing", -3},   // 4: the target as a signed number
  };
  int next = 0;
  for (const Entry& e : entries) {
    i16 list[8];
    for (int i = 0; i < e.ntruths; i++) list[i] = (i16)next++;
    list[e.ntruths] = (i16)e.target;
    ASSERT_EQ(add_path_from_lists(list, nullptr, e.ntruths, 0, 0x10000), 0);
    snprintf(g_path_names[g_npaths - 1], CLASS_NAME_LEN, "%s", e.name);
  }
  order_found_paths();
  ASSERT_EQ(g_path_choice_count, 5);
  const int expected[] = {2, 1, 3, 4, 0};
  for (int i = 0; i < 5; i++) EXPECT_EQ(g_path_choice[i].path, expected[i]) << i;
  EXPECT_EQ(g_path_choice[0].target, 600);
  EXPECT_EQ(path_choice_key(1) >> 32, (u64)path_order_key(1));

  // 150 paths: the first 100 are ordered and listed.
  while (g_npaths < 150) {
    i16 list[3] = {(i16)(g_npaths % 300), (i16)(g_npaths % 300 + 1), 10};
    ASSERT_EQ(add_path_from_lists(list, nullptr, 2, 0, 0x10000), 0);
  }
  order_found_paths();
  EXPECT_EQ(g_path_choice_count, PATH_CHOICE_MAX);
  for (int i = 0; i < PATH_CHOICE_MAX; i++) EXPECT_LT(g_path_choice[i].path, PATH_CHOICE_MAX);
}

// Auto with the whip engine: the first size that finds something bounds the sizes searched for
// every later target (two sizes more with the engine option 0x10).
TEST(FindInGrid, AutoFindOfAPathEngineStopsAtTheFirstSizeFound) {
  for (int flags : {0, 0x10}) {
    load_solver_puzzle(step_puzzle("medium"), 1, true);
    g_engine_flags = (u16)flags;
    std::string start = states_text();
    ASSERT_GT(solve_puzzle(0), 0);
    int smallest = 99, largest = 0;
    for (int k = 0; k < g_npaths; k++) {
      smallest = std::min<int>(smallest, g_paths[k].ntruths);
      largest = std::max<int>(largest, g_paths[k].ntruths);
    }
    EXPECT_LE(largest, smallest + (flags ? 2 : 0)) << flags;
    EXPECT_EQ(states_text(), start);
  }
}

// A find whose level loop runs through its last level past 21 runs again with the kind of phase 1,
// and past 27 with that of phase 2; phase 2 always finishes.
TEST(FindInGrid, ScheduleRunsAgainInLaterPhases) {
  const struct {
    int max_level, phase;
    char kind;
  } cases[] = {{20, 0, '.'}, {22, 1, 'x'}, {28, 2, 'y'}};
  for (const auto& c : cases) {
    load_for_find(step_puzzle("medium"));
    g_options.max_truths = (i16)c.max_level;
    // The only marked candidate is a solution digit: no target at all.
    for (int cand = 0; cand < NCANDS; cand++)
      if ((g_can_state[cand] & CAN_OPEN) && g_solution[cand / 9] == cand % 9 + 1) {
        g_can_state[cand] |= CAN_MARK;
        break;
      }
    EXPECT_EQ(solve_puzzle(0), 0);
    EXPECT_EQ(g_schedule_phase, c.phase) << c.max_level;
    EXPECT_EQ(g_search_kind, c.kind) << c.max_level;
    EXPECT_EQ(g_search_busy.load(), 0);
  }
}

}  // namespace
