// Exact-cover evaluation of small (2-4 truths), medium (8-12) and large (20+) logics of a real
// grid, the base-set analysis of "*Find All Eliminations" on the medium one, and the Eureka
// paste "as is" of a chain whose one strong link spans nearly the whole grid, on positions of a
// technique library where it makes logics of 42 to 53 truths with a single perm: the paste and
// its analysis, all that the user waits for.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base_cover.h"
#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/paste_eureka.h"
#include "files/paste_grid.h"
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

// Library positions: givens ('+' before placed digits) and the candidates deleted.
struct LibraryPosition {
  const char* givens;
  const char* deleted;
};
const LibraryPosition kEurekaPositions[] = {
    {".....+394..4...53+8...+3+478+5.25+39.+47.+2........+7371..3+64+95..6+3.2754.......+3+93.....2.8", "921 657 181"},
    {"3.4+52..8...6.+9.....5..7.3.....68+9.2+3...+734....6+315+27...1.+9+6......9.+4..6.+6.8217..5", ""},
    {"8.9.4..2..46.1....3..9........1..9455.......6983..6........4..1....9.37..3..7.4.9", ""},
};
const char kWholeGridChain[] = "r123456789c123456789n123456789=r123456744c123456789n123456789";

void BM_PasteEurekaAsIs(benchmark::State& state) {
  const LibraryPosition& pos = kEurekaPositions[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    load_library_position(pos.givens, pos.deleted);
    reset_edit_buffer();
    g_logic_mode = LM_SET_EDIT | LM_LINK_BARS_ELIMS;
    snprintf(g_paste_text, PASTE_MAX, "%s", kWholeGridChain);
    state.ResumeTiming();
    if (paste_eureka(EUREKA_AS_IS) != 1) state.SkipWithError("paste refused");
  }
  g_stop = 1;
  state.counters["truths"] = g_paths[g_cur_path].ntruths;
  state.counters["links"] = g_paths[g_cur_path].nlinks;
  state.counters["perms"] = g_nperms_found;
  state.counters["eliminations"] = g_nelims;
  state.counters["assignments"] = g_nassigns;
}

}  // namespace

BENCHMARK(BM_EvalSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvalMedium)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvalLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseBaseSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteEurekaAsIs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
