// One Chaos pass over the candidates (node scan, then the retrace of every find) of each grid of
// a puzzle set, under the default limits of 100 sets and 9999 perms a search step, without the
// time limits. Reports the grids that got at least one logic recorded as a path, the grids with
// at least one find, and the time per set. Every recorded logic is checked with the tests'
// brute-force oracle as the engine states it: its truths, and the links that the base and cover
// analysis keeps for it. It must eliminate or place something, the oracle must prove all that the
// engine claims for it, and nothing it proves may go against the solution.
//   chaos_pass [puzzle file ...]   (default: the project's sample of 20 of the hardest known
//                                   puzzles, then its five famous hardest puzzles)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base_cover.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/path_analysis.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "support/bench_grid.h"
#include "support/logic_oracle.h"
#include "support/oracle_solver.h"

namespace {

std::vector<std::string> read_grids(const std::string& path) {
  std::vector<std::string> grids;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= 81 && line[0] != '#') grids.push_back(line.substr(0, 81));
  return grids;
}

// The open candidates of a constraint set.
std::vector<int> open_members(int set) {
  std::vector<int> open;
  for (int c : oracle_set_members(set))
    if (g_can_state[c] & CAN_OPEN) open.push_back(c);
  return open;
}

// The engine's statement of a recorded path, as the picture gives it in auto-link mode: the
// path's lists rebuilt, every set a candidate of its truths lies in linked, the links its result
// needs kept, then the path evaluated. Its eliminations and placements go to elims and placed;
// false when the analysis or the evaluation finds nothing.
bool engine_statement(int path, std::set<int>& elims, std::set<int>& placed) {
  g_stop = 0;
  select_path_record(path, 1);
  if (analyse_base_sets(path, 0) == NONE_FOUND) return false;
  if (analyse_path(path, 1) == NONE_FOUND || !g_result_valid) return false;
  elims.insert(g_elim_list, g_elim_list + std::min(g_nelims, ELIM_LIST_SIZE));
  placed.insert(g_assign_list, g_assign_list + std::min(g_nassigns, ASSIGN_LIST_SIZE));
  return true;
}

// The oracle's statement of the same logic: the path's truths, exactly one true candidate each,
// and the links the engine kept (flagged as taking part), at most one each, exactly one in
// strong-link mode when all their open candidates lie in the truths. False when a truth or a
// link is a virtual set, which the oracle cannot state.
bool oracle_statement(int path, OracleLogic& logic) {
  std::set<int> base;
  for (int s = 0; s < NSETS; s++) {
    if (!set_bit_test(*path_truths(path), s)) continue;
    if (s >= NCONSTRAINTS) return false;
    logic.truths.push_back(open_members(s));
    base.insert(logic.truths.back().begin(), logic.truths.back().end());
  }
  bool strong = g_logic_mode & LM_STRONG_LINKS;
  const i16* links = path_link_list(path);
  for (int i = 0; i < g_paths[path].nlinks; i++) {
    int s = links[i];
    if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_LINK_USED) || set_bit_test(*path_truths(path), s)) continue;
    if (s >= NCONSTRAINTS) return false;
    logic.links.push_back(open_members(s));
    bool inside = !logic.links.back().empty();
    for (int c : logic.links.back()) inside = inside && base.count(c);
    logic.exact_link.push_back(strong && inside);
  }
  return true;
}

struct ProofTally {
  int proven = 0, unproven = 0, unchecked = 0, eliminations = 0, placements = 0;
};

