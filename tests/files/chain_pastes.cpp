/*
 * Feeds chain text through the engine's paste functions and judges the outcome by independent
 * brute force. Cases read from the data file supply a grid and a chain; the check loads the grid,
 * pastes, then compares the engine's eliminations with the logic oracle and the solved puzzle.
 * Everything passes through the engine's globals, so the grid must be loaded before the paste and
 * results read before the next load. Snapshots and random text edits serve tests of pastes that
 * are refused.
 */
#include "chain_pastes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/window_words.h"
#include "files/paste_grid.h"
#include "logic_test_support.h"
#include "solver/undo_history.h"
#include "support/oracle_solver.h"

namespace {
constexpr long kOracleLimit = 20000;   // truth assignments enumerated for one chain

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, sep)) out.push_back(f);
  return out;
}
}  // namespace

// A line has four parts split at '|', the last being a library entry split at ':'. Lines of
// another shape or notation are skipped silently and a missing file gives an empty list, so
// callers should check the size.
std::vector<ChainCase> read_chain_cases(const std::string& notation) {
  std::vector<ChainCase> out;
  std::ifstream in(std::string(MORVA_TEST_DATA) + "/chain_pastes.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> part = split(line, '|');
    if (part.size() != 4 || part[0] != notation) continue;
    std::vector<std::string> lib = split(part[3], ':');
    if (lib.size() < 6) continue;
    out.push_back({part[0], part[1], parse_set_names(part[2]), lib[3], lib[4], *parse_drc_list(lib[5]).begin()});
  }
  return out;
}

// The size check leaves room for the terminating NUL, which the + 1 copies.
void set_paste(const std::string& text) {
  ASSERT_LT(text.size(), (size_t)PASTE_MAX);
  memcpy(g_paste_text, text.c_str(), text.size() + 1);
}

std::vector<int> set_ids(const SetBitset& b) {
  std::vector<int> ids;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) ids.push_back(s);
  return ids;
}

std::vector<int> expect_pasted_chain_proves(const ChainCase& c, int (*paste)(int), int flags) {
  SCOPED_TRACE(c.notation + " " + c.chain);
  load_technique_grid(c.givens, c.deleted);
  std::string puzzle;
  for (char ch : c.givens)
    if (ch != '+') puzzle += ch;
  // A limit of 2 is enough to tell a unique solution from several.
  std::vector<std::string> solutions = oracle_solutions(puzzle, 2);
  EXPECT_EQ(solutions.size(), 1u);
  set_paste(c.chain);
  EXPECT_EQ(paste(flags), 1);
  EXPECT_EQ(g_npaths, 1);
  std::vector<int> truths = set_ids(*path_truths(0)), links = set_ids(*path_links(0));
  std::set<int> found = engine_eliminations();
  EXPECT_TRUE(found.count(c.target)) << "missed " << describe({c.target}) << " of " << describe(found);
  OracleResult want = oracle_evaluate(oracle_logic(truths, links, false), kOracleLimit, false);
  EXPECT_EQ(want.outcome, OracleOutcome::Proven);
  std::set<int> proven = want.base_eliminated;
  proven.insert(want.link_eliminated.begin(), want.link_eliminated.end());
  EXPECT_EQ(describe(found), describe(proven));
  for (int can : found) {
    if (!solutions.empty()) {
      // A candidate index is cell * 9 + digit - 1: index 40 is cell 4, digit 5.
      EXPECT_NE(solutions[0][can / 9] - '1', can % 9) << "eliminated a true " << describe({can});
    }
  }
  return truths;
}

PasteSnapshot PasteSnapshot::take() {
  // The values are matched to the struct's members by position, so their order must follow the
  // declaration.
  return {std::vector<u8>(g_can_state, g_can_state + NCANDS), g_npaths, g_cur_path, g_logic_mode, g_hist_cur,
          g_hist_newest, g_hist_count, set_ids(*path_truths(0)), set_ids(*path_links(0))};
}

template <typename Rng>
std::string mutate(std::string text, const std::string& alphabet, Rng& rng) {
  int edits = 1 + (int)(rng() % 6);
  for (int e = 0; e < edits; e++) {
    size_t at = text.empty() ? 0 : rng() % text.size();
    // The random byte runs from 1 to 255, never NUL, which would end the text early. The alphabet
    // must not be empty.
    char c = rng() % 4 == 0 ? (char)(1 + rng() % 255) : alphabet[rng() % alphabet.size()];
    switch (rng() % 5) {
      case 0: if (!text.empty()) text[at] = c; break;
      case 1: text.insert(at, 1, c); break;
      case 2: if (!text.empty()) text.erase(at, 1 + rng() % 8); break;
      case 3: text.resize(at); break;
      case 4: text.insert(at, text.substr(at, rng() % 40)); break;
    }
  }
  if (text.size() >= (size_t)PASTE_MAX) text.resize(PASTE_MAX - 1);
  return text;
}
// The template's body is visible only here, so each generator type a test uses needs its own
// instantiation.
template std::string mutate(std::string, const std::string&, std::mt19937&);
