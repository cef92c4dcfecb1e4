// Puzzle fixtures of the engine tests.
#pragma once
#include <fstream>
#include <string>
#include <vector>

// The 81-character puzzle lines of a fixture file in tests/data ('#' lines are comments).
inline std::vector<std::string> read_puzzles(const std::string& name) {
  std::vector<std::string> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/" + name);
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= 81 && line[0] != '#') out.push_back(line.substr(0, 81));
  return out;
}

// A puzzle of 321 open candidates: more than the logic model holds.
constexpr const char* kWidePuzzle =
    ".................1....23.4.........5..6.......74..28.......62..5..1.....91.....8.";
