// The undo ring against a list of every state it went through, and the return to the original
// puzzle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "files/entry_ops.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/solution_cases.h"

namespace {

// Everything an entry keeps, as one comparable value.
struct Snapshot {
  std::string bytes;
  bool operator==(const Snapshot& o) const { return bytes == o.bytes; }
};

Snapshot snapshot() {
  Snapshot s;
  auto add = [&s](const void* p, size_t n) { s.bytes.append((const char*)p, n); };
  add(g_can_state, NCANDS);
  add(g_solution, NCELLS);
  add(g_cell_colour, NCELLS);
  add(g_check_mark, NCELLS);
  const LogicPath& p = g_paths[g_cur_path];
  add(&p.flags, sizeof p.flags);
  add(&p.nordered, sizeof p.nordered);
  add(p.ordered_truths, p.nordered * sizeof(i16));   // the entries past nordered mean nothing
  add(path_truths(g_cur_path), sizeof(SetBitset));
  add(path_links(g_cur_path), sizeof(SetBitset));
  return s;
}

// The argument of the last call of a window operation, -1 when it was not called.
int last_call(const std::string& name) {
  for (auto it = g_fake_windows.calls.rbegin(); it != g_fake_windows.calls.rend(); ++it)
    if (it->name == name) return it->a;
  return -1;
}

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    bt_init_mask_tables();
    bt_init_box_tables();
    load_puzzle_candidates(solution_cases()[0].puzzle.c_str());
    new_path(1);
    history_reset(1);
    g_fake_windows.clear();
  }
  // One edit of everything an entry keeps: a truth, an ordered truth, a cell colour, a candidate.
  void edit(int i) {
    set_bit_set(*g_truth_bits, i % NSETS);
    LogicPath& p = g_paths[g_cur_path];
    p.ordered_truths[i % MAX_ORDERED] = (i16)i;
    p.nordered = (i16)(i % MAX_ORDERED + 1);
    p.flags = (u32)i;
    g_cell_colour[i % NCELLS] = (u8)(i % 15 + 1);
    for (int can = 0; can < NCANDS; can++)
      if (g_can_state[can] == CAN_OPEN && can % 7 == i % 7) {
        g_can_state[can] = 0;
        break;
      }
  }
};

TEST_F(Undo, ThreeHundredEditsAllow255Undos) {
  std::vector<Snapshot> seen = {snapshot()};
  for (int i = 1; i <= 300; i++) {
    history_save(1, 1);
    edit(i);
    seen.push_back(snapshot());
  }
  EXPECT_EQ(g_hist_count, HISTORY_SIZE - 1);
  for (int k = 1; k <= 255; k++) {
    history_undo();
    ASSERT_TRUE(snapshot() == seen[300 - k]) << "undo " << k;
  }
  EXPECT_EQ(g_hist_count, 0);
  EXPECT_EQ(last_call("enable_undo"), 0);
  EXPECT_EQ(last_call("enable_redo"), 1);
  history_undo();
  EXPECT_TRUE(snapshot() == seen[45]);
  // All the way forward again.
  for (int k = 1; k <= 255; k++) history_redo();
  EXPECT_TRUE(snapshot() == seen[300]);
  EXPECT_EQ(g_hist_count, g_hist_pos);
}

TEST_F(Undo, UndoUndoRedoRedoReturnsToTheStart) {
  for (int i = 1; i <= 5; i++) {
    history_save(1, 1);
    edit(i);
  }
  Snapshot start = snapshot();
  history_undo();
  history_undo();
  EXPECT_FALSE(snapshot() == start);
  history_redo();
  history_redo();
  EXPECT_TRUE(snapshot() == start);
  EXPECT_EQ(last_call("enable_redo"), 0);
  EXPECT_EQ(last_call("enable_undo"), 1);
  // Redo is used up: one more does nothing.
  history_redo();
  EXPECT_TRUE(snapshot() == start);
}

TEST_F(Undo, CheckpointAfterUndoCutsOffRedo) {
  for (int i = 1; i <= 4; i++) {
    history_save(1, 1);
    edit(i);
  }
  history_undo();
  history_undo();
  history_save(1, 1);
  edit(50);
  Snapshot now = snapshot();
  EXPECT_EQ(g_hist_count, g_hist_pos);
  history_redo();
  EXPECT_TRUE(snapshot() == now);
}

TEST_F(Undo, CheckpointWithoutChangeStoresNothing) {
  history_save(1, 1);
  int count = g_hist_count;
  history_save(1, 1);
  EXPECT_EQ(g_hist_count, count);
  // Marks that an undo entry does not compare: user mark, edit marks.
  for (u8 mark : {CAN_MARK, CAN_EDIT1, CAN_EDIT2}) {
    for (int can = 0; can < NCANDS; can += 5) g_can_state[can] ^= mark;
    history_save(1, 1);
    EXPECT_EQ(g_hist_count, count);
  }
  // A change of the path marks, or of the current links, is stored.
  g_can_state[3] ^= CAN_IN_PATH;
  history_save(1, 1);
  EXPECT_EQ(g_hist_count, count + 1);
  set_bit_set(*g_link_bits, 200);
  history_save(1, 1);
  EXPECT_EQ(g_hist_count, count + 2);
}

