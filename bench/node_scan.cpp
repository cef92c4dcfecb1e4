// One node scan under the default search parameters (999 ms, 9999 perms, 100 sets): a node
// search from every open candidate of a hard grid, as the Chaos scan runs it.
#include <benchmark/benchmark.h>

#include "engine/candidate_nodes.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "support/bench_grid.h"

static void BM_NodeScan(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[state.range(0)]);
  g_chaos_params = CHAOS_PARAMS_INITIAL;
  g_chaos_flag = 0;
  g_len_limit = 288;
  g_stop = 0;
  int refuted = 0;
  for (auto _ : state) {
    refuted = 0;
    for (int node = 0; node < g_inode; node++) refuted += node_search(node, 0, SF_NO_RESULT_LINE) == 0;
  }
  state.counters["nodes"] = g_inode;
  state.counters["refuted"] = refuted;
  state.counters["nodes_per_second"] = benchmark::Counter((double)g_inode, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NodeScan)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
