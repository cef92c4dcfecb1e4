// One pass of the almost-locked-set enumeration, as every engine pass runs it.
#include <benchmark/benchmark.h>

#include "engine/als.h"
#include "support/bench_grid.h"

static void BM_FindAllAls(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[state.range(0)]);
  int found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = find_all_als());
  state.counters["entries"] = found;
}
BENCHMARK(BM_FindAllAls)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
