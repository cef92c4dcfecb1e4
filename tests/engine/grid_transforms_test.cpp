// The grid transforms: the transpose and the row, column, band and stack swaps move the
// candidates, the per-cell grids, every path and every stored solver step consistently.
// Expectations come from a cell map written here and from the members of the sets, never from
// the transforms' own permutation.
#include "engine/grid_transforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/logic_test_support.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "puzzle_fixtures.h"
#include "render/picking.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"
#include "solver/step_history.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/logic_oracle.h"
#include "support/oracle_solver.h"

namespace {

const char* const kPuzzle = "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........";

// A transform as the user makes it: the transpose, or a drag from (drag_row, drag_col) released
// on the cursor (cursor_row, cursor_col), all 0-based.
struct Transform {
  const char* name;
  bool transpose;
  int cursor_row, cursor_col, drag_row, drag_col;
};

const Transform kTransforms[] = {
    {"transpose", true, 0, 0, 0, 0},
    {"rows of one band", false, 1, 4, 2, 4},
    {"rows 1 and 5: bands 1 and 2", false, 0, 3, 4, 3},
    {"bands 1 and 3", false, 8, 0, 2, 0},
    {"columns of one stack", false, 5, 6, 5, 8},
    {"stacks 2 and 3", false, 2, 3, 2, 7},
    {"rows and columns together", false, 3, 0, 7, 1},
};

// Where a line goes when lines a and b are swapped: within a band the two lines exchange,
// across bands the whole bands exchange line by line.
int moved_line(int line, int a, int b) {
  if (a == b) return line;
  if (a / 3 == b / 3) return line == a ? b : line == b ? a : line;
  if (line / 3 == a / 3) return b / 3 * 3 + line % 3;
  if (line / 3 == b / 3) return a / 3 * 3 + line % 3;
  return line;
}

int moved_cell(const Transform& t, int cell) {
  int r = cell / 9, c = cell % 9;
  if (t.transpose) return c * 9 + r;
  return moved_line(r, t.cursor_row, t.drag_row) * 9 + moved_line(c, t.cursor_col, t.drag_col);
}

int moved_can(const Transform& t, int can) { return moved_cell(t, can / 9) * 9 + can % 9; }

// The constraint set whose members are the moved members of set s.
int moved_set(const Transform& t, int s) {
  static std::map<std::set<int>, int> by_members;
  if (by_members.empty())
    for (int u = 0; u < NCONSTRAINTS; u++) {
      std::vector<int> m = oracle_set_members(u);
      by_members[std::set<int>(m.begin(), m.end())] = u;
    }
  std::set<int> want;
  for (int c : oracle_set_members(s)) want.insert(moved_can(t, c));
  auto found = by_members.find(want);
  return found == by_members.end() ? -1 : found->second;
}

SetBitset moved_sets(const Transform& t, const SetBitset& b) {
  SetBitset out;
  set_bits_clear(out);
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (set_bit_test(b, s)) set_bit_set(out, moved_set(t, s));
  return out;
}

std::vector<int> set_list(const SetBitset& b) {
  std::vector<int> out;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) out.push_back(s);
  return out;
}

bool same_bits(const SetBitset& a, const SetBitset& b) { return memcmp(&a, &b, sizeof a) == 0; }

std::string givens_text() {
  std::string out(81, '.');
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] == CAN_TRUE) out[can / 9] = (char)('1' + can % 9);
  return out;
}

void apply(const Transform& t) {
  if (t.transpose) {
    transpose_all();
    return;
  }
  g_cursor_row = t.cursor_row;
  g_cursor_col = t.cursor_col;
  g_drag_from = t.drag_row;
  g_drag_to = t.drag_col;
  morph_all(0);
}

class GridTransforms : public ::testing::Test {
 protected:
  void SetUp() override { load_logic_grid(kPuzzle); }
  void TearDown() override {
    g_cursor_row = g_cursor_col = g_drag_from = g_drag_to = 0;
    g_naurs = 0;
    g_solver_open = 0;
    step_set_index(0);
    reset_engine_state();
  }
  // Path slots 0..n-1 of the buffer, each with truths and links of the grid.
  void add_paths() {
    reset_edit_buffer();
    const std::vector<std::vector<int>> truths = {{0, 81 + 12, 162 + 40, 243 + 5}, {17, 30, 250}, {200, 201, 202}};
    const std::vector<std::vector<int>> links = {{9, 100, 300}, {170, 320}, {}};
    for (size_t p = 0; p < truths.size(); p++) {
      std::vector<i16> t(truths[p].begin(), truths[p].end()), l(links[p].begin(), links[p].end());
      t.push_back(-1);  // the target slot read with the ordered option
      ASSERT_EQ(add_path_from_lists(t.data(), l.data(), (int)truths[p].size(), (int)l.size(), PATH_ORDERED), 0);
    }
    g_cur_path = 1;
    g_truth_bits = path_truths(1);
    g_link_bits = path_links(1);
  }
};