// Each recorded path, stated as the engine states it, must eliminate or place something; the
// oracle must prove every elimination and placement the engine claims, and what it proves must
// agree with the solution. Paths with too many assignments to enumerate, or with a virtual set,
// count as unchecked.
void check_recorded_paths(const std::string& solution, ProofTally& tally) {
  for (int path = 0; path < g_npaths; path++) {
    std::set<int> claimed_elims, claimed_placed;
    if (!engine_statement(path, claimed_elims, claimed_placed)) {
      tally.unproven++;
      continue;
    }
    OracleLogic logic;
    if (!oracle_statement(path, logic)) {
      tally.unchecked++;
      continue;
    }
    OracleResult r = oracle_evaluate(logic, 20000000, false);
    if (r.outcome == OracleOutcome::TooMany) {
      tally.unchecked++;
      continue;
    }
    std::set<int> elims = r.base_eliminated;
    elims.insert(r.link_eliminated.begin(), r.link_eliminated.end());
    bool ok = r.outcome == OracleOutcome::Proven && !(claimed_elims.empty() && claimed_placed.empty());
    for (int c : claimed_elims) ok = ok && elims.count(c);
    for (int c : claimed_placed) ok = ok && r.assigned.count(c);
    for (int c : elims) ok = ok && solution[c / 9] != '1' + c % 9;
    for (int c : r.assigned) ok = ok && solution[c / 9] == '1' + c % 9;
    if (!ok) {
      tally.unproven++;
      continue;
    }
    tally.proven++;
    tally.eliminations += (int)claimed_elims.size();
    tally.placements += (int)claimed_placed.size();
  }
}

void chaos_pass(benchmark::State& state, const std::vector<std::string>& grids) {
  bt_init_mask_tables();
  bt_init_box_tables();
  int with_logic = 0, with_find = 0, paths = 0;
  ProofTally tally;
  double seconds = 0;
  for (auto _ : state) {
    with_logic = with_find = paths = 0;
    tally = ProofTally();
    seconds = 0;
    for (const std::string& grid : grids) {
      load_bench_puzzle(grid.c_str());
      evaluate_grid(EVAL_LOADED);
      g_chaos_params = CHAOS_PARAMS_INITIAL;
      g_chaos_params.options = OPT_LENGTH | OPT_SIZE | OPT_ONE_RESULT | OPT_MANY_RESULTS | OPT_NODES;
      g_chaos_params.trace_mode = 2;
      g_chaos_flag = 0;
      g_chaos_cmd = CHAOS_SCAN_RETRACE;
      auto start = std::chrono::steady_clock::now();
      run_chaos();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      with_find += g_found_len > 0;
      with_logic += g_npaths > 0;
      paths += g_npaths;
      state.PauseTiming();
      std::vector<std::string> solutions = oracle_solutions(grid, 2);
      if (solutions.size() == 1) check_recorded_paths(solutions[0], tally);
      else tally.unchecked += g_npaths;
      state.ResumeTiming();
    }
  }
  if (tally.unproven) state.SkipWithError("a recorded logic is not proven by the oracle");
  state.counters["grids"] = (double)grids.size();
  state.counters["grids_with_logic"] = with_logic;
  state.counters["grids_with_find"] = with_find;
  state.counters["paths"] = paths;
  state.counters["proven_paths"] = tally.proven;
  state.counters["unproven_paths"] = tally.unproven;
  state.counters["unchecked_paths"] = tally.unchecked;
  state.counters["proven_eliminations"] = tally.eliminations;
  state.counters["proven_placements"] = tally.placements;
  state.counters["pass_seconds"] = seconds;  // wall time of the Chaos runs alone
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> files;
  for (int i = 1; i < argc; i++) files.push_back(argv[i]);
  if (files.empty())
    files = {MORVA_SOURCE_DIR "/tests/data/forum_hardest_sample.txt", MORVA_SOURCE_DIR "/bench/data/famous_hardest.txt"};
  for (const std::string& file : files) {
    std::vector<std::string> grids = read_grids(file);
    if (grids.empty()) {
      fprintf(stderr, "chaos_pass: no grid in %s\n", file.c_str());
      return 1;
    }
    std::string name = "BM_ChaosPass/" + std::filesystem::path(file).stem().string();
    benchmark::RegisterBenchmark(name.c_str(), chaos_pass, grids)->Iterations(1)->Unit(benchmark::kSecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
