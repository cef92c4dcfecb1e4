// Puzzles for the benchmarks, loaded into the candidate model as an engine pass would.
#pragma once

// A few public puzzles of 220 to 300 open candidates.
extern const char* const g_bench_puzzles[];
extern const int g_bench_puzzle_count;

// Givens of the 81-character puzzle placed, their peers' candidates removed, model rebuilt.
void load_bench_puzzle(const char* puzzle);
// A position of a technique library: 81 cells of givens ('+' before placed digits, read as
// givens), then the "<digit><row><column>" candidates of deleted removed, model rebuilt.
void load_library_position(const char* givens, const char* deleted);

// Index in g_bench_puzzles of the puzzle with the most open candidates (the heaviest picture);
// leaves the last puzzle loaded.
int most_open_bench_puzzle();