// Each transform keeps the grid a Sudoku with the same solutions, moved; every candidate state
// byte, the solution and the two mark grids go where the cell map says; the set permutation
// agrees with the moved members; the paths' sets follow.
TEST_F(GridTransforms, EveryTransformMovesTheGridItsGridsAndPathsAsTheCellsMove) {
  std::vector<std::string> before_solutions = oracle_solutions(kPuzzle, 3);
  ASSERT_EQ(before_solutions.size(), 1u);
  for (const Transform& t : kTransforms) {
    SCOPED_TRACE(t.name);
    load_logic_grid(kPuzzle);
    for (int cell = 0; cell < NCELLS; cell++) {
      g_solution[cell] = (u8)(before_solutions[0][cell] - '0');
      g_cell_colour[cell] = (u8)(cell * 7 % 16);
      g_check_mark[cell] = (u8)(cell % 5);
    }
    // Flag bits of every kind on a few candidates, so that whole bytes must move.
    for (int can = 0; can < NCANDS; can += 37)
      if (g_can_state[can] & CAN_OPEN) g_can_state[can] |= CAN_MARK | CAN_AUR | (can % 2 ? CAN_IN_PATH : 0);
    add_paths();
    u8 states[NCANDS], solution[NCELLS], colours[NCELLS], checks[NCELLS];
    memcpy(states, g_can_state, NCANDS);
    memcpy(solution, g_solution, NCELLS);
    memcpy(colours, g_cell_colour, NCELLS);
    memcpy(checks, g_check_mark, NCELLS);
    std::vector<SetBitset> truths, links;
    for (int p = 0; p < g_npaths; p++) {
      truths.push_back(*path_truths(p));
      links.push_back(*path_links(p));
    }

    apply(t);

    for (int can = 0; can < NCANDS; can++)
      ASSERT_EQ(g_can_state[moved_can(t, can)], states[can]) << "candidate " << can;
    for (int cell = 0; cell < NCELLS; cell++) {
      int to = moved_cell(t, cell);
      EXPECT_EQ(g_solution[to], solution[cell]);
      EXPECT_EQ(g_cell_colour[to], colours[cell]);
      EXPECT_EQ(g_check_mark[to], checks[cell]);
    }
    std::vector<std::string> after = oracle_solutions(givens_text(), 3);
    ASSERT_EQ(after.size(), 1u);
    for (int cell = 0; cell < NCELLS; cell++) EXPECT_EQ(after[0][cell] - '0', g_solution[cell]);
    if (t.transpose || t.cursor_row == t.drag_row || t.cursor_col == t.drag_col) {
      for (int s = 0; s < NCONSTRAINTS; s++) ASSERT_EQ(g_set_perm[s], moved_set(t, s)) << "set " << s;
    }
    ASSERT_EQ(g_npaths, 3);
    for (int p = 0; p < g_npaths; p++) {
      EXPECT_TRUE(same_bits(*path_truths(p), moved_sets(t, truths[p]))) << "path " << p;
      EXPECT_TRUE(same_bits(*path_links(p), moved_sets(t, links[p]))) << "path " << p;
      EXPECT_FALSE(g_paths[p].flags & PATH_ORDERED) << "the ordered list was not moved";
    }
    // The current path's mask is the grid's path marks, which moved with the states.
    for (int can = 0; can < NCANDS; can++)
      ASSERT_EQ((g_paths[1].cand_mask[can >> 5] >> (can & 31) & 1) != 0, (g_can_state[can] & CAN_IN_PATH) != 0);
    EXPECT_EQ(g_truth_bits, path_truths(1));
    // The view loop posts the rebuild after a drag; the transpose posts its own.
    if (t.transpose) {
      EXPECT_EQ(g_job.load(), JOB_EDITED | JOB_NO_SINGLES);
    }
  }
}

