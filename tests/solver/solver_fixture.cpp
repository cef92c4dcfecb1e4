/*
 * Supplies the step solver tests with classed puzzles from a data file, a loader that puts one
 * puzzle into the engine's global state, and checks of that state against a solution. Loading
 * comes first, since the grid check reads the global candidate states and the history walk reloads
 * the recorded steps over them.
 */
#include "solver_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "solver/grid_eval.h"
#include "solver/method_table.h"
#include "solver/step_history.h"
#include "support/engine_reset.h"
#include "support/oracle_solver.h"

namespace solvertest {

const std::vector<ClassedPuzzle>& step_puzzles() {
  // Parsed on the first call and kept, so later calls return the same list; a file that can't be
  // opened leaves it empty.
  static std::vector<ClassedPuzzle> all = [] {
    std::vector<ClassedPuzzle> v;
    std::ifstream in(MORVA_TEST_DATA "/step_puzzles.txt");
    std::string line;
    while (std::getline(in, line)) {
      size_t colon = line.find(':');
      if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
      // At most 81 characters follow the colon, so anything after the cells is dropped.
      v.push_back({line.substr(0, colon), line.substr(colon + 1, 81)});
    }
    return v;
  }();
  return all;
}

std::string step_puzzle(const std::string& kind) {
  for (const auto& p : step_puzzles())
    if (p.kind == kind) return p.puzzle;
  return {};
}

void load_solver_puzzle(const std::string& puzzle, int engine, bool window_open) {
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  std::vector<std::string> solutions = oracle_solutions(puzzle, 2);
  g_solution_known = (int)solutions.size();
  // With no solution or two, g_solution isn't written here.
  if (solutions.size() == 1)
    for (int cell = 0; cell < NCELLS; cell++) g_solution[cell] = (u8)(solutions[0][cell] - '0');
  rebuild_candidate_model();
  find_all_als();
  fill_default_method_orders();
  activate_method_order(2);
  g_options.solver_options = 0x1;  // Auto
  g_options.min_truths = 1;
  g_options.max_truths = 20;
  g_options.min_perms = 1;
  g_options.max_perms = 4;
  g_solver_engine = engine;
  g_engine_flags = 0;
  g_solver_open = window_open ? 1 : 0;
  step_set_index(0);
}

std::string grid_disagreement(const u8* solution) {
  char text[40];
  // Candidate 100 gives cell 11 and digit 2, reported as r2c3.
  for (int c = 0; c < NCANDS; c++) {
    int cell = c / 9, digit = c % 9 + 1;
    const char* what = nullptr;
    if (g_can_state[c] == CAN_TRUE && solution[cell] != digit) what = "placed";
    // A wrong candidate that is still open is no disagreement.
    if (solution[cell] == digit && g_can_state[c] != CAN_TRUE && !(g_can_state[c] & CAN_OPEN)) what = "lost";
    if (!what) continue;
    snprintf(text, sizeof text, "r%dc%d %s %d", cell / 9 + 1, cell % 9 + 1, what, digit);
    return text;
  }
  return {};
}

History walk_history(const u8* solution) {
  History h;
  int n = g_nsteps;
  // n steps have n + 1 grids; the last has no name.
  for (int i = 0; i <= n; i++) {
    step_goto(i);
    if (i < n) h.names.push_back(g_step_record.name);
    std::string d = grid_disagreement(solution);
    if (!d.empty() && h.disagreement.empty()) h.disagreement = "step " + std::to_string(i) + ": " + d;
  }
  return h;
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The size test must come first, or the unsigned subtraction would wrap and compare would throw.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace solvertest
