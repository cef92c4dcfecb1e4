// One Chaos pass over the candidates (node scan, then the retrace of every find) of each grid of
// a seeded sample of 20 of the hardest known puzzles, under the default limits of 100 sets and
// 9999 perms a search step, without the time limits. Reports the grids that got at least one
// logic recorded as a path, the grids with at least one find, and the time per grid. Every
// recorded logic is checked with the tests' brute-force oracle: it must eliminate something and
// nothing of the solution.
//   chaos_pass [puzzle file]   (default: the project's copy of the sample)
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "support/bench_grid.h"
#include "support/logic_oracle.h"
#include "support/oracle_solver.h"

namespace {

std::vector<std::string> g_grids;

void read_grids(const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= 81 && line[0] != '#') g_grids.push_back(line.substr(0, 81));
}

// Recorded paths whose truths, enumerated by the oracle, eliminate nothing or a candidate of the
// solution; paths with too many assignments to enumerate count in unchecked.
int unproven_paths(const std::string& solution, int& unchecked) {
  int bad = 0;
  for (int path = 0; path < g_npaths; path++) {
    OracleLogic logic;
    for (int s = 0; s < NCONSTRAINTS; s++) {
      if (!set_bit_test(*path_truths(path), s)) continue;
      std::vector<int> open;
      for (int c : oracle_set_members(s))
        if (g_can_state[c] & CAN_OPEN) open.push_back(c);
      logic.truths.push_back(open);
    }
    OracleResult r = oracle_evaluate(logic, 20000000, false);
    if (r.outcome == OracleOutcome::TooMany) {
      unchecked++;
      continue;
    }
    bool ok = r.outcome == OracleOutcome::Proven && !r.base_eliminated.empty();
    for (int c : r.base_eliminated) ok = ok && solution[c / 9] != '1' + c % 9;
    bad += !ok;
  }
  return bad;
}

void BM_ChaosPass(benchmark::State& state) {
  bt_init_mask_tables();
  bt_init_box_tables();
  int with_logic = 0, with_find = 0, paths = 0, unproven = 0, unchecked = 0;
  double seconds = 0;
  for (auto _ : state) {
    with_logic = with_find = paths = unproven = unchecked = 0;
    seconds = 0;
    for (const std::string& grid : g_grids) {
      load_bench_puzzle(grid.c_str());
      evaluate_grid(EVAL_LOADED);
      g_chaos_params = CHAOS_PARAMS_INITIAL;
      g_chaos_params.options = OPT_LENGTH | OPT_SIZE | OPT_ONE_RESULT | OPT_MANY_RESULTS | OPT_NODES;
      g_chaos_params.trace_mode = 2;
      g_chaos_flag = 0;
      g_chaos_cmd = CHAOS_SCAN_RETRACE;
      auto start = std::chrono::steady_clock::now();
      run_chaos();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      with_find += g_found_len > 0;
      with_logic += g_npaths > 0;
      paths += g_npaths;
      state.PauseTiming();
      std::vector<std::string> solutions = oracle_solutions(grid, 2);
      if (solutions.size() == 1) unproven += unproven_paths(solutions[0], unchecked);
      state.ResumeTiming();
    }
  }
  if (unproven) state.SkipWithError("a recorded logic is not proven by the oracle");
  state.counters["grids"] = (double)g_grids.size();
  state.counters["grids_with_logic"] = with_logic;
  state.counters["grids_with_find"] = with_find;
  state.counters["paths"] = paths;
  state.counters["unproven_paths"] = unproven;
  state.counters["unchecked_paths"] = unchecked;
  state.counters["pass_seconds"] = seconds;  // wall time of the 20 Chaos runs alone
}
BENCHMARK(BM_ChaosPass)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  read_grids(argc > 1 ? argv[1] : MORVA_SOURCE_DIR "/tests/data/forum_hardest_sample.txt");
  if (g_grids.empty()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
