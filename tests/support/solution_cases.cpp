/*
 * Supplies solver tests with puzzles read once from a text fixture, and converts between puzzle
 * text, digit arrays and the backtracker's solution slots. It also searches a solved grid for four
 * cells whose two digits can be swapped.
 */
#include "solution_cases.h"

#include <fstream>

#include "solver/backtracker.h"

const std::vector<SolutionCase>& solution_cases() {
  static std::vector<SolutionCase> cases = [] {
    std::vector<SolutionCase> v;
    std::ifstream in(MORVA_TEST_DATA "/solution_counts.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      size_t a = line.find(':'), b = line.find(':', a + 1);
      // A case reads as 81 cells, a colon, the count, a colon and the solution; a line with its
      // colons elsewhere is skipped.
      if (a != 81 || b == std::string::npos) continue;
      v.push_back({line.substr(0, 81), std::stoi(line.substr(a + 1, b - a - 1)), line.substr(b + 1)});
    }
    return v;
  }();
  return cases;
}

void puzzle_givens(const std::string& puzzle, u8* givens) {
  for (int cell = 0; cell < NCELLS; cell++) {
    // A text shorter than 81 characters leaves the remaining cells empty.
    char ch = cell < (int)puzzle.size() ? puzzle[cell] : '.';
    givens[cell] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
  }
}

std::string bt_solution_text(int k) {
  std::string s(NCELLS, '0');
  for (int cell = 0; cell < NCELLS; cell++) s[cell] = (char)('0' + g_bt_solutions[k][cell]);
  return s;
}

bool find_deadly_rectangle(const std::string& g, int* cells) {
  for (int r1 = 0; r1 < 9; r1++)
    for (int r2 = r1 + 1; r2 < 9; r2++)
      for (int c1 = 0; c1 < 9; c1++)
        for (int c2 = c1 + 1; c2 < 9; c2++) {
          // Rows 0 and 1 with columns 0 and 3 span two boxes; columns 0 and 1 would give one box,
          // and rows 0 and 3 with columns 0 and 3 four.
          bool two_boxes = (r1 / 3 == r2 / 3) != (c1 / 3 == c2 / 3);
          if (!two_boxes) continue;
          if (g[r1 * 9 + c1] == g[r2 * 9 + c2] && g[r1 * 9 + c2] == g[r2 * 9 + c1]) {
            cells[0] = r1 * 9 + c1, cells[1] = r1 * 9 + c2, cells[2] = r2 * 9 + c1, cells[3] = r2 * 9 + c2;
            return true;
          }
        }
  return false;
}
