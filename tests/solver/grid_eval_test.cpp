// The singles pass and the evaluation of a grid that has just arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/puzzle_maker.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/oracle_solver.h"
#include "support/solution_cases.h"

namespace {

// Checks the singles pass, peer elimination and the evaluation of a newly arrived grid against
// fixture puzzles whose solutions are known. Each test loads a grid into g_can_state, makes the
// call, then reads the outcome from shared globals such as g_grid_status and g_solution_known and
// from the fake window log. Because that state is global, SetUp resets the engine and then builds
// the backtracker tables before each test.
class GridEval : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    bt_init_mask_tables();
    bt_init_box_tables();
  }
};

// The first unique 17-clue puzzle of the fixture (every 17-clue puzzle is minimal).
const SolutionCase& seventeen() {
  for (const auto& c : solution_cases()) {
    int clues = 0;
    for (char ch : c.puzzle) clues += ch != '.';
    if (c.count == 1 && clues == 17) return c;
  }
  // Without a unique 17-clue case this falls back to the first one, which need not be minimal, so
  // the tests that expect "minimal" depend on the fixture holding such a puzzle.
  return solution_cases()[0];
}

int placed_count() {
  int n = 0;
  for (int can = 0; can < NCANDS; can++) n += g_can_state[can] == CAN_TRUE;
  return n;
}

// A cell value of 0 prints as '0', so a cleared solution reads as 81 zeros.
std::string solution_text() {
  std::string s(NCELLS, '0');
  for (int cell = 0; cell < NCELLS; cell++) s[cell] = (char)('0' + g_solution[cell]);
  return s;
}

