// Fixtures of the step solver tests: a puzzle loaded as the engine loop leaves it before a solve,
// with its solution from the independent oracle, and checks of grids against that solution.
#pragma once
#include <string>
#include <vector>

#include "engine/core_types.h"

namespace solvertest {

struct ClassedPuzzle {
  std::string kind;     // singles, low, medium, hard, hardest
  std::string puzzle;
};
// tests/data/step_puzzles.txt
const std::vector<ClassedPuzzle>& step_puzzles();
// The first puzzle of a class.
std::string step_puzzle(const std::string& kind);

// Resets the engine, loads the puzzle's candidates, gives the grid its solution from the oracle
// (g_solution_known as the number of solutions, at most 2), rebuilds the model as an engine pass
// does, checks every method of a default order, and sets the solver window: engine, the Auto
// option, the window open or closed, the history emptied.
void load_solver_puzzle(const std::string& puzzle, int engine = 0, bool window_open = true);

// Empty when the candidate states agree with the solution (no wrong placement, every solution
// candidate still placed or open), else what disagrees.
std::string grid_disagreement(const u8* solution);

// The names of the recorded steps 0..g_nsteps-1 (each step loaded in turn), and the grids'
// disagreement with the solution at every step and at the newest grid.
struct History {
  std::vector<std::string> names;
  std::string disagreement;
};
History walk_history(const u8* solution);

bool ends_with(const std::string& text, const std::string& tail);

}  // namespace solvertest
