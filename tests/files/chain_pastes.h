// Chain fixtures for the paste tests: chains of tests/data/chain_pastes.txt pasted onto their
// library grids, checked against the brute-force logic oracle, and the state a refused paste
// must leave alone.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core_types.h"

struct ChainCase {
  std::string notation;      // "ribbon", "nrczt" or "eureka"
  std::string chain;
  std::vector<int> truths;   // in chain order
  std::string givens, deleted;
  int target;                // the library's first elimination
};
std::vector<ChainCase> read_chain_cases(const std::string& notation);

void set_paste(const std::string& text);

// Loads the case's grid, runs paste(flags) and checks: one path installed, its truths the case's,
// the eliminations of the engine proven by the oracle over the path's truths and links, none of
// them true in the puzzle's solution, and the case's target among them. Returns the installed
// truths in ascending order.
std::vector<int> expect_pasted_chain_proves(const ChainCase& c, int (*paste)(int), int flags);

// What a refused paste must leave alone: the grid, the edit buffer and the undo ring.
struct PasteSnapshot {
  std::vector<u8> grid;
  int npaths, cur_path, logic_mode, hist_cur, hist_newest, hist_count;
  std::vector<int> truths, links;
  static PasteSnapshot take();
  bool operator==(const PasteSnapshot&) const = default;
};

std::vector<int> set_ids(const SetBitset& b);

// A seeded mutation of text: 1-6 edits of replaced, inserted, erased or repeated characters,
// drawn from alphabet or now and then any byte; the result fits the paste buffer.
template <typename Rng>
std::string mutate(std::string text, const std::string& alphabet, Rng& rng);