// Every transform is its own inverse: done twice, the grid, the grids and every path's truths
// and links are back byte for byte, and so are the working and the saved "Swap path/base" sets.
TEST_F(GridTransforms, TwiceGivesBackEverythingByteForByte) {
  for (const Transform& t : kTransforms) {
    SCOPED_TRACE(t.name);
    load_logic_grid(kPuzzle);
    for (int cell = 0; cell < NCELLS; cell++) g_cell_colour[cell] = (u8)cell;
    add_paths();
    set_bit_set(g_work_truths, PLANE_N + 15);  // cells r2c7 and r4c1: one of them moves each time
    set_bit_set(g_work_truths, PLANE_N + 27);
    set_bit_set(g_saved_links, 88);
    u8 states[NCANDS], colours[NCELLS];
    memcpy(states, g_can_state, NCANDS);
    memcpy(colours, g_cell_colour, NCELLS);
    std::vector<SetBitset> pairs(g_path_bits, g_path_bits + 2 * g_npaths);
    SetBitset work = g_work_truths, saved = g_saved_links;

    apply(t);
    EXPECT_FALSE(same_bits(work, g_work_truths)) << "the working sets move with the grid";
    apply(t);

    EXPECT_EQ(memcmp(states, g_can_state, NCANDS), 0);
    EXPECT_EQ(memcmp(colours, g_cell_colour, NCELLS), 0);
    for (int i = 0; i < 2 * g_npaths; i++) EXPECT_TRUE(same_bits(pairs[i], g_path_bits[i])) << "pair half " << i;
    EXPECT_TRUE(same_bits(work, g_work_truths));
    EXPECT_TRUE(same_bits(saved, g_saved_links));
  }
}

// A path's eliminations after a transform are its eliminations before, moved; and the oracle,
// reading the moved truths and links on the moved grid, proves the same.
TEST_F(GridTransforms, EliminationsOfAPathAreTheMovedEliminations) {
  std::mt19937 rng(1135);
  int compared = 0;
  for (const Transform& t : kTransforms) {
    SCOPED_TRACE(t.name);
    for (int tries = 0, found = 0; tries < 200 && found < 3; tries++) {
      load_logic_grid(kPuzzle);
      RandomLogic L = random_logic(rng, 4);
      if (L.truths.empty()) continue;
      int path = make_logic_path(L.truths, L.links);
      if (dlx_eval_logic(path, 0) != 0 || g_nelims == 0) continue;
      found++;
      std::set<int> before = engine_eliminations();

      apply(t);
      refresh_open_members();
      rebuild_candidate_model();
      GBg(path, SETF_LINK_USED);
      g_stop = 0;
      ASSERT_EQ(dlx_eval_logic(path, 0), 0);

      std::set<int> want;
      for (int c : before) want.insert(moved_can(t, c));
      EXPECT_EQ(engine_eliminations(), want) << describe(want);
      OracleResult o = oracle_evaluate(
          oracle_logic(set_list(*path_truths(path)), set_list(*path_links(path)), false), 200000, false);
      ASSERT_EQ(o.outcome, OracleOutcome::Proven);
      std::set<int> proven = o.base_eliminated;
      proven.insert(o.link_eliminated.begin(), o.link_eliminated.end());
      EXPECT_EQ(proven, want);
      compared++;
    }
  }
  EXPECT_GE(compared, 14);
}

// The swap rewrites the rows and columns that the AUR records name (they are rebuilt only on
// the next pass).
TEST_F(GridTransforms, SwapRenamesTheLinesOfTheAurRecords) {
  g_naurs = 2;
  g_aurs[0].rows[0] = 1, g_aurs[0].rows[1] = 0, g_aurs[0].cols[0] = 8, g_aurs[0].cols[1] = 3;
  g_aurs[1].rows[0] = 7, g_aurs[1].rows[1] = 4, g_aurs[1].cols[0] = 6, g_aurs[1].cols[1] = 2;
  apply({"rows 1-2, stacks 1 and 3", false, 0, 1, 1, 7});
  EXPECT_EQ(g_aurs[0].rows[0], 0);
  EXPECT_EQ(g_aurs[0].rows[1], 1);
  EXPECT_EQ(g_aurs[0].cols[0], 2);
  EXPECT_EQ(g_aurs[0].cols[1], 3);
  EXPECT_EQ(g_aurs[1].rows[0], 7);
  EXPECT_EQ(g_aurs[1].rows[1], 4);
  EXPECT_EQ(g_aurs[1].cols[0], 0);
  EXPECT_EQ(g_aurs[1].cols[1], 8);
}