TEST_F(Undo, CancelLeavesTheRingAsItStood) {
  for (int i = 1; i <= 3; i++) {
    history_save(1, 1);
    edit(i);
  }
  history_undo();
  int count = g_hist_count, pos = g_hist_pos;
  Snapshot before = snapshot();
  // An operation that changes the grid after its checkpoint, then cancels.
  history_save(1, 1);
  edit(77);
  history_restore(1, 1);
  history_restore_indexes();
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(g_hist_count, count);
  EXPECT_EQ(g_hist_pos, pos);
  history_redo();
  Snapshot redone = snapshot();
  EXPECT_FALSE(redone == before);

  // A cancel whose checkpoint was dropped (nothing changed since the last one) leaves the
  // checkpoint before it in place.
  history_save(1, 1);
  count = g_hist_count;
  history_save(1, 1);
  history_restore(1, 1);
  history_restore_indexes();
  EXPECT_EQ(g_hist_count, count);
  history_undo();
  EXPECT_TRUE(snapshot() == redone);
}

TEST_F(Undo, RestoresIntoThePathCurrentAtTheTime) {
  new_path(1);   // path 1 becomes current
  g_cur_path = 0;
  set_bit_set(*path_truths(0), 10);
  history_save(1, 1);
  set_bit_set(*path_truths(0), 11);
  g_cur_path = 1;
  set_bit_set(*path_truths(1), 99);
  history_undo();
  EXPECT_TRUE(set_bit_test(*path_truths(1), 10));
  EXPECT_FALSE(set_bit_test(*path_truths(1), 99));
  EXPECT_TRUE(set_bit_test(*path_truths(0), 11));
}

// The givens of a puzzle as the rows that the puzzle file keeps.
void store_givens(const std::string& puzzle) {
  for (int r = 0; r < 9; r++) {
    u32 row = 0;
    for (int c = 8; c >= 0; c--) {
      char ch = puzzle[r * 9 + c];
      row = row * 10 + (ch >= '1' && ch <= '9' ? ch - '0' : 0);
    }
    g_givens_rows[r] = row;
  }
}

TEST_F(Undo, RestoreOriginalPuzzleKeepsOnlyAUniqueGrid) {
  const SolutionCase& c = solution_cases()[0];
  // The grid has moved on: a wrong digit placed, and a stale solution of another puzzle.
  int cell = (int)c.puzzle.find('.');
  int wrong = c.solution[cell] == '1' ? 1 : 0;
  for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = d == wrong ? CAN_TRUE : 0;
  memset(g_solution, 9, sizeof g_solution);
  g_solution_known = 0;
  store_givens(c.puzzle);
  EXPECT_EQ(restore_original_puzzle(), 1);
  EXPECT_TRUE(g_fake_windows.logged("Original Puzzle Loaded\n", 4));
  EXPECT_EQ(g_solution_known, 1);
  for (int k = 0; k < NCELLS; k++) ASSERT_EQ(g_solution[k], c.solution[k] - '0') << "cell " << k;
  for (int k = 0; k < NCELLS; k++) {
    char given = c.puzzle[k];
    if (given != '.') {
      EXPECT_EQ(g_can_state[k * 9 + given - '1'], CAN_TRUE);
    }
  }
  for (int d = 0; d < 9; d++) EXPECT_NE(g_can_state[cell * 9 + d], CAN_TRUE);
  EXPECT_EQ(g_can_state[cell * 9 + c.solution[cell] - '1'], CAN_OPEN);

  // Givens with two solutions: nothing changes, the earlier solution flag included.
  int cells[4];
  const SolutionCase* ur = nullptr;
  for (const auto& k : solution_cases())
    if (k.count == 1 && find_deadly_rectangle(k.solution, cells)) {
      ur = &k;
      break;
    }
  ASSERT_NE(ur, nullptr);
  std::string two = ur->solution;
  for (int k : cells) two[k] = '.';
  store_givens(two);
  history_save(1, 1);
  edit(5);
  int count = g_hist_count, pos = g_hist_pos;
  Snapshot before = snapshot();
  g_fake_windows.clear();
  g_solution_known = 0;   // the edits made the solution unknown
  EXPECT_EQ(restore_original_puzzle(), 0);
  EXPECT_TRUE(g_fake_windows.logged("No valid stored puzzle\n", 4));
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(g_hist_count, count);
  EXPECT_EQ(g_hist_pos, pos);
  EXPECT_EQ(g_solution_known, 0);
}

}  // namespace
