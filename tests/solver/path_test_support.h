// Fixtures and independent oracles for the path engine tests: a plain backtracking solution
// finder, a brute-force checker of the logic a path claims, and loading of puzzles and of
// technique grids into the path engine. Nothing here uses the engine's own tables or routines to
// decide what is true.
#pragma once
#include <string>
#include <vector>

#include "engine/core_types.h"

namespace pathtest {

// Counts solutions (stopping at `limit`) of an 81-character puzzle; the first one found goes to
// `solution` (digits 1-9). Plain recursive backtracking over cells.
int count_solutions(const char* puzzle, u8 solution[81], int limit = 2);

// The unique solution of a puzzle, found once per run; null when it has none or several.
const u8* solution_of(const std::string& puzzle);

// True when candidates a and b (row*81+col*9+digit) exclude each other.
bool sees(int a, int b);

// The open candidates of a set id 0..323 in a grid of 9-bit cell masks.
std::vector<int> set_candidates(const i16 masks[81], int set_id);

// A search over one-true-candidate-per-set assignments of `sets` in the grid `masks`: the chosen
// candidates never exclude each other (the same candidate may serve two sets), and, when
// `assumed` is a candidate, none excludes it. Counts the assignments, up to `cap` search nodes;
// with an assumption it stops at the first one (and lists nothing).
struct Assignments {
  long count = 0;
  bool complete = true;             // false when the cap was reached
  std::vector<int> always_true;     // candidates chosen in every assignment
  std::vector<int> always_false;    // open candidates excluded in every assignment
};
Assignments enumerate_assignments(const i16 masks[81], const std::vector<int>& sets, int assumed,
                                  long cap = 200000);

// Resets the engine state, loads the puzzle's candidates, fills the path engine's cell layer
// from them and sets every engine parameter to its default with the stop word clear.
void load_engine_puzzle(const char* puzzle);
void reset_path_parameters();
// Runs one search with an emptied edit buffer, so that every report can be stored.
int search_fresh(int (*run)(int start, int size, int max_found), int start, int size, int max_found = 1);

// Puzzles of a fixture file in tests/data: one 81-character puzzle per line, '#' comments.
std::vector<std::string> read_puzzles(const char* file);

// A technique case: a candidate grid, the technique code and the eliminations it proves.
struct TechniqueCase {
  std::string code;
  std::string line;
  i16 masks[81];        // open digits per cell
  u8 digits[81];        // placed digits
  std::vector<int> eliminations;
};
std::vector<TechniqueCase> read_technique_cases(const char* file);
// Loads a technique grid into the candidate states (and from there into the cell layer).
void load_engine_case(const TechniqueCase& tc);

// The current path engine cell layer, as the grid the oracles judge.
void copy_cell_masks(i16 out[81]);

}  // namespace pathtest
