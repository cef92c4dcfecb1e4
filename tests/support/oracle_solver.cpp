/*
 * Solves a sudoku by backtracking and checks finished grids, with one word of used digits per row,
 * column and box. Both entry points place digits through put after testing free_digits, so a clash
 * is caught at the cell where it arises.
 */
#include "oracle_solver.h"

#include <bit>

namespace {

// Digits as bits 1..9 of the row, column and box words.
struct Oracle {
  int digit[81] = {};
  unsigned row[9] = {}, col[9] = {}, box[9] = {};
  std::vector<std::string> found;
  int limit = 0;

  static int box_of(int cell) { return cell / 27 * 3 + cell % 9 / 3; }

  unsigned free_digits(int cell) const { return ~(row[cell / 9] | col[cell % 9] | box[box_of(cell)]) & 0x3FEu; }
  // XOR flips the bits, so a second put of the same digit clears them; take relies on this. The
  // digit must be free when placed.
  void put(int cell, int d) {
    digit[cell] = d;
    row[cell / 9] ^= 1u << d;
    col[cell % 9] ^= 1u << d;
    box[box_of(cell)] ^= 1u << d;
  }
  void take(int cell) {
    int d = digit[cell];
    put(cell, d);
    digit[cell] = 0;
  }

  void search() {
    int best = -1, best_count = 10;
    // Picks the empty cell with the fewest digits and stops looking at 1 or 0. With 0 the loop
    // below places nothing and the search backs up.
    for (int cell = 0; cell < 81 && best_count > 1; cell++) {
      if (digit[cell]) continue;
      int n = std::popcount(free_digits(cell));
      if (n < best_count) {
        best = cell;
        best_count = n;
      }
    }
    if (best < 0) {
      std::string grid(81, '0');
      for (int cell = 0; cell < 81; cell++) grid[cell] = (char)('0' + digit[cell]);
      found.push_back(grid);
      return;
    }
    for (int d = 1; d <= 9 && (int)found.size() < limit; d++) {
      if (!(free_digits(best) >> d & 1)) continue;
      put(best, d);
      search();
      take(best);
    }
  }
};

}  // namespace

std::vector<std::string> oracle_solutions(const std::string& puzzle, int limit) {
  Oracle o;
  o.limit = limit;
  for (int cell = 0; cell < 81 && cell < (int)puzzle.size(); cell++) {
    char ch = puzzle[cell];
    if (ch < '1' || ch > '9') continue;
    int d = ch - '0';
    // Givens that clash have no solution, so the list is empty.
    if (!(o.free_digits(cell) >> d & 1)) return {};
    o.put(cell, d);
  }
  o.search();
  return o.found;
}

bool oracle_is_solution(const std::string& puzzle, const std::string& grid) {
  if (grid.size() != 81) return false;
  Oracle o;
  for (int cell = 0; cell < 81; cell++) {
    int d = grid[cell] - '0';
    // The range test comes first because a digit outside it must not be used as a shift count.
    if (d < 1 || d > 9 || !(o.free_digits(cell) >> d & 1)) return false;
    // Cells past the end of a short puzzle count as empty.
    char given = cell < (int)puzzle.size() ? puzzle[cell] : '.';
    if (given >= '1' && given <= '9' && given != grid[cell]) return false;
    o.put(cell, d);
  }
  return true;
}
