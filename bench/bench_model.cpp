// One full rebuild of the candidate model (nodes, set records, links, numbering, peers), as every
// engine pass does it, at about 200 and exactly 320 open candidates.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"

static void open_candidates(int count) {
  // Spread the open candidates over the whole grid so that every plane has links.
  memset(g_can_state, 0, sizeof g_can_state);
  int opened = 0;
  for (int step = 0; opened < count; step++)
    for (int can = step; can < NCANDS && opened < count; can += 3)
      if (!(g_can_state[can] & CAN_OPEN)) {
        g_can_state[can] = CAN_OPEN;
        opened++;
      }
}

static void BM_ModelRebuild(benchmark::State& state) {
  open_candidates((int)state.range(0));
  for (auto _ : state) {
    init_candidate_nodes();
    build_set_records();
    make_all_links();
    benchmark::DoNotOptimize(prepare_candidates());
  }
  state.SetLabel(std::to_string(g_inode) + " open candidates");
}
BENCHMARK(BM_ModelRebuild)->Arg(200)->Arg(320)->Unit(benchmark::kMicrosecond);
