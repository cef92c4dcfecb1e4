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
