// Perm expansion by independent cells of a real grid until about a million perms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/candidate_nodes.h"
#include "engine/perm_ring.h"
#include "support/bench_grid.h"

// Cells whose open counts multiply to close to target perms (never above 1.3 x target).
static std::vector<int> cells_for(long long target) {
  std::vector<int> cells;
  long long perms = 1;
  for (int s = PLANE_N; s < PLANE_B; s++) {
    if (g_set_count[s] < 2 || perms * g_set_count[s] * 10 > target * 13) continue;
    cells.push_back(s);
    perms *= g_set_count[s];
  }
  return cells;
}

static void BM_PermExpansion(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[0]);
  std::vector<int> cells = cells_for(state.range(0));
  long long made = 0;
  for (auto _ : state) {
    g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
    clear_next_perm(1);
    for (int s : cells) {
      if (expand_perms(s)) state.SkipWithError("expansion failed");
      made += g_new_perms;
    }
    benchmark::DoNotOptimize(g_perms[g_gen_start]);
  }
  state.counters["last_generation"] = current_generation_size();
  state.counters["perms_per_second"] = benchmark::Counter((double)made, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PermExpansion)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Choosing the next set over a generation of about 100,000 perms.
static void BM_ChooseNextSet(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[0]);
  std::vector<int> cells = cells_for(100000);
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  clear_next_perm(1);
  for (int s : cells) expand_perms(s);
  for (int s = 0; s < NSETS; s++) g_set_used[s] = g_set_count[s] == 0 ? SU_EMPTY : 0;
  for (auto _ : state) benchmark::DoNotOptimize(choose_next_set(0x11, 0));
  state.counters["generation"] = current_generation_size();
}
BENCHMARK(BM_ChooseNextSet)->Unit(benchmark::kMillisecond);