// A drag with a line outside the grid changes nothing and says so; a drag that ends where it
// started changes nothing and says nothing. Neither touches the undo ring.
TEST_F(GridTransforms, DragsThatSwapNothingChangeNothing) {
  add_paths();
  g_logic_mode |= LM_LOG_EDITS;
  history_save(0, 1);
  const struct {
    int cursor_row, cursor_col, drag_row, drag_col;
    bool logged;
  } cases[] = {
      {-1, 2, 3, 4, true}, {9, 2, 3, 4, true}, {1, 12, 3, 4, true}, {1, 2, -5, 4, true},
      {1, 2, 3, 9, true},  {1, 2, 3, 1000, true}, {4, 6, 4, 6, false},
  };
  u8 states[NCANDS];
  memcpy(states, g_can_state, NCANDS);
  std::vector<SetBitset> pairs(g_path_bits, g_path_bits + 2 * g_npaths);
  int hist_cur = g_hist_cur, hist_count = g_hist_count;
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.cursor_row << "," << k.cursor_col << " from " << k.drag_row << "," << k.drag_col);
    g_fake_windows.clear();
    g_cursor_row = k.cursor_row;
    g_cursor_col = k.cursor_col;
    g_drag_from = k.drag_row;
    g_drag_to = k.drag_col;
    EXPECT_EQ(morph_all(0), 0);
    EXPECT_EQ(memcmp(states, g_can_state, NCANDS), 0);
    for (int i = 0; i < 2 * g_npaths; i++) EXPECT_TRUE(same_bits(pairs[i], g_path_bits[i]));
    EXPECT_EQ(g_fake_windows.logged("Morph: drag outside the grid\n", 3), k.logged);
    if (!k.logged) {
      EXPECT_TRUE(g_fake_windows.log.empty());
    }
    EXPECT_EQ(g_hist_cur, hist_cur);
    EXPECT_EQ(g_hist_count, hist_count);
  }
}

TEST_F(GridTransforms, LogLinesFollowTheVerboseEditBit) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    load_logic_grid(kPuzzle);
    if (verbose) g_logic_mode |= LM_LOG_EDITS;
    g_fake_windows.clear();
    apply({"", false, 0, 1, 4, 2});
    apply({"", false, 3, 3, 3, 3});
    apply({"", false, 2, 5, 2, 5});
    apply({"", false, 6, 0, 7, 0});
    transpose_all();
    std::vector<LoggedLine> want;
    if (verbose)
      want = {{"Morph (r1,r5) (c2,c3) \n", 1}, {"Morph (r7,r8) \n", 1}, {"Tranpose grid\n", 1}};
    ASSERT_EQ(g_fake_windows.log.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(g_fake_windows.log[i].text, want[i].text);
      EXPECT_EQ(g_fake_windows.log[i].style, want[i].style);
    }
  }
}

// One path and the solver window closed: the transpose takes a checkpoint that undo returns
// to. With more paths the undo ring is emptied, after a transpose and after a swap.
TEST_F(GridTransforms, UndoSurvivesOnlyWhereItCanRestoreTheLogic) {
  int path = make_logic_path({0, 100}, {200});
  SetBitset truths = *path_truths(path);
  u8 states[NCANDS];
  memcpy(states, g_can_state, NCANDS);
  transpose_all();
  EXPECT_EQ(g_hist_count, 1);
  EXPECT_NE(memcmp(states, g_can_state, NCANDS), 0);
  history_undo();
  EXPECT_EQ(memcmp(states, g_can_state, NCANDS), 0);
  EXPECT_TRUE(same_bits(*path_truths(path), truths));

  add_paths();
  history_save(0, 1);
  transpose_all();
  EXPECT_EQ(g_hist_count, 0);
  history_save(0, 1);
  apply({"", false, 0, 0, 1, 0});
  EXPECT_EQ(g_hist_count, 0);
}

