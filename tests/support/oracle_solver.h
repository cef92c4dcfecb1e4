// An independent solver for the tests: plain backtracking over the empty cell with the fewest
// digits, sharing nothing with the engine's solver. It lists solutions instead of counting them.
#pragma once
#include <string>
#include <vector>

// The solutions of an 81-character puzzle ('1'-'9' givens, any other character empty), at most
// limit of them, each as 81 digits. Givens that clash give none.
std::vector<std::string> oracle_solutions(const std::string& puzzle, int limit);
// Whether 81 digits form a complete valid grid that keeps the puzzle's givens.
bool oracle_is_solution(const std::string& puzzle, const std::string& grid);
