// The fixture of puzzles with known solution counts (tests/data/solution_counts.txt).
#pragma once
#include <string>
#include <vector>

#include "engine/core_types.h"

struct SolutionCase {
  std::string puzzle;     // 81 characters, '.' empty
  int count;              // solutions; 101 means more than 100
  std::string solution;   // for a unique puzzle, else empty
};

const std::vector<SolutionCase>& solution_cases();
// The 81 given digits of a puzzle text (0 empty).
void puzzle_givens(const std::string& puzzle, u8* givens);
// Solution slot k of the backtracker as 81 digits.
std::string bt_solution_text(int k);
// Four cells (r1,c1) (r1,c2) (r2,c1) (r2,c2) in exactly two boxes holding a b / b a in a solved
// grid: emptied, the rest of the grid cannot tell the two ways apart. False when there is none.
bool find_deadly_rectangle(const std::string& grid, int* cells);
