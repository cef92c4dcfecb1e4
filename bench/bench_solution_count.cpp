// Solution counting with limit 2, in puzzles per second, over puzzle files given on the command
// line (one puzzle a line, 81 characters, '.' or '0' for an empty cell), for example
//   bench_solution_count ../shared/data/puzzles/17-clue-10k.txt
// Without a file it runs over a few built-in puzzles. Three figures per set: from prepared
// candidate states, from prepared givens, and from the 81-character texts read inside the timed
// loop (the figure to compare with other solvers, which read the text too).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "solver/backtracker.h"

namespace {

struct PuzzleSet {
  std::string name;
  std::vector<std::string> texts;        // the 81 characters of each puzzle
  std::vector<std::vector<u8>> givens;   // 81 digits each
  std::vector<std::vector<u8>> states;   // 729 candidate states each, peers of givens removed
};

const char* const k_builtin[] = {
    "4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......",
    ".......1.4.........2...........5.4.7..8...3....1.9....3..4..2...5.1........8.6...",
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..",
};

PuzzleSet make_set(const std::string& name, const std::vector<std::string>& lines) {
  PuzzleSet set{name, {}, {}, {}};
  for (const auto& line : lines) {
    if (line.size() < 81) continue;
    std::vector<u8> g(NCELLS), st(NCANDS);
    for (int cell = 0; cell < NCELLS; cell++) g[cell] = (line[cell] >= '1' && line[cell] <= '9') ? line[cell] - '0' : 0;
    for (int cell = 0; cell < NCELLS; cell++)
      for (int d = 0; d < 9; d++) {
        u8 s = g[cell] ? (g[cell] == d + 1 ? CAN_TRUE : 0) : CAN_OPEN;
        for (int o = 0; o < NCELLS && s == CAN_OPEN; o++) {
          bool peer = o / 9 == cell / 9 || o % 9 == cell % 9 || (o / 27 == cell / 27 && o % 9 / 3 == cell % 9 / 3);
          if (peer && g[o] == d + 1) s = 0;
        }
        st[cell * 9 + d] = s;
      }
    set.texts.push_back(line.substr(0, 81));
    set.givens.push_back(g);
    set.states.push_back(st);
  }
  return set;
}

std::vector<PuzzleSet> g_sets;

void count_states(benchmark::State& state, const PuzzleSet* set) {
  for (auto _ : state) {
    for (const auto& st : set->states) {
      memcpy(g_can_state, st.data(), NCANDS);
      if (count_solutions(2, 0) != 1) {
        state.SkipWithError("a puzzle without exactly one solution");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)set->states.size());
}

void count_givens(benchmark::State& state, const PuzzleSet* set) {
  for (auto _ : state) {
    for (const auto& g : set->givens) {
      if (count_solutions_grid(2, g.data()) != 1) {
        state.SkipWithError("a puzzle without exactly one solution");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)set->givens.size());
}

void count_texts(benchmark::State& state, const PuzzleSet* set) {
  for (auto _ : state) {
    for (const auto& text : set->texts) {
      u8 givens[NCELLS];
      const char* t = text.data();
      for (int cell = 0; cell < NCELLS; cell++) givens[cell] = t[cell] >= '1' && t[cell] <= '9' ? (u8)(t[cell] - '0') : 0;
      if (count_solutions_grid(2, givens) != 1) {
        state.SkipWithError("a puzzle without exactly one solution");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)set->texts.size());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bt_init_mask_tables();
  bt_init_box_tables();
  for (int i = 1; i < argc; i++) {
    std::ifstream in(argv[i]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    g_sets.push_back(make_set(name, lines));
  }
  if (g_sets.empty()) g_sets.push_back(make_set("built-in", std::vector<std::string>(std::begin(k_builtin), std::end(k_builtin))));
  for (const auto& set : g_sets) {
    benchmark::RegisterBenchmark(("count_solutions/" + set.name).c_str(), count_states, &set)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("count_solutions_grid/" + set.name).c_str(), count_givens, &set)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("count_solutions_grid_text/" + set.name).c_str(), count_texts, &set)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
