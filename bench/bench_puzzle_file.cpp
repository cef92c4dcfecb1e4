// Puzzle file speed on a full file of 2000 entries: reading the index of titles, loading one
// entry, and saving over one entry (a rebuild of the whole file with its fsync).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/candidate_model.h"
#include "files/entry_ops.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"

namespace {

std::string g_bench_home;

void remove_home() {
  std::error_code ignored;
  std::filesystem::remove_all(g_bench_home, ignored);
}

// A temporary home whose "puzzle/morvan.sud" holds 2000 entries, made through the program's
// own writers: one saved entry, then copies of the file pasted onto its end.
void ensure_full_file() {
  if (!g_bench_home.empty()) return;
  char pattern[] = "/tmp/morva-bench-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  g_bench_home = pattern;
  atexit(remove_home);
  std::filesystem::create_directory(g_bench_home + "/puzzle");
  init_home_paths(g_bench_home.c_str());
  if (!create_puzzle_file(g_puzzle_dir, g_puzzle_file)) abort();
  for (int i = 0; i < NCANDS; i++) g_can_state[i] = i % 9 == i / 81 % 9 ? CAN_TRUE : CAN_OPEN;
  if (!save_puzzle_entry(-1, "Benchmark puzzle")) abort();
  static u16 list[MAX_PUZZLES];
  for (int count = 1; count < MAX_PUZZLES;) {
    int n = count < MAX_PUZZLES - count ? count : MAX_PUZZLES - count;
    for (int i = 0; i < n; i++) list[i] = (u16)i;
    if (!copy_puzzle_entries(list, n) || paste_puzzle_entries(count) != n) abort();
    count += n;
  }
  if (read_puzzle_index() != MAX_PUZZLES) abort();
}

void BM_ReadPuzzleIndex(benchmark::State& state) {
  ensure_full_file();
  for (auto _ : state) benchmark::DoNotOptimize(read_puzzle_index());
  state.SetItemsProcessed(state.iterations() * MAX_PUZZLES);
}
BENCHMARK(BM_ReadPuzzleIndex)->Unit(benchmark::kMicrosecond);

void BM_LoadPuzzleEntry(benchmark::State& state) {
  ensure_full_file();
  char title[PUZZLE_TITLE_LEN];
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(load_puzzle_entry(n, title, 1));
    n = (n + 997) % MAX_PUZZLES;
  }
}
BENCHMARK(BM_LoadPuzzleEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveOverEntryOfFullFile(benchmark::State& state) {
  ensure_full_file();
  for (auto _ : state) benchmark::DoNotOptimize(save_puzzle_entry(1000, "Saved again"));
}
BENCHMARK(BM_SaveOverEntryOfFullFile)->Unit(benchmark::kMillisecond);

}  // namespace
