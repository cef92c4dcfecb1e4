// The classifier on evaluated logics of a real grid: small (one digit, up to 3 row truths) and
// large (three digits, every row), and the minimum link cover of 15 to 25 row truths with their
// column, box and cell links at slacks 0 and 2.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/link_cover.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/classifier.h"
#include "support/bench_grid.h"

namespace {

// Row truths of the digits (at most max_rows per digit, stopping at max_truths in all) with two or
// more open candidates, and as links every other set holding two or more base candidates.
int make_row_logic(const std::vector<int>& digits, int max_rows, int max_truths) {
  reset_edit_buffer();
  new_path(1);
  NodeBitset base;
  bits_clear(base);
  int truths = 0;
  for (int d : digits) {
    int rows = 0;
    for (int r = 0; r < 9 && rows < max_rows && truths < max_truths; r++) {
      int s = PLANE_R + r * 9 + d;
      if (g_set_count[s] < 2) continue;
      set_bit_set(*g_truth_bits, s);
      for (int w = 0; w < NODE_WORDS; w++) base.w[w] |= g_set_bits[s].w[w];
      rows++;
      truths++;
    }
  }
  for (int s = 0; s < NCONSTRAINTS; s++) {
    if (set_bit_test(*g_truth_bits, s)) continue;
    int held = 0;
    for (int w = 0; w < NODE_WORDS; w++) held += popcount(base.w[w] & g_set_bits[s].w[w]);
    if (held >= 2) set_bit_set(*g_link_bits, s);
  }
  GBg(g_cur_path, SETF_LINK_USED);
  return g_cur_path;
}

// The first logic over `count` consecutive digits that eliminates something, evaluated.
int eliminating_logic(int count, int max_rows) {
  for (int puzzle = 0; puzzle < g_bench_puzzle_count; puzzle++) {
    load_bench_puzzle(g_bench_puzzles[puzzle]);
    for (int first = 0; first < 9; first++) {
      std::vector<int> digits;
      for (int k = 0; k < count; k++) digits.push_back((first + k) % 9);
      int path = make_row_logic(digits, max_rows, 99);
      g_stop = 0;
      if (dlx_eval_logic(path, 9) == 0 && g_nelims > 0) return path;
    }
  }
  return -1;
}

void run_classify(benchmark::State& state, int count, int max_rows) {
  int path = eliminating_logic(count, max_rows);
  if (path < 0) {
    state.SkipWithError("no eliminating logic");
    return;
  }
  int named = 0;
  for (auto _ : state) {
    g_stop = 0;
    benchmark::DoNotOptimize(named = classify_logic(path, 99, 2));
  }
  g_stop = 1;
  state.counters["truths"] = g_paths[path].ntruths;
  state.counters["links"] = g_paths[path].nused_links;
  state.counters["rank"] = g_paths[path].rank;
  state.counters["named"] = named;
}

void BM_ClassifySmall(benchmark::State& state) { run_classify(state, 1, 3); }
void BM_ClassifyLarge(benchmark::State& state) { run_classify(state, 3, 9); }

void BM_MinLinkCover(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[0]);
  int ntruths = (int)state.range(0), slack = (int)state.range(1);
  std::vector<int> digits = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  int path = make_row_logic(digits, 9, ntruths);
  int cover = 0;
  g_stop = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cover = logic_min_link_cover(g_paths[path], slack));
  g_stop = 1;
  state.counters["truths"] = g_paths[path].ntruths;
  state.counters["links"] = g_paths[path].nlinks;
  state.counters["cover"] = cover;
  state.counters["covers"] = g_dlx_count;
}

}  // namespace

BENCHMARK(BM_ClassifySmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassifyLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinLinkCover)->ArgsProduct({{15, 20, 25}, {0, 2}})->Unit(benchmark::kMillisecond);