// With the solver window open every stored step, the newest grid among them, is transformed;
// the step shown before is shown again; the solution and the mark grids move once, not once
// per step. Done twice, every step is back byte for byte.
TEST_F(GridTransforms, OpenSolverWindowTransformsEveryStoredStep) {
  for (const Transform& t : {kTransforms[0], kTransforms[2], kTransforms[6]}) {
    for (int shown : {1, 3}) {
      SCOPED_TRACE(testing::Message() << t.name << ", shown " << shown);
      load_logic_grid(kPuzzle);
      g_solver_open = 1;
      step_set_index(0);
      for (int cell = 0; cell < NCELLS; cell++) g_cell_colour[cell] = (u8)cell;
      const std::vector<std::vector<int>> truths = {{0, 100}, {170, 250}, {40}};
      const std::vector<std::vector<int>> links = {{200}, {10, 90}, {}};
      for (int j = 0; j < 3; j++) {
        make_logic_path(truths[j], links[j]);
        g_paths[0].flags |= PATH_ORDERED;
        ASSERT_EQ(step_push(1), 1);
        // The next step starts from a grid with one candidate fewer.
        for (int can = j * 200; can < NCANDS; can++)
          if (g_can_state[can] & CAN_OPEN) {
            g_can_state[can] = 0;
            break;
          }
      }
      ASSERT_EQ(g_nsteps, 3);
      if (shown == 3) {
        // The newest grid, stored after the steps, shown with a logic of its own.
        make_logic_path({5, 6}, {});
        step_push(0);
      }
      std::vector<std::vector<u8>> states(4);
      std::vector<SetBitset> step_truths(4), step_links(4);
      for (int j = 0; j <= 3; j++) {
        step_goto(j);
        states[j].assign(g_can_state, g_can_state + NCANDS);
        step_truths[j] = *path_truths(0);
        step_links[j] = *path_links(0);
      }
      step_goto(shown);
      if (shown == 3) make_logic_path({5, 6}, {});
      const u8 colour_before = g_cell_colour[1];
      const SetBitset shown_truths = *g_truth_bits;

      apply(t);

      EXPECT_EQ(g_step_cur, shown);
      for (int can = 0; can < NCANDS; can++)
        ASSERT_EQ(g_can_state[moved_can(t, can)], states[shown][can]) << "shown grid, candidate " << can;
      EXPECT_TRUE(same_bits(*g_truth_bits, moved_sets(t, shown_truths)));
      EXPECT_EQ(g_cell_colour[moved_cell(t, 1)], colour_before) << "the mark grids moved once";
      EXPECT_EQ(g_hist_count, 0);
      for (int j = 0; j <= 3; j++) {
        SCOPED_TRACE(j);
        step_goto(j);
        for (int can = 0; can < NCANDS; can++) ASSERT_EQ(g_can_state[moved_can(t, can)], states[j][can]);
        EXPECT_TRUE(same_bits(*path_truths(0), moved_sets(t, step_truths[j])));
        EXPECT_TRUE(same_bits(*path_links(0), moved_sets(t, step_links[j])));
        EXPECT_FALSE(g_paths[0].flags & PATH_ORDERED);
      }
      step_goto(shown);
      apply(t);
      for (int j = 0; j <= 3; j++) {
        step_goto(j);
        EXPECT_EQ(memcmp(g_can_state, states[j].data(), NCANDS), 0);
        EXPECT_TRUE(same_bits(*path_truths(0), step_truths[j]));
        EXPECT_TRUE(same_bits(*path_links(0), step_links[j]));
      }
    }
  }
}

// The newest grid that was never stored is the live one: after the transform it is still shown,
// transformed, with its logic.
TEST_F(GridTransforms, LiveGridAfterTheStepsStaysShown) {
  g_solver_open = 1;
  step_set_index(0);
  make_logic_path({0, 100}, {200});
  ASSERT_EQ(step_push(1), 1);
  ASSERT_EQ(g_nsteps, 1);
  ASSERT_FALSE(step_held(1));
  int live = make_logic_path({170, 250}, {10});
  for (int can = 300; can < NCANDS; can++)
    if (g_can_state[can] & CAN_OPEN) {
      g_can_state[can] = 0;
      break;
    }
  u8 states[NCANDS];
  memcpy(states, g_can_state, NCANDS);
  SetBitset truths = *path_truths(live);
  const Transform& t = kTransforms[0];
  apply(t);
  EXPECT_EQ(g_step_cur, 1);
  for (int can = 0; can < NCANDS; can++) ASSERT_EQ(g_can_state[moved_can(t, can)], states[can]);
  EXPECT_TRUE(same_bits(*path_truths(live), moved_sets(t, truths)));
  EXPECT_EQ(g_truth_bits, path_truths(live));
}

}  // namespace
