// Exact-cover evaluation of small (2-4 truths), medium (8-12) and large (20+) logics of a real
// grid, and the base-set analysis of "*Find All Eliminations" on the medium one.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base_cover.h"
#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "support/bench_grid.h"

namespace {

// Digit-d truths of rows with an open candidate (at most max_rows per digit), their columns and
// boxes as links, and the cells holding two or more base candidates.
int make_digit_logic(const std::vector<int>& digits, int max_rows) {
  reset_edit_buffer();
  new_path(1);
  NodeBitset base;
  bits_clear(base);
  for (int d : digits) {
    int rows = 0;
    for (int r = 0; r < 9 && rows < max_rows; r++) {
      int s = PLANE_R + r * 9 + d;
      if (g_set_count[s] < 1) continue;
      set_bit_set(*g_truth_bits, s);
      for (int w = 0; w < NODE_WORDS; w++) base.w[w] |= g_set_bits[s].w[w];
      rows++;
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

// The first logic of `count` consecutive digits (from each starting digit in turn) that
// eliminates something; the one of digit 0 on when none does.
int eliminating_logic(int count, int max_rows) {
  for (int first = 0; first < 9; first++) {
    std::vector<int> digits;
    for (int k = 0; k < count; k++) digits.push_back((first + k) % 9);
    int path = make_digit_logic(digits, max_rows);
    g_stop = 0;
    if (dlx_eval_logic(path, 0) == 0 && g_nelims > 0) return path;
  }
  std::vector<int> digits;
  for (int k = 0; k < count; k++) digits.push_back(k);
  return make_digit_logic(digits, max_rows);
}

void run_eval(benchmark::State& state, int count, int max_rows) {
  load_bench_puzzle(g_bench_puzzles[0]);
  int path = eliminating_logic(count, max_rows);
  for (auto _ : state) {
    g_stop = 0;
    if (dlx_eval_logic(path, 0) != 0) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(g_nelims);
  }
  state.counters["truths"] = g_paths[path].ntruths;
  state.counters["links"] = g_paths[path].nused_links;
  state.counters["perms"] = g_nperms_found;
  state.counters["eliminations"] = g_nelims;
}

void BM_EvalSmall(benchmark::State& state) { run_eval(state, 1, 3); }
void BM_EvalMedium(benchmark::State& state) { run_eval(state, 2, 5); }
void BM_EvalLarge(benchmark::State& state) { run_eval(state, 3, 9); }

void BM_AnalyseBaseSets(benchmark::State& state) {
  load_bench_puzzle(g_bench_puzzles[0]);
  int path = eliminating_logic(2, 5);
  for (auto _ : state) {
    state.PauseTiming();
    set_bits_clear(*path_links(path));
    select_path_record(path, 1);
    state.ResumeTiming();
    g_stop = 0;
    benchmark::DoNotOptimize(analyse_base_sets(path, 0));
  }
  state.counters["kept_links"] = g_paths[path].nlinks;
  state.counters["eliminations"] = g_nelims;
}

}  // namespace

BENCHMARK(BM_EvalSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvalMedium)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvalLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseBaseSets)->Unit(benchmark::kMillisecond);
