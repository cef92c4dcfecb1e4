// The path engines on hard puzzles: every candidate searched as a target at sizes 1 to 5 with
// each engine, a whole step-by-step solve with the path engine, and a perm-engine step on one of
// the hardest known puzzles, where little is found.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"

namespace {

// From the "top 1465" list: its hardest step needs a path of seven sets.
const char* const HARD = "..6...5....3..4...2...7.4....93...7....46....8....23...7..9..2....5...161........";
// From the players' list of the hardest puzzles.
const char* const HARDEST = "98.7..6..75..4..9...3..9..78....7..9...2..1......1..6.3......2..7...3..5..84.....";

using Engine = int (*)(int, int, int);
const Engine ENGINES[] = {nullptr, paths_search_c, paths_search_b, paths_search_perms};

// Loads the givens into the cell layer (candidates are what the givens leave), runs singles and
// loads the nodes, in rating mode so that nothing is stored.
void load(const char* puzzle) {
  int given[81];
  for (int cell = 0; cell < 81; cell++) given[cell] = puzzle[cell] >= '1' && puzzle[cell] <= '9' ? puzzle[cell] - '0' : 0;
  for (int cell = 0; cell < 81; cell++)
    for (int d = 0; d < 9; d++) {
      u8 state = given[cell] ? (given[cell] == d + 1 ? CAN_TRUE : 0) : CAN_OPEN;
      for (int other = 0; other < 81 && state == CAN_OPEN; other++) {
        bool peer = other / 9 == cell / 9 || other % 9 == cell % 9 ||
                    (other / 27 == cell / 27 && other % 9 / 3 == cell % 9 / 3);
        if (peer && given[other] == d + 1) state = 0;
      }
      g_can_state[cell * 9 + d] = state;
    }
  paths_init();
  paths_read_states();
  paths_load_grid(0);
  paths_singles();
  paths_load_grid(2);
}

void set_engine_defaults() {
  g_stop = 0;
  g_paths_mode = PATHS_MODE_RATING;
  g_paths_size_mask = 0x3e;
  g_paths_plane_skip = g_paths_one_digit = g_paths_groups = g_paths_whip = g_paths_revisit = 0;
  g_paths_perm_adapt = 1;
  g_paths_perm_min = 1;
  g_paths_perm_max = 2;
  g_paths_link_width = 2;
  g_paths_forward = 1;
}

// The first target found at the smallest size up to `largest`; -1 when none.
int one_step(Engine run, int largest, int* size_found) {
  for (int size = 1; size <= largest; size++)
    for (int k = 0; k < g_paths_nnodes; k++)
      if (run(k, size, 1)) {
        *size_found = size;
        return g_paths_node_can[k];
      }
  return -1;
}

// Every candidate as a target at every size from 1 to 5: the work of a step that needs a path of
// five sets, per engine.
void BM_TargetScan(benchmark::State& state) {
  set_engine_defaults();
  load(HARD);
  Engine run = ENGINES[state.range(0)];
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int size = 1; size <= 5; size++)
      for (int k = 0; k < g_paths_nnodes; k++) found += run(k, size, 1) > 0;
  }
  state.SetItemsProcessed(state.iterations() * 5 * g_paths_nnodes);
  state.SetLabel("engine " + std::to_string(state.range(0)) + ", " + std::to_string(g_paths_nnodes) + " nodes, " +
                 std::to_string(found) + " found");
}
BENCHMARK(BM_TargetScan)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Step by step with the path engine: the target of the smallest path is eliminated, singles
// follow, until the grid is full or no path of up to 12 sets is left.
void BM_StepSolve(benchmark::State& state) {
  set_engine_defaults();
  int steps = 0, solved = 0;
  for (auto _ : state) {
    load(HARD);
    steps = 0;
    int size;
    for (int target; g_paths_nsolved < 81 && (target = one_step(paths_search_c, 12, &size)) >= 0; steps++) {
      g_paths_single_pending = 0;
      paths_eliminate(target);
      if (g_paths_single_pending && paths_singles() < 0) break;
      paths_load_grid(2);
    }
    solved = g_paths_nsolved;
  }
  state.SetLabel(std::to_string(steps) + " steps, " + std::to_string(solved) + " cells");
}
BENCHMARK(BM_StepSolve)->Unit(benchmark::kMillisecond);

// The perm engine with wider settings on a puzzle where short paths are rare.
void BM_PermStepOnHardest(benchmark::State& state) {
  set_engine_defaults();
  g_paths_perm_min = 2;
  g_paths_perm_max = 4;
  g_paths_forward = 2;
  load(HARDEST);
  int size = 0, target = -1;
  for (auto _ : state) benchmark::DoNotOptimize(target = one_step(paths_search_perms, 8, &size));
  state.SetLabel(target < 0 ? "nothing up to 8 sets" : "size " + std::to_string(size));
}
BENCHMARK(BM_PermStepOnHardest)->Unit(benchmark::kMillisecond);

}  // namespace
