// The cover-set group search on logics of 10 to 40 row truths, taken digit by digit, with every
// column and box link of their digits: the classifier's count of the links needed (sizes 0 to 3)
// and the listing of a path's groups (sizes 0 and 1, up to 1000 groups). Lists of 64 links or
// more run the 128-bit search.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/requests.h"
#include "support/bench_grid.h"

// Builds path 0 of the first ntruths row-digit sets with two or more open candidates, digit by
// digit, and the column and box sets that meet them as links. Returns the link count.
static int build_row_logic(int puzzle, int ntruths, NodeBitset& cands, std::vector<i16>& links) {
  load_bench_puzzle(g_bench_puzzles[puzzle]);
  reset_edit_buffer();
  std::vector<i16> truths;
  cands = NodeBitset{};
  for (int d = 0; d < 9 && (int)truths.size() < ntruths; d++)
    for (int r = 0; r < 9 && (int)truths.size() < ntruths; r++) {
      int s = r * 9 + d;
      if (g_set_count[s] < 2) continue;
      truths.push_back((i16)s);
      for (int w = 0; w < NODE_WORDS; w++) cands.w[w] |= g_set_bits[s].w[w];
    }
  links.clear();
  for (int s = PLANE_C; s < NCONSTRAINTS; s++) {
    if (s >= PLANE_N && s < PLANE_B) continue;
    bool meets = false;
    for (int w = 0; w < NODE_WORDS; w++) meets |= (g_set_bits[s].w[w] & cands.w[w]) != 0;
    if (meets) links.push_back((i16)s);
  }
  add_path_from_lists(truths.data(), links.data(), (int)truths.size(), (int)links.size(), 0);
  GBg(0, SETF_LINK_USED);
  return (int)links.size();
}

static void BM_CoverBySize(benchmark::State& state) {
  NodeBitset cands;
  std::vector<i16> links;
  int n = build_row_logic(1, (int)state.range(0), cands, links);
  g_stop = 0;
  int result = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        result = find_cover_groups_by_size(0, cands, links.data(), n, 0, 3));
  g_stop = 1;
  state.counters["links"] = n;
  state.counters["cover"] = result;
}
BENCHMARK(BM_CoverBySize)->Arg(10)->Arg(15)->Arg(20)->Arg(25)->Arg(40)->Unit(benchmark::kMillisecond);

static void BM_ListGroups(benchmark::State& state) {
  NodeBitset cands;
  std::vector<i16> links;
  int n = build_row_logic(1, (int)state.range(0), cands, links);
  g_stop = 0;
  int groups = 0;
  for (auto _ : state) benchmark::DoNotOptimize(groups = GBc(0, 2, 0, 1));
  g_stop = 1;
  state.counters["links"] = n;
  state.counters["groups"] = groups;
}
BENCHMARK(BM_ListGroups)->Arg(10)->Arg(15)->Arg(20)->Arg(25)->Arg(40)->Unit(benchmark::kMillisecond);
