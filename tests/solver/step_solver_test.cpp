// The step solver: whole solves checked step by step against the oracle's solution, the ways a
// solve ends, the choice of a step's path, and the path store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "solver/classifier.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/search_schedule.h"
#include "solver/step_history.h"
#include "solver/step_solver.h"
#include "solver_fixture.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/oracle_solver.h"
#include "support/solution_cases.h"

using namespace solvertest;

namespace {

const char* const SOLUTION_NAME = "Solution. ";
const char* const NO_PATH_NAME = "No Path.... ";

std::vector<std::string> unique_corpus() {
  std::vector<std::string> out;
  for (const auto& c : solution_cases())
    if (c.count == 1) out.push_back(c.puzzle);
  return out;
}

std::string states_text() { return std::string((const char*)g_can_state, NCANDS); }

int placed_cells() {
  int n = 0;
  for (int c = 0; c < NCANDS; c++) n += g_can_state[c] == CAN_TRUE;
  return n;
}

// Every step of a solve, with the window open or closed, agrees with the solution; a finished
// solve ends on "Solution", any other on "No Path..." with its log line, and the run is idle
// afterwards. Every 24th puzzle of the public corpus (easy to the hardest known), the engines
// taking turns, every other one with the window closed. (The whole corpus, with each engine,
// runs in the step solver benchmark.)
TEST(StepSolver, CorpusStepsAgreeWithTheSolution) {
  std::vector<std::string> corpus = unique_corpus();
  int finished = 0, unfinished = 0, logic_steps = 0;
  for (size_t i = 0, k = 0; i < corpus.size(); i += 24, k++) {
    int engine = (int)k % 4;
    bool window = k % 2 == 0;
    load_solver_puzzle(corpus[i], engine, window);
    u8 solution[81];
    memcpy(solution, g_solution, sizeof solution);
    std::string start = states_text();
    solve_puzzle(1);
    std::string where = "puzzle " + std::to_string(i) + " engine " + std::to_string(engine);
    EXPECT_EQ(g_search_busy.load(), 0) << where;
    EXPECT_EQ(g_stop.load(), 1) << where;
    if (!window) {
      EXPECT_EQ(g_nsteps, 0) << where;
      EXPECT_EQ(grid_disagreement(solution), "") << where;
      bool solved = placed_cells() == NCELLS;
      solved ? finished++ : unfinished++;
      EXPECT_TRUE(solved || g_fake_windows.logged("No Path \n", 4)) << where;
      continue;
    }
    EXPECT_EQ(states_text(), start) << where << ": the solve shows the step where it started";
    ASSERT_GT(g_nsteps, 0) << where;
    History h = walk_history(solution);
    EXPECT_EQ(h.disagreement, "") << where;
    const std::string& last = h.names.back();
    if (ends_with(last, SOLUTION_NAME)) {
      finished++;
      EXPECT_EQ(placed_cells(), NCELLS) << where << ": the newest grid is the solution";
    } else {
      unfinished++;
      EXPECT_TRUE(ends_with(last, NO_PATH_NAME)) << where << " ends " << last;
      EXPECT_TRUE(g_fake_windows.logged("No Path \n", 4)) << where;
    }
    for (const std::string& name : h.names)
      logic_steps += !ends_with(name, "Singles.... ") && !ends_with(name, SOLUTION_NAME);
  }
  EXPECT_GE(finished, 6);
  EXPECT_GE(unfinished, 2);
  EXPECT_GE(logic_steps, 20);
}

// With every method preferred all the family kinds of the schedule run (fish, rings, ALS, rank 0,
// SK loops); what they find is applied as soundly.
TEST(StepSolver, FamilyKindsOfTheScheduleAreSound) {
  for (const char* kind : {"low", "medium"}) {
    load_solver_puzzle(step_puzzle(kind), 0, true);
    for (int i = 0; i < METHOD_ORDER_LEN; i++)
      g_method_active[i] = make_order_word(order_word_row(g_method_active[i]), METHOD_PREFERRED);
    map_method_order();
    u8 solution[81];
    memcpy(solution, g_solution, sizeof solution);
    solve_puzzle(1);
    History h = walk_history(solution);
    EXPECT_EQ(h.disagreement, "") << kind;
    ASSERT_FALSE(h.names.empty());
    EXPECT_TRUE(ends_with(h.names.back(), SOLUTION_NAME) || ends_with(h.names.back(), NO_PATH_NAME)) << kind;
  }
}

TEST(StepSolver, SinglesOnlyPuzzleRecordsSinglesAndTheSolution) {
  load_solver_puzzle(step_puzzle("singles"), 0, true);
  solve_puzzle(1);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  History h = walk_history(solution);
  EXPECT_EQ(h.names, (std::vector<std::string>{"path[1] Singles.... ", "path[0] Solution. "}));
  EXPECT_EQ(h.disagreement, "");
  step_goto(0);
  EXPECT_EQ(g_step_record.kind, STEP_KIND_SINGLES);
  EXPECT_EQ(g_step_record.ntruths, 1);
  EXPECT_STREQ(g_step_record.text, "Single assignments");
  step_goto(1);
  EXPECT_EQ(g_step_record.kind, STEP_KIND_SOLUTION);
  EXPECT_EQ(g_step_record.ntruths, 0);
  EXPECT_EQ(g_found_count, 0);
}

// A grid whose first singles meet a contradiction: logged, nothing recorded, the grid as it was,
// and the run idle again (the early exit still takes the end of the run).
TEST(StepSolver, ContradictionInTheFirstSinglesFailsAndRecordsNothing) {
  for (bool window : {true, false}) {
    load_solver_puzzle(step_puzzle("medium"), 0, window);
    int open_cell = -1;
    for (int cell = 0; cell < NCELLS && open_cell < 0; cell++)
      if (g_can_state[cell * 9] != CAN_TRUE && g_digit_grid[cell] == 0) open_cell = cell;
    // Every candidate of one empty cell gone.
    for (int d = 0; d < 9; d++)
      if (g_can_state[open_cell * 9 + d] & CAN_OPEN) g_can_state[open_cell * 9 + d] = 0;
    rebuild_candidate_model();
    std::string before = states_text();
    solve_puzzle(1);
    EXPECT_TRUE(g_fake_windows.logged("Fail at Singles\n", 4)) << window;
    EXPECT_EQ(g_nsteps, 0) << window;
    EXPECT_EQ(states_text(), before) << window;
    EXPECT_EQ(g_search_busy.load(), 0) << window;
    EXPECT_EQ(g_stop.load(), 1) << window;
  }
}

// The user's Stop while a solve runs: the next search sees it and the run ends on "Exit...",
// idle, every step recorded so far sound.
TEST(StepSolver, StopRequestEndsTheSolveWithExit) {
  load_solver_puzzle(step_puzzle("medium"), 0, true);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  int lists = 0;
  g_fake_windows.on_call = [&](const std::string& name) {
    if (name == "solver_write_solution_list" && ++lists == 4) g_stop = 1;
  };
  solve_puzzle(1);
  g_fake_windows.on_call = nullptr;
  EXPECT_EQ(g_search_busy.load(), 0);
  EXPECT_EQ(g_stop.load(), 1);
  History h = walk_history(solution);
  ASSERT_FALSE(h.names.empty());
  EXPECT_TRUE(ends_with(h.names.back(), "Exit.... ")) << h.names.back();
  EXPECT_LE(h.names.size(), 5u);
  EXPECT_EQ(h.disagreement, "");
}

// A stop asked at any moment of the solve's start (once the worker has marked the run and cleared
// the stop word, through the solver's own first steps, which clear it again on their way) ends the
// solve on "Exit...", as a stop asked later does.
TEST(StepSolver, AStopAskedAsTheSolveStartsIsKept) {
  for (int at_call = 0; at_call <= 6; at_call++) {
    SCOPED_TRACE("stop asked at window call " + std::to_string(at_call));
    load_solver_puzzle(step_puzzle("medium"), 0, true);
    u8 solution[81];
    memcpy(solution, g_solution, sizeof solution);
    int calls = 0;
    g_fake_windows.on_call = [&](const std::string&) {
      if (++calls == at_call) request_stop();
    };
    {
      EngineBusyMark run(WORK_PASS);
      if (at_call == 0) {
        clear_stop();
        request_stop();
      }
      solve_puzzle(1);
    }
    g_fake_windows.on_call = nullptr;
    EXPECT_EQ(g_stop.load(), 1);
    History h = walk_history(solution);
    ASSERT_FALSE(h.names.empty());
    EXPECT_TRUE(ends_with(h.names.back(), "Exit.... ")) << h.names.back();
    EXPECT_LE(h.names.size(), 6u) << "a whole solve records 23 steps";
    EXPECT_EQ(h.disagreement, "");
  }
}

// Only logics of rank 0 are kept (the solver option without Auto): every path a find keeps is
// classified with rank 0, and a solve whose search meets a refused logic ends on "No Path...".
TEST(StepSolver, RankZeroOnlyKeepsRankZeroLogics) {
  for (int mode : {0, 1}) {
    load_solver_puzzle(step_puzzle("low"), 1, true);
    g_options.solver_options = 0x2;
    g_options.max_truths = 4;
    g_ncand_truth = 0x3e;
    solve_puzzle(mode);
    EXPECT_EQ(g_search_busy.load(), 0);
    if (mode == 0) {
      for (int k = 0; k < g_npaths; k++) {
        EXPECT_TRUE(g_paths[k].flags & PATH_CLASSIFIED) << k;
        EXPECT_EQ(g_paths[k].rank, 0) << k;
      }
    } else {
      ASSERT_GT(g_nsteps, 0);
      step_goto(g_nsteps - 1);
      std::string last = g_step_record.name;
      EXPECT_TRUE(ends_with(last, SOLUTION_NAME) || ends_with(last, NO_PATH_NAME)) << last;
      if (ends_with(last, NO_PATH_NAME)) {
        EXPECT_TRUE(g_fake_windows.logged("No Path \n", 4));
      }
    }
  }
}

// A solve started from step 5 of an earlier one cuts the history there: steps 0-4 stay, step 5
// is the grid it started from, and the new steps follow.
TEST(StepSolver, ASolveFromAnEarlierStepCutsTheHistoryThere) {
  load_solver_puzzle(step_puzzle("medium"), 0, true);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  solve_puzzle(1);
  History first = walk_history(solution);
  ASSERT_GT(first.names.size(), 8u);
  step_goto(5);
  std::string grid5 = states_text();
  rebuild_candidate_model();
  solve_puzzle(1);
  EXPECT_EQ(g_step_cur, 5) << "the solve shows the step where it started";
  EXPECT_EQ(states_text(), grid5);
  History second = walk_history(solution);
  EXPECT_EQ(second.disagreement, "");
  ASSERT_GT(second.names.size(), 6u);
  for (int i = 0; i < 5; i++) EXPECT_EQ(second.names[i], first.names[i]) << i;
  EXPECT_TRUE(ends_with(second.names.back(), SOLUTION_NAME));
  step_goto(5);
  EXPECT_EQ(g_step_record.step, 5);
  EXPECT_EQ(states_text(), grid5);
}

// At most g_solver_step_limit steps are counted (logic and singles steps alike); the solve then
// ends without a message and without a last step of its own.
TEST(StepSolver, CountedStepsStopAtTheLimitWithoutAMessage) {
  load_solver_puzzle(step_puzzle("medium"), 0, true);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  g_solver_step_limit = 3;
  solve_puzzle(1);
  History h = walk_history(solution);
  EXPECT_EQ(g_solve_steps, 3);
  int initial_singles = ends_with(h.names[0], "Singles.... ") && h.names.size() > 1 &&
                        !ends_with(h.names[1], "Singles.... ");
  EXPECT_EQ((int)h.names.size(), 3 + initial_singles);
  for (const std::string& name : h.names) {
    EXPECT_FALSE(ends_with(name, SOLUTION_NAME)) << name;
    EXPECT_FALSE(ends_with(name, NO_PATH_NAME)) << name;
  }
  for (const auto& line : g_fake_windows.log) EXPECT_NE(line.style & 0xf, 4) << line.text;
  EXPECT_EQ(h.disagreement, "");
  EXPECT_EQ(g_search_busy.load(), 0);
}

// A solve that starts late in the history fills it: the push past the last step is refused by
// name, nothing is written past it, and the solve ends there, idle.
TEST(StepSolver, FullHistoryEndsTheSolveAtItsLastStep) {
  load_solver_puzzle(step_puzzle("medium"), 0, true);
  u8 solution[81];
  memcpy(solution, g_solution, sizeof solution);
  step_set_index(MAX_STEPS - 6);
  solve_puzzle(1);
  EXPECT_TRUE(g_fake_windows.logged("step_push:steps> MAX_STEPS\n", 3));
  EXPECT_EQ(g_nsteps, MAX_STEPS);
  EXPECT_EQ(g_search_busy.load(), 0);
  EXPECT_EQ(g_step_cur, MAX_STEPS - 6);
  for (int i = MAX_STEPS - 6; i < MAX_STEPS; i++) {
    step_goto(i);
    EXPECT_EQ(grid_disagreement(solution), "") << i;
    EXPECT_EQ(g_step_record.step, i);
  }
}

// The engine loop's solver jobs: both solve jobs run a solve, the find job a find that leaves the
// grid as it is.
TEST(StepSolver, EngineLoopJobsRunTheSolver) {
  for (int job : {JOB_SOLVE, JOB_SOLVE_MODE2, JOB_FIND}) {
    load_solver_puzzle(step_puzzle("low"), 0, true);
    g_options.main_flags = OPT_NO_AUTO_SINGLES;
    std::string start = states_text();
    g_job = job;
    engine_pass(0);
    EXPECT_EQ(g_fake_windows.count("refresh_solver_window"), 1) << job;
    EXPECT_EQ(g_job.load(), 0) << job;
    EXPECT_EQ(g_search_busy.load(), 0) << job;
    if (job == JOB_FIND) {
      EXPECT_GT(g_found_count, 0);
      EXPECT_EQ(g_nsteps, 1) << "a find records the grid with its first path";
      step_goto(0);
      EXPECT_EQ(states_text(), start);
    } else {
      ASSERT_GT(g_nsteps, 1) << job;
      step_goto(g_nsteps - 1);
      EXPECT_TRUE(ends_with(g_step_record.name, SOLUTION_NAME)) << job;
    }
  }
}

TEST(StepSolver, MultiSolutionPuzzleIsReportedAndStillSolvedSoundly) {
  // A unique puzzle with one given removed.
  std::string puzzle = step_puzzle("low");
  for (char& ch : puzzle)
    if (ch != '.') {
      ch = '.';
      break;
    }
  load_solver_puzzle(puzzle, 0, false);
  ASSERT_EQ(g_solution_known, 2);
  solve_puzzle(1);
  EXPECT_TRUE(g_fake_windows.logged("Multi-solution puzzle\n", 4));
  EXPECT_EQ(g_search_busy.load(), 0);
  // Whatever it placed or eliminated holds in every solution.
  u8 grid[81];
  for (const std::string& s : oracle_solutions(puzzle, 50)) {
    for (int cell = 0; cell < NCELLS; cell++) grid[cell] = (u8)(s[cell] - '0');
    EXPECT_EQ(grid_disagreement(grid), "") << s;
  }
}

// --- The step's path and the ordering key ---------------------------------------------------

// A stored path of `ntruths` row-digit sets named by method `method` (0: never named).
int add_named_path(int ntruths, int method, int target) {
  i16 list[20];
  static int next_set = 0;
  for (int i = 0; i < ntruths; i++) list[i] = (i16)(next_set++ % NCONSTRAINTS);
  list[ntruths] = (i16)target;
  EXPECT_EQ(add_path_from_lists(list, nullptr, ntruths, 0, 0x10000), 0);
  int path = g_npaths - 1;
  if (method) {
    g_paths[path].method_id = (i16)method;
    g_paths[path].flags |= PATH_CLASSIFIED;
  }
  return path;
}

void set_state(int method, int state) {
  int position = method_position(method);
  g_method_active[position] = make_order_word(order_word_row(g_method_active[position]), state);
}

TEST(StepChoice, OrderingKeyFields) {
  load_solver_puzzle(step_puzzle("low"));
  reset_edit_buffer();
  g_logic_mode = LM_SET_EDIT;
  int p = add_named_path(3, 41, 100);  // XY-Wings
  g_paths[p].nelims = 5;
  g_paths[p].nassigns = 2;
  u32 position = (u32)method_position(41);
  EXPECT_EQ(path_order_key(p), (3u << 25) | (4u << 22) | (1u << 10) | position);
  set_state(41, METHOD_PREFERRED);
  EXPECT_EQ(path_order_key(p), (3u << 25) | (3u << 22) | (1u << 10) | position);
  g_logic_mode |= LM_FAVOUR_ELIMS;
  EXPECT_EQ(path_order_key(p), (3u << 25) | (3u << 22) | (2u << 18) | (5u << 11) | (1u << 10) | position);
  int unnamed = add_named_path(3, 0, 101);
  EXPECT_EQ(path_order_key(unnamed) & 0xff, (u32)METHOD_POSITION_UNNAMED);
  set_path_order_key(p);
  EXPECT_TRUE(g_paths[p].flags & PATH_KEY_VALID);
  EXPECT_EQ((u32)g_paths[p].order_key, path_order_key(p));
  set_path_order_key(-1);
  set_path_order_key(MAX_PATH);
}

// Two paths of 3 truths, one of a preferred method and one not: the preferred one is the step's
// path whatever the positions of their methods; a smaller logic still comes first; among equal
// keys the lower index; without keys path 0.
TEST(StepChoice, SmallestKeyWithThePreferredMethodWinningTies) {
  load_solver_puzzle(step_puzzle("low"));
  const struct {
    int first_method, second_method, preferred, first_size, second_size, chosen;
  } cases[] = {
      {8, 41, 41, 3, 3, 1},    // the preferred method stands later in the order
      {41, 8, 41, 3, 3, 0},    // ... or earlier: it wins either way
      {41, 8, 0, 3, 3, 1},     // none preferred: the earlier position
      {8, 41, 41, 2, 3, 0},    // a smaller logic beats a preferred one
      {41, 41, 0, 3, 3, 0},    // equal keys: the lower index
  };
  for (const auto& c : cases) {
    activate_method_order(2);
    if (c.preferred) set_state(c.preferred, METHOD_PREFERRED);
    reset_edit_buffer();
    add_named_path(2, 30, 7);  // unkeyed paths take no part
    int a = add_named_path(c.first_size, c.first_method, 10);
    int b = add_named_path(c.second_size, c.second_method, 11);
    set_path_order_key(a);
    set_path_order_key(b);
    EXPECT_EQ(choose_step_path(), c.chosen == 0 ? a : b) << c.first_method << " " << c.second_method;
  }
  reset_edit_buffer();
  add_named_path(3, 41, 10);
  add_named_path(2, 41, 11);
  EXPECT_EQ(choose_step_path(), 0) << "no key: path 0";
}

// A large path is never evaluated: whatever another path left in the elimination list, the step
// eliminates its target alone. The whip engine always eliminates the target alone.
TEST(StepChoice, LargeOrWhipPathEliminatesOnlyItsTarget) {
  load_solver_puzzle(step_puzzle("low"));
  reset_edit_buffer();
  int large = add_named_path(12, 0, 200);
  add_named_path(12, 0, 300);
  g_nelims = 3;
  g_elim_list[0] = 300, g_elim_list[1] = 301, g_elim_list[2] = 302;
  g_solver_engine = 0;
  int chosen = choose_step_path();
  ASSERT_EQ(chosen, large);
  prepare_step_path(chosen);
  EXPECT_EQ(g_nelims, 1);
  EXPECT_EQ(g_elim_list[0], 200);
  EXPECT_EQ(g_target_cand, 200);

  g_solver_engine = 1;
  int small = add_named_path(3, 41, 400);
  g_paths[small].flags |= PATH_HAS_ELIMS;
  g_nelims = 2;
  g_elim_list[0] = 401, g_elim_list[1] = 402;
  prepare_step_path(small);
  EXPECT_EQ(g_nelims, 1);
  EXPECT_EQ(g_elim_list[0], 400);
  EXPECT_FALSE(g_paths[small].flags & PATH_HAS_ELIMS);
}

// --- The path store -----------------------------------------------------------------------

// A reported path: sets s0..s(n-1), then the target.
int report(const std::vector<int>& sets, int target, int effort = 0) {
  for (size_t i = 0; i < sets.size(); i++) g_paths_set_list[i] = (i16)sets[i];
  g_paths_set_list[sets.size()] = (i16)target;
  g_paths_depth = (int)sets.size() - 1;
  g_nelims = 1;
  g_elim_list[0] = (i16)target;
  g_nassigns = 0;
  return save_found_path(target, 0, 0, effort, 1, 0);
}

TEST(SaveFoundPath, RefusesRepeatsAndSupersetsAndAFullBuffer) {
  load_solver_puzzle(step_puzzle("low"));
  reset_edit_buffer();
  g_paths_mode = 0;
  EXPECT_EQ(report({10, 20, 30}, 5), 1);
  EXPECT_EQ(g_npaths, 1);
  EXPECT_STREQ(g_path_names[0], "Complex Logic");
  EXPECT_EQ(g_paths[0].target, 5);
  EXPECT_EQ(g_step_paths[0], 3);
  EXPECT_EQ(report({30, 20, 10}, 6), 0) << "the same sets";
  EXPECT_EQ(report({10, 20, 30, 40}, 7), 0) << "an earlier path's sets and more";
  EXPECT_EQ(report({10, 40}, 8), 1);
  EXPECT_EQ(g_saved_paths, 2);

  g_npaths = MAX_PATHS_HELD;
  g_stop = 0;
  EXPECT_EQ(report({50, 60}, 9), 0);
  EXPECT_TRUE(g_fake_windows.logged("Paths limit is 4999\n", 4));
  EXPECT_EQ(g_stop.load(), 1);
  EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
}

// Whip searches over the non-solution candidates, sizes 1 to 5, until `wanted` paths are kept.
void search_real_paths(int wanted) {
  paths_init();
  paths_read_states();
  paths_load_grid(0);
  g_paths_size_mask = 0x7e;
  g_paths_plane_skip = g_paths_one_digit = g_paths_groups = g_paths_whip = g_paths_revisit = 0;
  g_stop = 0;
  for (int size = 1; size <= 5 && g_npaths < wanted; size++)
    for (int k = 0; k < g_paths_nnodes && g_npaths < wanted; k++)
      if (g_solution[g_paths_node_can[k] / 9] != g_paths_node_can[k] % 9 + 1) paths_search_c(k, size, 1);
}

// In solver mode a small path is analysed, evaluated, named and keyed, a large one stored as
// "Complex Logic" without a key; rank-0-only mode keeps only rank-0 logics, and no large one.
TEST(SaveFoundPath, SmallPathsAreNamedAndKeyedAndTheRankFilterDrops) {
  load_solver_puzzle(step_puzzle("medium"));
  reset_edit_buffer();
  g_paths_mode = PATHS_MODE_SOLVER;
  search_real_paths(3);
  ASSERT_GE(g_npaths, 1);
  for (int k = 0; k < g_npaths; k++) {
    EXPECT_TRUE(g_paths[k].flags & PATH_CLASSIFIED) << k;
    EXPECT_TRUE(g_paths[k].flags & PATH_EVALUATED) << k;
    EXPECT_TRUE(g_paths[k].flags & PATH_KEY_VALID) << k;
    EXPECT_EQ((u32)g_paths[k].order_key, path_order_key(k)) << k;
    EXPECT_GT(strlen(g_path_names[k]), 0u) << k;
  }
  EXPECT_STREQ(g_path_names[g_npaths - 1], g_class_name);
  int large = g_npaths;
  ASSERT_EQ(report({30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, 6), 1);
  EXPECT_STREQ(g_path_names[large], "Complex Logic");
  EXPECT_FALSE(g_paths[large].flags & (PATH_KEY_VALID | PATH_CLASSIFIED));

  g_rank0_only = 2;
  EXPECT_EQ(report({40, 41, 42, 43, 44, 45, 46, 47, 48, 49}, 7), 0) << "large";
  int held = g_npaths;
  search_real_paths(held + 3);
  for (int k = held; k < g_npaths; k++) {
    EXPECT_TRUE(g_paths[k].flags & PATH_CLASSIFIED) << k;
    EXPECT_EQ(g_paths[k].rank, 0) << k;
  }
}

// The save trace: path number, sets, kind letter and the effort in plain, thousands or millions.
TEST(SaveFoundPath, TraceLinesAndTheFiveHundredMark) {
  load_solver_puzzle(step_puzzle("low"));
  reset_edit_buffer();
  g_paths_mode = 0;
  g_paths_progress = 1;
  g_search_kind = 'f';
  g_schedule_phase = 2;
  const struct {
    int effort;
    const char* text;
  } cases[] = {{5, "5"}, {100000, "100000"}, {100001, "100k"}, {100000000, "100000k"}, {100000001, "100m"}};
  int n = 0;
  for (const auto& c : cases) {
    g_fake_windows.clear();
    ASSERT_EQ(report({n * 2, n * 2 + 1}, 3, c.effort), 1);
    n++;
    char line[64];
    snprintf(line, sizeof line, "(%d)save[3]f %s\n", n, c.text);
    EXPECT_TRUE(g_fake_windows.logged(line, 2)) << line;
  }
  g_paths_progress = 0;
  g_fake_windows.clear();
  // Pairs of sets from two disjoint ranges: none repeats or contains another.
  for (int k = 0; g_npaths < 499; k++) ASSERT_EQ(report({10 + k % 31, 41 + k / 31}, 1), 1);
  EXPECT_FALSE(g_fake_windows.logged("Saving 500+ paths...\n", 4));
  ASSERT_EQ(report({100, 200, 300, 301}, 1), 1);
  EXPECT_TRUE(g_fake_windows.logged("Saving 500+ paths...\n", 4));
}

}  // namespace
