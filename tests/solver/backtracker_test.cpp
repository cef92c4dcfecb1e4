// The solution counter against an independent oracle, its limits, conversions and requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/state_slots.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/oracle_solver.h"
#include "support/solution_cases.h"

namespace {

// Runs the solution counter through its three entries, candidate states (count_solutions), an
// array of givens (count_solutions_grid) and plain text (bt_solve_string), and compares counts and
// grids with an independent oracle. Each test starts from a reset engine with the mask and box
// tables built. A count leaves its grids and statistics in globals such as g_bt_nsolutions and
// g_bt_calls, so a test must read them before it starts the next count. Messages go to
// g_fake_windows, where the tests check text and style. Later tests cover the node trace, the
// level bound, batch files, saved solutions and the reduction to selected candidates.
class Backtracker : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    bt_init_mask_tables();
    bt_init_box_tables();
  }
};

// Collecting into a set merges equal grids, so comparing its size with the count also catches a
// grid that was stored twice.
std::set<std::string> bt_solution_set() {
  std::set<std::string> s;
  for (int k = 0; k < g_bt_nsolutions; k++) s.insert(bt_solution_text(k));
  return s;
}

int count_grid(const std::string& puzzle, int limit) {
  u8 givens[NCELLS];
  puzzle_givens(puzzle, givens);
  return count_solutions_grid(limit, givens);
}

