// General AUR patterns from UR markers, each on a grid of exactly its markers: the exact-cover
// search of a pattern with several covers (a Latin square of order three in three boxes, 27
// markers), the relaxed search run to the end (rows of two cells on three digits: 6^k solutions,
// 3^k footprints, given to DXAUR directly) and the relaxed search cut off at its footprint limit
// (six such rows as markers).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/pattern_search.h"
#include "engine/requests.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"

static int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }

static void load_open(const std::vector<int>& open) {
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  memset(g_can_state, 0, sizeof g_can_state);
  for (int c : open) g_can_state[c] = CAN_OPEN;
  init_candidate_nodes();
  build_set_records();
  make_all_links();
  prepare_candidates();
  g_solution_known = 1;
  g_stop = 0;
}

static std::vector<int> latin_square() {
  std::vector<int> out;
  for (int r = 1; r <= 3; r++)
    for (int c : {1, 4, 7})
      for (int d = 1; d <= 3; d++) out.push_back(cand(r, c, d));
  return out;
}

static std::vector<int> rows_of_pairs(int k) {
  std::vector<int> out;
  for (int r = 1; r <= k; r++)
    for (int c = 1; c <= 2; c++)
      for (int d = 1; d <= 3; d++) out.push_back(cand(r, c, d));
  return out;
}

static void BM_PatternSeveralCovers(benchmark::State& state) {
  std::vector<int> markers = latin_square();
  load_open(markers);
  for (auto _ : state) find_aurs(markers.data(), (int)markers.size());
  state.counters["status"] = g_aur_status;
}
BENCHMARK(BM_PatternSeveralCovers)->Unit(benchmark::kMicrosecond);

static void BM_RelaxedSearchComplete(benchmark::State& state) {
  int k = (int)state.range(0);
  std::vector<int> pattern = rows_of_pairs(k);
  load_open(pattern);
  std::vector<i16> sets;
  NodeBitset bits{};
  for (int c : pattern) bit_set(bits, g_can_to_node[c]);
  for (int r = 0; r < k; r++) {
    sets.push_back((i16)(PLANE_N + r * 9));
    sets.push_back((i16)(PLANE_N + r * 9 + 1));
    for (int d = 0; d < 3; d++) sets.push_back((i16)(r * 9 + d));
  }
  AurRecord rec{};
  rec.plane_sets[0] = (u8)(3 * k);
  rec.plane_sets[1] = rec.plane_sets[2] = rec.plane_sets[3] = rec.min_plane = (u8)(2 * k);
  int result = 0, size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = DXAUR(sets.data(), (int)sets.size(), size, rec, bits));
  state.counters["perms"] = result;
}
BENCHMARK(BM_RelaxedSearchComplete)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

static void BM_RelaxedSearchCutOff(benchmark::State& state) {
  std::vector<int> markers = rows_of_pairs(6);
  load_open(markers);
  for (auto _ : state) find_aurs(markers.data(), (int)markers.size());
  state.counters["records"] = g_naurs;
}
BENCHMARK(BM_RelaxedSearchCutOff)->Unit(benchmark::kMillisecond);
