// Names the tests use to write candidates and sets the way a solver reads them.
#pragma once
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

// The candidate of a digit in a cell, row, column and digit all 1-based.
inline int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }

// Set ids of names such as "R33 c43 N12 B81": R<row><digit>, C<column><digit>, N<row><column>,
// B<box><digit>, all 1-based; a word of another letter is passed over.
inline std::vector<int> sets_of(const std::string& text) {
  std::vector<int> out;
  std::stringstream ss(text);
  std::string w;
  while (ss >> w) {
    if (w.size() < 3) continue;
    int a = w[1] - '1', b = w[2] - '1';
    switch (toupper(w[0])) {
      case 'R': out.push_back(a * 9 + b); break;
      case 'C': out.push_back(81 + a * 9 + b); break;
      case 'N': out.push_back(162 + a * 9 + b); break;
      case 'B': out.push_back(243 + a * 9 + b); break;
    }
  }
  return out;
}