TEST_F(Backtracker, CountsAndSolutionsAgreeWithOracleOverPublicPuzzles) {
  const auto& cases = solution_cases();
  ASSERT_GE(cases.size(), 300u);
  int unique = 0, several = 0, none = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.puzzle);
    // Asking for 101 tells exactly 100 solutions from more than 100: a list of 101 means the
    // oracle stopped early.
    auto oracle = oracle_solutions(c.puzzle, 101);
    ASSERT_EQ((int)oracle.size(), c.count) << "fixture and oracle disagree";
    unique += c.count == 1;
    several += c.count > 1;
    none += c.count == 0;

    load_puzzle_candidates(c.puzzle.c_str());
    int n = count_solutions(100, 0);
    // The limit of 100 is missing from the expectation because BT_MAX_SOLUTIONS has to be the
    // tighter bound; raising it above 100 would break this line.
    ASSERT_EQ(n, std::min(c.count, BT_MAX_SOLUTIONS));
    if (c.count <= BT_MAX_SOLUTIONS) {
      EXPECT_EQ(bt_solution_set(), std::set<std::string>(oracle.begin(), oracle.end()));
    } else {
      // With more solutions than can be stored, which ones are kept depends on the search order.
      // The check is therefore that they are distinct and that each solves the puzzle.
      auto found = bt_solution_set();
      EXPECT_EQ((int)found.size(), BT_MAX_SOLUTIONS);
      for (const auto& s : found) EXPECT_TRUE(oracle_is_solution(c.puzzle, s)) << s;
    }
    if (c.count == 1) {
      EXPECT_EQ(bt_solution_text(0), c.solution);
    }

    EXPECT_EQ(count_grid(c.puzzle, 2), std::min(c.count, 2));
    // The text form takes no limit and is expected to stop at two, enough to tell none, one and
    // several apart.
    EXPECT_EQ(bt_solve_string(c.puzzle.c_str()), std::min(c.count, 2));
  }
  // Guards the fixture itself: with too few puzzles of one kind the loop above would pass while
  // hardly testing that outcome.
  EXPECT_GE(unique, 200);
  EXPECT_GE(several, 50);
  EXPECT_GE(none, 30);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(Backtracker, EmptyGridStopsAtTheLimit) {
  u8 empty[NCELLS] = {};
  EXPECT_EQ(count_solutions_grid(2, empty), 2);
  EXPECT_EQ(count_solutions_grid(100, empty), BT_MAX_SOLUTIONS);
  auto found = bt_solution_set();
  EXPECT_EQ((int)found.size(), BT_MAX_SOLUTIONS);
  for (const auto& s : found) EXPECT_TRUE(oracle_is_solution(std::string(81, '.'), s));
  EXPECT_GT(g_bt_max_level, 39);   // the empty grid needs more than 39 levels

  // Plain assignment rather than |= wipes any other flag, so all candidates are open and the same
  // empty grid now arrives through the candidate states.
  for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
  EXPECT_EQ(count_solutions(100, 0), BT_MAX_SOLUTIONS);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(Backtracker, OpenDeadlyRectangleHasTwoSolutions) {
  int made = 0;
  for (const auto& c : solution_cases()) {
    // After 25 rectangles the remaining cases are passed over, which bounds the running time.
    if (c.count != 1 || made == 25) continue;
    int cells[4];
    if (!find_deadly_rectangle(c.solution, cells)) continue;
    made++;
    std::string grid = c.solution, swapped = c.solution;
    for (int k : cells) grid[k] = '.';
    // The order of the four corners matters: 0 is exchanged with 1, and 2 with 3. Corners holding
    // 3 7 / 7 3 become 7 3 / 3 7, so each row, column and box keeps its digits and the second grid
    // is valid too.
    std::swap(swapped[cells[0]], swapped[cells[1]]);
    std::swap(swapped[cells[2]], swapped[cells[3]]);
    SCOPED_TRACE(grid);
    EXPECT_EQ(count_grid(grid, 100), 2);
    EXPECT_EQ(bt_solution_set(), (std::set<std::string>{c.solution, swapped}));
    load_puzzle_candidates(grid.c_str());
    // A limit of 3 that yields 2 shows the search ran out of solutions by itself, while a limit of
    // 1 must cut it short.
    EXPECT_EQ(count_solutions(3, 0), 2);
    EXPECT_EQ(count_solutions(1, 0), 1);
  }
  EXPECT_GE(made, 10);
}

TEST_F(Backtracker, BrokenGivensGiveNoSolutionWithoutASearch) {
  const std::string base = solution_cases()[0].puzzle;
  struct Case {
    const char* what;
    std::string grid;
  };
  std::string row_clash = std::string(81, '.'), box_clash = row_clash, dead_cell = row_clash;
  // Cells 0 and 8 are r1c1 and r1c9, which share just the row; cells 0 and 10 below are r1c1 and
  // r2c2, which share just the box. Each grid thus breaks a single kind of unit.
  row_clash[0] = row_clash[8] = '5';
  box_clash[0] = box_clash[10] = '7';
  // r1c1 sees 1-4 in its row, 5-8 in its column and 9 in its box.
  const char* dead = "1234";
  for (int k = 0; k < 4; k++) dead_cell[1 + k] = dead[k];
  for (int k = 0; k < 4; k++) dead_cell[(3 + k) * 9] = (char)('5' + k);
  dead_cell[10] = '9';
  for (const Case& c : {Case{"row clash", row_clash}, Case{"box clash", box_clash}, Case{"dead cell", dead_cell}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(count_grid(c.grid, 2), 0);
    // Zero calls means the givens were refused before the first search node, not that a search
    // came back empty.
    EXPECT_EQ(g_bt_calls, 0);
  }
  // The same clashes reaching the counter through candidate states: a search that finds nothing.
  for (const std::string& grid : {row_clash, box_clash}) {
    load_puzzle_candidates(grid.c_str());
    EXPECT_EQ(count_solutions(100, 0), 0);
    EXPECT_EQ(bt_solve_string(grid.c_str()), 0);
  }
}

TEST_F(Backtracker, OpenAndTrueCandidateIsReportedAndCountedAsTrue) {
  const SolutionCase& c = solution_cases()[0];
  load_puzzle_candidates(c.puzzle.c_str());
  int marked = 0;
  for (int cell = 0; cell < NCELLS && marked < 2; cell++) {
    // An open cell written '.' gives -3 and '0' gives -1, so the range test skips both and leaves
    // the givens.
    int d = c.puzzle[cell] - '1';
    if (d < 0 || d > 8) continue;
    // The |= keeps the flag of the given, producing a candidate with both states at once. Two are
    // made, so two reports are expected below.
    g_can_state[cell * 9 + d] |= CAN_OPEN;   // a given that is also open
    marked++;
  }
  EXPECT_EQ(count_solutions(3, 0), 1);
  EXPECT_EQ(bt_solution_text(0), c.solution);
  int reports = 0;
  for (const auto& line : g_fake_windows.log) reports += line.text == "Solve:bad data\n" && line.style == 4;
  EXPECT_EQ(reports, 2);
}

TEST_F(Backtracker, LookupTables) {
  EXPECT_EQ(g_bit_digit[512], 9);   // the table reaches index 1 << 9
  for (int v = 0; v < 513; v++) {
    // v & (v - 1) clears the lowest set bit, so it is zero for a single bit: 8 & 7 = 0, but 12 &
    // 11 = 8. The leading v test also keeps zero away from __builtin_ctz, which is undefined
    // there. Note that mask 1 gives digit 0, the same value as a mask without a single bit.
    bool single = v && !(v & (v - 1));
    EXPECT_EQ(g_bit_digit[v], single ? __builtin_ctz(v) : 0) << v;
  }
  EXPECT_EQ(g_bitcount9[0x1ff], 9);
  EXPECT_EQ(g_bitcount9[0xa5], 4);
  // This table counts digits from 1 and keeps 0 for the empty mask, unlike g_bit_digit, which
  // counts from 0. For 0x1a0 the set bits are 5, 7 and 8, so the lowest digit is 6.
  EXPECT_EQ(g_lowest_digit[0], 0);
  EXPECT_EQ(g_lowest_digit[0x001], 1);
  EXPECT_EQ(g_lowest_digit[0x100], 9);
  EXPECT_EQ(g_lowest_digit[0x1a0], 6);
  // Cell 50 is r6c6, the last cell of box 4's middle row; box 4 starts at r4c4 (cell 30).
  EXPECT_EQ(g_cell_box[50], 4u);
  EXPECT_EQ(g_box_start[50], 30u);
  EXPECT_EQ(g_box_first[8], 60u);
  for (int b = 0; b < 9; b++) {
    std::set<u32> cells;
    for (int k = 0; k < 9; k++) {
      u32 cell = g_box_first[b] + g_box_offset[k];
      EXPECT_EQ(g_cell_box[cell], (u32)b);
      EXPECT_EQ(g_box_start[cell], g_box_first[b]);
      cells.insert(cell);
    }
    // Nine distinct cells for each box, each mapped back to that box, together prove that the
    // offsets cover the grid without overlap.
    EXPECT_EQ(cells.size(), 9u);
  }
}

TEST_F(Backtracker, TraceLogsEveryNodeInAndOut) {
  // Solved by singles alone: one node that ends solved.
  const SolutionCase* easy = nullptr;
  for (const auto& c : solution_cases())
    if (c.count == 1) {
      easy = &c;
      break;
    }
  ASSERT_NE(easy, nullptr);
  load_puzzle_candidates(easy->puzzle.c_str());
  count_solutions(2, 1);
  // The first puzzle with one solution may still need guesses; the exact two-line log is checked
  // when a single node was enough.
  if (g_bt_calls == 1) {
    ASSERT_EQ(g_fake_windows.log.size(), 2u);
    EXPECT_TRUE(g_fake_windows.logged("[1]bt--> 0\n", 2));
    EXPECT_TRUE(g_fake_windows.logged("[1]bt<-- 1\n", 0));
  }
  // A search with guesses: entries and exits pair up, one entry per node.
  const SolutionCase& hard = solution_cases()[200];
  g_fake_windows.clear();
  load_puzzle_candidates(hard.puzzle.c_str());
  count_solutions(2, 1);
  ASSERT_GT(g_bt_calls, 1);
  int in = 0, out = 0;
  for (const auto& line : g_fake_windows.log) {
    in += line.text.find("bt--> ") != std::string::npos && line.style == 2;
    out += line.text.find("bt<-- ") != std::string::npos && line.style == 0;
  }
  EXPECT_EQ(in, g_bt_calls);
  EXPECT_EQ(out, g_bt_calls);
  EXPECT_EQ(g_fake_windows.log.front().text, "[1]bt--> 0\n");
  EXPECT_EQ(g_fake_windows.log.back().text, "[1]bt<-- 2\n");   // the whole tree was searched
}

TEST_F(Backtracker, LevelPastTheSaveAreasIsRefused) {
  // bt is called directly here, so the test sets up the board itself: no values placed and all
  // nine digit bits (0x1ff) open in each cell.
  memset(g_bt_value, 0, sizeof g_bt_value);
  for (int cell = 0; cell < NCELLS; cell++) g_bt_mask[cell] = 0x1ff;
  bt_reset();
  EXPECT_EQ(bt(BT_MAXLEVEL + 1, 2, 0), SOLVE_INVALID);
  EXPECT_EQ(g_bt_nsolutions, 0);
  EXPECT_TRUE(g_fake_windows.logged("BT_MAXLEVEL\n", 3));
  // The board is not filled again by the test, so finding two solutions from level 1 also shows
  // that the refused call did no lasting damage.
  bt_reset();
  EXPECT_EQ(bt(1, 2, 0), SOLVE_SOLVED);
  EXPECT_EQ(g_bt_nsolutions, 2);
}

// Random edits of real puzzles (givens changed, removed, added, text cut short) read as text:
// the count always matches the oracle's.
TEST_F(Backtracker, SolveStringOnMutatedTextsMatchesOracle) {
  // A fixed seed makes the same texts come up on each run, so a failure can be repeated.
  std::mt19937 rng(4711);
  const auto& cases = solution_cases();
  // Blanks, line breaks and letters go to both the counter and the oracle as they are, so the two
  // must agree on how such characters are read.
  const std::string alphabet = "0123456789.x\n ";
  for (int i = 0; i < 300; i++) {
    std::string text = cases[rng() % cases.size()].puzzle;
    int edits = 1 + rng() % 6;
    for (int e = 0; e < edits; e++) text[rng() % 81] = alphabet[rng() % alphabet.size()];
    if (rng() % 8 == 0) text.resize(rng() % 81);
    SCOPED_TRACE(text);
    // The text never exceeds 81 characters, so the subtraction cannot wrap. A shortened text must
    // count like one whose missing tail is open cells; an empty one is the empty grid.
    std::string padded = text + std::string(81 - text.size(), '.');
    int expected = std::min((int)oracle_solutions(padded, 2).size(), 2);
    EXPECT_EQ(bt_solve_string(text.c_str()), expected);
  }
}

// A puzzle with candidates taken out of its open cells, and its number of solutions.
struct PinnedCase {
  std::string puzzle;
  std::vector<std::pair<int, int>> removed;   // (cell, digit 0..8)
  int count;                                  // 101: more than 100
};

// tests/data/backtracker_cases.txt: puzzle:eliminations:count, eliminations as rRcC-DIGITS.
std::vector<PinnedCase> pinned_cases() {
  std::vector<PinnedCase> cases;
  std::ifstream in(MORVA_TEST_DATA "/backtracker_cases.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find(':'), b = line.rfind(':');
    PinnedCase c{line.substr(0, a), {}, std::stoi(line.substr(b + 1))};
    std::string list = line.substr(a + 1, b - a - 1);
    // Reads "r1c2-58 r3c4-1" as cell 1 with digits 4 and 7, then, from position 8, cell 21 with
    // digit 0. An entry needs its five leading characters, so an empty list is never entered.
    for (size_t at = 0; at + 5 < list.size() + 1; at = list.find(' ', at) + 1) {
      int cell = (list[at + 1] - '1') * 9 + (list[at + 3] - '1');
      for (size_t k = at + 5; k < list.size() && list[k] != ' '; k++) c.removed.push_back({cell, list[k] - '1'});
      // Has to leave before the loop's step: with no further space, find returns npos, and npos +
      // 1 wraps to 0, which would start the list over.
      if (list.find(' ', at) == std::string::npos) break;
    }
    cases.push_back(c);
  }
  return cases;
}

// The candidate states of the puzzle without the removed candidates.
void load_without(const std::string& puzzle, const std::vector<std::pair<int, int>>& removed) {
  load_puzzle_candidates(puzzle.c_str());
  for (auto [cell, d] : removed)
    if (g_can_state[cell * 9 + d] & CAN_OPEN) g_can_state[cell * 9 + d] = 0;
}

// The oracle's solutions that use none of the removed candidates (givens are never removed).
std::set<std::string> surviving(const std::vector<std::string>& solutions, const std::string& puzzle,
                                const std::vector<std::pair<int, int>>& removed) {
  std::set<std::string> kept;
  for (const auto& s : solutions) {
    bool ok = true;
    // Mirrors load_without: removing digit 5 (d = 4) drops the solutions with '5' in that cell,
    // unless the puzzle prints that '5' itself.
    for (auto [cell, d] : removed) ok = ok && (puzzle[cell] == '1' + d || s[cell] != '1' + d);
    if (ok) kept.insert(s);
  }
  return kept;
}

// After a count of n with the given limit: below the limit the search has found exactly the
// expected solutions; at the limit, n distinct ones among them (complete: the expected set lists
// every solution; else each found grid is checked as a solution of the puzzle).
void expect_found(const std::set<std::string>& expected, bool complete, const std::string& puzzle, int n, bool below_limit) {
  auto found = bt_solution_set();
  EXPECT_EQ((int)found.size(), n);
  if (below_limit) {
    EXPECT_EQ(found, expected);
    return;
  }
  for (const auto& s : found) EXPECT_TRUE(complete ? expected.count(s) > 0 : oracle_is_solution(puzzle, s)) << s;
}

// Every call form at every limit callers use (and 1 and 99 around them) on the pinned cases:
// counts around the limits, candidates taken out, grids that fail without any single showing it.
TEST_F(Backtracker, PinnedCasesAtEveryLimit) {
  auto cases = pinned_cases();
  ASSERT_GE(cases.size(), 20u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.puzzle + " less " + std::to_string(c.removed.size()) + " candidates");
    auto oracle = oracle_solutions(c.puzzle, 101);
    bool complete = oracle.size() <= 100;
    auto expected = surviving(oracle, c.puzzle, c.removed);
    // Past 100 solutions the oracle's list is partial: only counts without eliminations are its.
    if (complete || c.removed.empty()) {
      // When the oracle's list was cut off, its length says no more than "over 100", which the
      // data file writes as 101.
      ASSERT_EQ(complete ? (int)expected.size() : 101, c.count) << "fixture and oracle disagree";
    }
    for (int limit : {1, 2, 3, 99, 100}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      int want = std::min({c.count, limit, BT_MAX_SOLUTIONS});
      // Strictly below: with 2 solutions, limit 3 lets the search finish and the sets must be
      // equal, while limit 2 stops it on the second one, so expect_found checks membership and
      // number instead.
      bool below = c.count < std::min(limit, BT_MAX_SOLUTIONS);
      load_without(c.puzzle, c.removed);
      EXPECT_EQ(count_solutions(limit, 0), want);
      expect_found(expected, complete, c.puzzle, want, below);
      // The other two entries take just the puzzle and have no way to express removed candidates.
      if (!c.removed.empty()) continue;
      EXPECT_EQ(count_grid(c.puzzle, limit), want);
      expect_found(expected, complete, c.puzzle, want, below);
    }
    if (c.removed.empty()) {
      EXPECT_EQ(bt_solve_string(c.puzzle.c_str()), std::min(c.count, 2));
    }
  }
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

// Random candidates taken out of puzzles with up to 100 solutions, half the time sparing one
// solution: the count from the candidate states matches the oracle's solutions that survive.
TEST_F(Backtracker, RandomEliminationsMatchOracle) {
  std::mt19937 rng(2718);
  std::vector<const SolutionCase*> pool;
  // At most 100 solutions keeps the oracle's list of up to 101 complete, which is why expect_found
  // can be told so below.
  for (const auto& c : solution_cases())
    if (c.count >= 1 && c.count <= 100) pool.push_back(&c);
  int solved = 0, several = 0;
  for (int i = 0; i < 120; i++) {
    const SolutionCase& c = *pool[rng() % pool.size()];
    auto oracle = oracle_solutions(c.puzzle, 101);
    const std::string& spared = oracle[rng() % oracle.size()];
    bool spare = rng() % 2;
    std::vector<std::pair<int, int>> removed;
    for (int tries = 1 + rng() % 25; tries > 0; tries--) {
      int cell = rng() % NCELLS, d = rng() % 9;
      if (c.puzzle[cell] >= '1' && c.puzzle[cell] <= '9') continue;
      // Sparing each digit of one solution guarantees that at least this solution survives; the
      // other runs may end with none.
      if (spare && spared[cell] == '1' + d) continue;
      removed.push_back({cell, d});
    }
    auto expected = surviving(oracle, c.puzzle, removed);
    SCOPED_TRACE(c.puzzle + " less " + std::to_string(removed.size()) + " candidates");
    solved += !expected.empty();
    several += expected.size() > 1;
    for (int limit : {2, 3, 100}) {
      int want = std::min({(int)expected.size(), limit, BT_MAX_SOLUTIONS});
      load_without(c.puzzle, removed);
      EXPECT_EQ(count_solutions(limit, 0), want) << "limit " << limit;
      expect_found(expected, true, c.puzzle, want, (int)expected.size() < std::min(limit, BT_MAX_SOLUTIONS));
    }
  }
  // Makes sure the random eliminations still produce enough solvable and ambiguous puzzles for the
  // comparison to mean something.
  EXPECT_GE(solved, 50);
  EXPECT_GE(several, 10);
}

// Adds a scratch file that TearDown deletes after each test, including tests that end early on a
// failed assertion.
class BatchFile : public Backtracker {
 protected:
  std::string path = ::testing::TempDir() + "morva_bt_batch.txt";
  // Binary mode keeps random bytes and line ends unchanged. A failed ASSERT in this helper leaves
  // the helper alone, not the test that called it.
  void write(const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  void TearDown() override { remove(path.c_str()); }
};

TEST_F(BatchFile, ReportsRecordsWithoutOneSolution) {
  std::string records;
  int bad = 0;
  for (int i = 0; i < 6; i++) {
    const SolutionCase& c = solution_cases()[i * 50];
    records += c.puzzle + "\n";
    // Puzzles with no solution and with several both count as bad, since the batch run reports any
    // result other than one.
    bad += c.count != 1;
  }
  ASSERT_GT(bad, 0);
  write(records);
  bt_batch_file(path.c_str());
  EXPECT_TRUE(g_fake_windows.logged("puzzle 0+\n", 1));
  int reports = 0;
  for (const auto& line : g_fake_windows.log) reports += line.text == "ret!=1\n" && line.style == 3;
  EXPECT_EQ(reports, bad);
  EXPECT_EQ(g_stop, 1);

  g_fake_windows.clear();
  bt_batch_file((path + ".missing").c_str());
  EXPECT_TRUE(g_fake_windows.logged("Can't open puzzle\n", 4));
  EXPECT_EQ(g_stop, 1);
}

TEST_F(BatchFile, SurvivesRandomFiles) {
  std::mt19937 rng(99);
  for (int i = 0; i < 60; i++) {
    std::string bytes(rng() % 400, 0);
    // About a third of the bytes are digits 1 to 9 and the rest can be anything, including zero
    // bytes and line breaks in odd places.
    for (auto& b : bytes) b = (char)(rng() % 3 == 0 ? '1' + rng() % 9 : rng() % 256);
    write(bytes);
    g_fake_windows.clear();
    bt_batch_file(path.c_str());
    EXPECT_EQ(g_stop, 1);
    int reports = 0;
    for (const auto& line : g_fake_windows.log) reports += line.text == "ret!=1\n";
    // A record takes 82 bytes, 81 cells and a line end, so 399 bytes hold at most 4 and an
    // incomplete tail must not add a report.
    EXPECT_LE(reports, (int)bytes.size() / 82);
  }
}

TEST_F(Backtracker, BacktrackSaveKeepsOnePathPerSolution) {
  const SolutionCase* three = nullptr;
  for (const auto& c : solution_cases())
    if (c.count == 3) three = &c;
  ASSERT_NE(three, nullptr);
  load_puzzle_candidates(three->puzzle.c_str());
  // Leftover paths that the call has to discard: afterwards there are 4, the first path plus one
  // for each of the 3 solutions.
  for (int i = 0; i < 5; i++) new_path(1);
  // Cleared so that the check at the end of this part shows the call itself setting it.
  g_stop = 0;
  EXPECT_EQ(backtrack_save(100, 1), 3);
  EXPECT_EQ(g_npaths, 4);
  for (int k = 1; k < 4; k++) {
    EXPECT_TRUE(g_paths[k].flags & PATH_EVALUATED);
    EXPECT_TRUE(set_bits_empty(*path_truths(k)));
    EXPECT_TRUE(set_bits_empty(*path_links(k)));
  }
  EXPECT_TRUE(g_fake_windows.logged("Backtrack, Save 3", 1));
  EXPECT_EQ(g_bt_result, 3);
  EXPECT_EQ(g_solution_known, 3);
  EXPECT_EQ(g_stop, 1);

  // Without saving: only the first path stays, nothing is logged, the saved result stands.
  g_fake_windows.clear();
  EXPECT_EQ(backtrack_save(100, 0), 3);
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_bt_result, 3);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(Backtracker, ReduceToSelectedKeepsMarkedResultAndTruthCandidates) {
  load_puzzle_candidates(solution_cases()[0].puzzle.c_str());
  new_path(1);
  int marked = -1, result = -1;
  for (int can = 0; can < NCANDS; can++) {
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    if (marked < 0) marked = can;
    else if (result < 0 && can_row(can) > 3) result = can;
  }
  g_can_state[marked] |= CAN_IN_PATH;
  g_result_mark[result] = 0x02;
  int truth = set_id_r(8, 0);   // digit 1 in row 9
  set_bit_set(*g_truth_bits, truth);
  // Saved after the marks are set, so the snapshot carries them and both keys start from the same
  // state.
  save_state_slot(SLOT_SCRATCH);

  // A key other than P or O must leave the candidate states untouched.
  reduce_to_selected('X');
  EXPECT_EQ(memcmp(g_can_state, g_state_slots[SLOT_SCRATCH], NCANDS), 0);

  for (int key : {'P', 'O'}) {
    restore_state_slot(SLOT_SCRATCH);
    reduce_to_selected(key);
    for (int can = 0; can < NCANDS; can++) {
      u8 before = g_state_slots[SLOT_SCRATCH][can];
      bool in_truth = can_row(can) == 8 && can_digit(can) == 0 && (before & CAN_OPEN);
      bool keep = can == marked || in_truth || (key == 'O' && can == result);
      // A kept candidate retains its whole state byte, marks included, and all else becomes 0,
      // even givens: keep can hold just for candidates that were open.
      EXPECT_EQ(g_can_state[can], keep ? before : 0) << (char)key << " candidate " << can;
    }
    // The path's mask packs 32 candidates to a word: candidate 70 would be word 2, bit 6. The
    // marked candidate must appear in the current path as well.
    EXPECT_TRUE(g_paths[g_cur_path].cand_mask[marked >> 5] >> (marked & 31) & 1);
  }
}

}  // namespace