TEST_F(GridEval, SinglesPassFindsBrokenSolvedAndStuckGrids) {
  const SolutionCase& c = seventeen();
  struct Case {
    const char* what;
    int planes;
    int status, singles_count, result;
    bool unchanged;
  };
  // A box-digit set without candidate or digit: box 0 loses digit d everywhere.
  auto empty_box_set = [&] {
    load_puzzle_candidates(c.puzzle.c_str());
    // Takes the first digit not yet placed in box 0, since a placed digit already fills its box
    // set. k runs through the box row by row: k = 5 is row 1, column 2, counted from zero.
    for (int d = 0; d < 9; d++) {
      bool placed = false;
      for (int k = 0; k < 9; k++) placed |= g_can_state[can_index(k / 3, k % 3, d)] == CAN_TRUE;
      if (placed) continue;
      for (int k = 0; k < 9; k++) g_can_state[can_index(k / 3, k % 3, d)] = 0;
      return;
    }
  };
  auto two_fives = [&] {
    std::string p(81, '.');
    // Positions 0 and 5 share row 1 but lie in different boxes, so the row alone holds the clash.
    p[0] = p[5] = '5';
    p[40] = '3';
    load_puzzle_candidates(p.c_str());
  };
  auto solved = [&] { load_puzzle_candidates(c.solution.c_str()); };
  auto stuck = [&] { load_puzzle_candidates(c.puzzle.c_str()); };
  const std::vector<std::pair<Case, std::function<void()>>> cases = {
      {{"empty box set", 0, SOLVE_INVALID, SINGLES_EMPTY_SET, 0, true}, empty_box_set},
      {{"two placed 5s in a row", 15, SOLVE_INVALID, SINGLES_TWO_PLACED, 0, true}, two_fives},
      {{"solved", 15, SOLVE_SOLVED, SINGLES_SOLVED, 0, true}, solved},
      {{"stuck without planes", 0, SOLVE_STUCK, 0, 0, true}, stuck},
  };
  for (const auto& [k, make] : cases) {
    SCOPED_TRACE(k.what);
    make();
    u8 before[NCANDS];
    memcpy(before, g_can_state, NCANDS);
    EXPECT_EQ(apply_singles(k.planes), k.result);
    EXPECT_EQ(g_grid_status, k.status);
    EXPECT_EQ(g_singles_count, k.singles_count);
    if (k.unchanged) {
      EXPECT_EQ(memcmp(before, g_can_state, NCANDS), 0);
    }
  }
  // The pass reports through its result and the globals, never in the window log, even for a
  // broken grid.
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(GridEval, SinglesPassPlacesOnlyTheSinglesPresentAtItsStart) {
  // Repeated cell-plane passes end with the solution; each pass places exactly the cells that
  // held one candidate when it started, so a single made by its own eliminations waits.
  const SolutionCase& c = seventeen();
  load_puzzle_candidates(c.puzzle.c_str());
  for (int can = 0; can < NCANDS; can++)   // empty cells keep every digit: the first pass eliminates
    if (g_can_state[can] == 0 && c.puzzle[can / 9] == '.') g_can_state[can] = CAN_OPEN;
  int passes = 0;
  for (;;) {
    std::vector<int> singles;
    for (int cell = 0; cell < NCELLS; cell++) {
      int open = 0, last = -1;
      for (int d = 0; d < 9; d++)
        if (g_can_state[cell * 9 + d] & CAN_OPEN) open++, last = cell * 9 + d;
      // A cell that already holds a placed digit is no new single, even if one open candidate were
      // left in it.
      bool placed = false;
      for (int d = 0; d < 9; d++) placed |= g_can_state[cell * 9 + d] == CAN_TRUE;
      if (open == 1 && !placed) singles.push_back(last);
    }
    int before = placed_count();
    int result = apply_singles(4);
    passes++;
    // A nonzero status ends the loop before the checks below, which hold only for a pass that
    // changed the grid.
    if (g_grid_status) break;
    EXPECT_EQ(result, 1);
    // Each listed single is in its own cell and adds one placement. An equal count therefore also
    // rules out singles that appeared during the pass.
    EXPECT_EQ(placed_count(), before + (int)singles.size());
    for (int can : singles) EXPECT_EQ(g_can_state[can], CAN_TRUE);
    ASSERT_LT(passes, 81);
  }
  // Cell singles alone may get stuck; with every plane the puzzle may go further.
  if (g_grid_status == SOLVE_SOLVED) {
    // The digit character becomes a candidate offset: '5' in cell 10 gives 10 * 9 + 4 = 94.
    for (int cell = 0; cell < NCELLS; cell++) EXPECT_EQ(g_can_state[cell * 9 + c.solution[cell] - '1'], CAN_TRUE);
  } else {
    EXPECT_EQ(g_grid_status, SOLVE_STUCK);
  }
  // The first pass can only eliminate, as every empty cell starts with nine candidates.
  EXPECT_GT(passes, 2);
}

TEST_F(GridEval, EliminatePeersTurnsOffCellAndUnitCandidates) {
  for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
  int r4c5d7 = can_index(3, 4, 6);
  g_can_state[r4c5d7] = CAN_TRUE;
  // 8 in the cell, 8 in the row, 8 in the column, 4 more in the box.
  EXPECT_EQ(eliminate_peers(r4c5d7), 28);
  EXPECT_EQ(g_can_state[r4c5d7], CAN_TRUE);
  // r6c4 shares only the box with r4c5. It is one of the four box cells that the row and column
  // have not already counted; its digit 6 on the next line must stay open.
  EXPECT_EQ(g_can_state[can_index(5, 3, 6)], 0);
  EXPECT_EQ(g_can_state[can_index(5, 3, 5)], CAN_OPEN);
  // The result counts candidates actually turned off, so a repeat gives 0, as do indexes just
  // outside either end of the range.
  EXPECT_EQ(eliminate_peers(r4c5d7), 0);
  EXPECT_EQ(eliminate_peers(-1), 0);
  EXPECT_EQ(eliminate_peers(NCANDS), 0);
}

struct EvalCase {
  const char* what;
  int mode;
  int known;
  std::vector<LoggedLine> log;
};

class Evaluation : public GridEval {
 protected:
  // Runs one evaluation and checks what holds in every mode. Clearing the log first leaves only
  // this call's lines for expect_log, and the unchanged candidates let a test evaluate the same
  // grid again without reloading it.
  void evaluate(int mode) {
    u8 before[NCANDS];
    memcpy(before, g_can_state, NCANDS);
    g_fake_windows.clear();
    evaluate_grid(mode);
    EXPECT_EQ(memcmp(before, g_can_state, NCANDS), 0) << "the evaluation leaves the grid as it was";
    EXPECT_EQ(g_stop, 1);
    EXPECT_EQ(g_grid_status, 0);
  }
  void expect_log(const std::vector<LoggedLine>& lines) {
    // The size must match before the loop indexes the log. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(g_fake_windows.log.size(), lines.size()) << g_fake_windows.log_text();
    for (size_t i = 0; i < lines.size(); i++) {
      EXPECT_EQ(g_fake_windows.log[i].text, lines[i].text);
      EXPECT_EQ(g_fake_windows.log[i].style, lines[i].style);
    }
  }
};

TEST_F(Evaluation, UniquePuzzlesAreReportedWithTheirMinimality) {
  const SolutionCase& c = seventeen();
  std::string extra = c.puzzle;
  for (int cell = 0; cell < NCELLS; cell++)
    if (extra[cell] == '.') {
      // One more digit of the solution keeps the puzzle unique but makes it redundant, so
      // "minimal" must vanish from the line.
      extra[cell] = c.solution[cell];
      break;
    }
  struct Case {
    std::string grid;
    int mode;
    const char* line;
  } cases[] = {
      {c.puzzle, EVAL_LOADED, "Eval, minimal\n"},
      {extra, EVAL_LOADED, "Eval\n"},
      {c.puzzle, EVAL_PASTED_PUZZLE, "Paste Puzzle, minimal\n"},
      {extra, EVAL_EDITED, "Edit Grid\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    load_puzzle_candidates(k.grid.c_str());
    int open = 0, clues = 0;
    for (int can = 0; can < NCANDS; can++) open += g_can_state[can] == CAN_OPEN, clues += g_can_state[can] == CAN_TRUE;
    // Zeroed so that the comparison below proves this evaluation filled in the solution.
    memset(g_solution, 0, sizeof g_solution);
    evaluate(k.mode);
    expect_log({{k.line, 4}});
    EXPECT_EQ(g_solution_known, 1);
    EXPECT_EQ(solution_text(), c.solution);
    EXPECT_EQ(g_maker_tries, open);
    EXPECT_EQ(g_nasa, clues);
  }
}

TEST_F(Evaluation, SeveralSolutionsAreCountedToTheModesLimit) {
  // 15 givens: two clues of a 17-clue puzzle taken away.
  const SolutionCase& c = seventeen();
  std::string fifteen = c.puzzle;
  for (int cell = 0, removed = 0; cell < NCELLS && removed < 2; cell++)
    if (fifteen[cell] != '.') fifteen[cell] = '.', removed++;
  // The oracle must find at least 99 solutions, or the "99+" expected below would not be
  // reachable.
  ASSERT_GE(oracle_solutions(fifteen, 100).size(), 99u);
  load_puzzle_candidates(fifteen.c_str());
  // Filled with 7s so that the zeros expected afterwards show that the evaluation cleared the
  // solution.
  memset(g_solution, 7, sizeof g_solution);
  evaluate(EVAL_LOADED);
  expect_log({{"Puzzle 3+ Solutions\n", 3}});
  EXPECT_EQ(g_solution_known, 3);
  EXPECT_EQ(solution_text(), std::string(81, '0'));
  // Same grid, different limit: a loaded grid is counted up to 3 solutions and an edited one up to
  // 99, and the plus sign marks a count that reached its limit.
  evaluate(EVAL_EDITED);
  expect_log({{"Puzzle 99+ Solutions\n", 3}});
  EXPECT_EQ(g_solution_known, 99);
}

TEST_F(Evaluation, PencilMarksThatMakeAGridUniqueAreNoticed) {
  // A solved grid with an open deadly rectangle: the givens have two solutions; one eliminated
  // candidate in the rectangle leaves one.
  const SolutionCase* c = nullptr;
  int cells[4];
  for (const auto& k : solution_cases())
    if (k.count == 1 && find_deadly_rectangle(k.solution, cells)) {
      c = &k;
      break;
    }
  ASSERT_NE(c, nullptr);
  const std::string& g = c->solution;
  std::string grid = g;
  for (int k : cells) grid[k] = '.';
  load_puzzle_candidates(grid.c_str());
  // If the first two corners hold 2 and 8, this removes 8 from the first corner, which forces 2
  // there and settles the other three.
  g_can_state[cells[0] * 9 + g[cells[1]] - '1'] = 0;   // the swapped digit leaves one corner
  evaluate(EVAL_PASTED_GRID);
  // The double blank is part of the text: a blank stands where a count at its limit has its plus
  // sign.
  expect_log({{"Puzzle 2  Solutions\n", 3}, {"(grid has 1 solution!)\n", 0}});
  // The stored number is that of the givens alone, not the single solution left by the pencil
  // marks.
  EXPECT_EQ(g_solution_known, 2);
}

TEST_F(Evaluation, BrokenOrSparseGridsAreNotCounted) {
  std::string sparse(81, '.');
  const SolutionCase& c = seventeen();
  // Fourteen correct digits do not contradict each other, but are too few to be counted; the 15
  // givens of the test above are enough.
  for (int cell = 0, n = 0; cell < NCELLS && n < 14; cell++)
    if (c.solution[cell]) sparse[cell] = c.solution[cell], n++;
  load_puzzle_candidates(sparse.c_str());
  // A stale value, to show that a grid left uncounted still resets it to 0.
  g_solution_known = 5;
  evaluate(EVAL_LOADED);
  expect_log({});
  EXPECT_EQ(g_solution_known, 0);

  std::string clash = c.puzzle;
  int first = (int)clash.find_first_not_of('.');
  int row = first / 9;
  for (int col = 0; col < 9; col++)
    if (clash[row * 9 + col] == '.') {
      // Repeats the row's first given in an empty cell of the same row, which breaks the grid
      // whatever the other clues are.
      clash[row * 9 + col] = clash[first];
      break;
    }
  load_puzzle_candidates(clash.c_str());
  evaluate(EVAL_LOADED);
  expect_log({{"Invalid grid\n", 3}});
  EXPECT_EQ(g_solution_known, 0);
}

TEST_F(Evaluation, ReportsFollowTheCallersModes) {
  const SolutionCase& c = seventeen();
  load_puzzle_candidates(c.puzzle.c_str());
  g_maker_last_rating = 3.25;
  evaluate(EVAL_MADE);
  expect_log({{"New puzzle 3.25, minimal\n", 4}});

  // The run flag silences the report only: the solution is still counted, as g_solution_known
  // shows.
  g_run_flag = 1;   // the maker's generator loop
  evaluate(EVAL_MADE);
  expect_log({});
  EXPECT_EQ(g_solution_known, 1);
  g_run_flag = 0;

  // Library mode silences a loaded grid but not a newly made one. Each flag is cleared before the
  // next is set, so that their effects do not mix.
  g_library_mode = 1;
  evaluate(EVAL_LOADED);
  expect_log({});
  evaluate(EVAL_MADE);
  expect_log({{"New puzzle 3.25, minimal\n", 4}});
  g_library_mode = 0;

  // With g_keep_logic set, the same mode reports "Load Grid" in place of "Eval".
  g_keep_logic = 1;
  evaluate(EVAL_LOADED);
  expect_log({{"Load Grid, minimal\n", 4}});
}

}  // namespace
