/*
 * Checks the engine's table of almost locked sets against a second table built by brute force. A
 * test loads or crafts a grid into the candidate states, rebuilds the candidate model and then
 * calls find_all_als; that order matters, because the oracle also reads the model's set tables.
 * oracle_table tries the groups of each unit as bit masks, and expect_table_matches compares the
 * two tables entry by entry, order included. Further tests cover the text listing, a full table
 * and a grid too large for the model.
 */
#include "engine/als.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "puzzle_fixtures.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// Member set of a unit at position p, written out from the unit table independently of the engine.
int member_set(int unit, int p) {
  // Groups 0 to 2 are the cells of a row, column or box, groups 3 to 5 the digits of one. Unit 20
  // is box 3, and its position 4 is the cell in row 2, column 8: 162 + 9 + 7 = 178.
  int g = unit / 9, i = unit % 9;
  switch (g) {
    case 0: return 162 + i * 9 + p;
    case 1: return 162 + p * 9 + i;
    case 2: return 162 + (i / 3 * 3 + p / 3) * 9 + (i % 3 * 3 + p % 3);
    case 3: return i * 9 + p;
    case 4: return 81 + i * 9 + p;
    default: return 243 + i * 9 + p;
  }
}

// Open positions of a set, from the candidate states.
u16 open_positions(int set) {
  u16 mask = 0;
  for (int p = 0; p < 9; p++)
    if (g_can_state[set_member_candidate(set, p)] & CAN_OPEN) mask |= (u16)(1u << p);
  return mask;
}

// values is the union of the members' open positions, while positions says where the members
// themselves stand in the unit. total counts open candidates per member, so a value shared by two
// members counts twice.
struct Entry {
  std::vector<int> members;
  u16 values, positions;
  int total;
  NodeBitset bits;
};

// The table by its definition: per unit, every group of 2..6 member sets (2..7 open each) whose
// values number one more than its members and which holds no locked group (as many values as
// members); none at all for a unit with eight or more minimal locked groups; small box entries
// whose candidates a row or column entry already holds are left out.
std::vector<std::vector<Entry>> oracle_table() {
  std::vector<std::vector<Entry>> table(54);
  std::vector<NodeBitset> stored;
  for (int unit = 0; unit < 54; unit++) {
    std::vector<int> sets, pos;
    for (int p = 0; p < 9; p++) {
      int s = member_set(unit, p), open = __builtin_popcount(open_positions(s));
      // Placed cells drop out here too, since they have no open position. The bits of the masks
      // below index this filtered list, so pos keeps each member's real position in the unit.
      if (open >= 2 && open <= 7) {
        sets.push_back(s);
        pos.push_back(p);
      }
    }
    int m = (int)sets.size();
    auto values_of = [&](u32 sub) {
      u16 v = 0;
      for (int j = 0; j < m; j++)
        if (sub >> j & 1) v |= open_positions(sets[j]);
      return v;
    };
    auto locked = [&](u32 sub) {
      int n = __builtin_popcount(sub);
      return n >= 2 && n <= 6 && __builtin_popcount(values_of(sub)) == n;
    };
    auto holds_locked = [&](u32 sub) {
      // Stepping with (t - 1) & sub visits each non-empty subset of sub once, starting with sub
      // itself.
      for (u32 t = sub; t; t = (t - 1) & sub)
        if (locked(t)) return true;
      return false;
    };
    int minimal_locked = 0;
    for (u32 s = 1; s < (1u << m); s++)
      if (locked(s)) {
        bool minimal = true;
        // Starting at (s - 1) & s leaves out s itself, so only proper subsets can deny that s is
        // minimal.
        for (u32 t = (s - 1) & s; t && minimal; t = (t - 1) & s) minimal = !locked(t);
        minimal_locked += minimal;
      }
    if (minimal_locked >= 8) continue;
    std::vector<NodeBitset> unit_bits;
    // Counting the masks upwards fixes the order of the entries, which the comparison with the
    // engine's table relies on.
    for (u32 s = 1; s < (1u << m); s++) {
      int n = __builtin_popcount(s);
      if (n < 2 || n > 6 || __builtin_popcount(values_of(s)) != n + 1 || holds_locked(s)) continue;
      Entry e{};
      e.values = values_of(s);
      for (int j = 0; j < m; j++) {
        if (!(s >> j & 1)) continue;
        e.members.push_back(sets[j]);
        e.positions |= (u16)(1u << pos[j]);
        e.total += __builtin_popcount(open_positions(sets[j]));
        for (int w = 0; w < NODE_WORDS; w++) e.bits.w[w] |= g_set_bits[sets[j]].w[w];
      }
      // A box shares at most three cells with a row or column, so larger groups cannot repeat a
      // line's entry. Rows and columns are units 0 to 17 and are already stored when the boxes, 18
      // to 26, come up.
      if (unit / 9 == 2 && n <= 3) {
        bool seen = false;
        // The comparison covers the whole bitset, which works because Entry e{} zeroes the words
        // that no member fills.
        for (auto& b : stored) seen = seen || memcmp(&b, &e.bits, sizeof b) == 0;
        if (seen) continue;
      }
      stored.push_back(e.bits);
      table[unit].push_back(e);
    }
  }
  return table;
}

void expect_table_matches(const std::vector<std::vector<Entry>>& expect) {
  int total = 0;
  for (int unit = 0; unit < 54; unit++) {
    const AlsUnit& u = g_als_unit[unit];
    ASSERT_EQ(u.count, expect[unit].size()) << "unit " << unit;
    // The units' entries lie one after another without gaps, so each first equals the number of
    // entries before it, even for an empty unit.
    ASSERT_EQ(u.first, total) << "unit " << unit;
    for (size_t k = 0; k < expect[unit].size(); k++) {
      const Entry& e = expect[unit][k];
      int a = u.first + (int)k;
      ASSERT_EQ(g_als_size[a], e.members.size());
      for (size_t j = 0; j < e.members.size(); j++) ASSERT_EQ(g_als_list[a][j], e.members[j]);
      EXPECT_EQ(g_als_cand[a][0], unit / 9);
      EXPECT_EQ(g_als_cand[a][1], unit % 9);
      EXPECT_EQ(g_als_cand[a][2], e.members.size());
      EXPECT_EQ(g_als_cand[a][3], e.total);
      // The value mask is held in g_als_cells and the position mask in g_als_digits, for the digit
      // units as well as the cell units.
      EXPECT_EQ(g_als_cells[a], e.values);
      EXPECT_EQ(g_als_digits[a], e.positions);
      for (int w = 0; w < g_bitset_words; w++) ASSERT_EQ(g_als_bits[a].w[w], e.bits.w[w]);
    }
    total += u.count;
  }
  EXPECT_EQ(g_nals, total);
}

TEST(AlmostLockedSets, RealGridsMatchTheDefinition) {
  int total = 0;
  for (const std::string& puzzle : read_puzzles("logic_puzzles.txt")) {
    reset_engine_state();
    load_puzzle_candidates(puzzle.c_str());
    rebuild_candidate_model();
    int n = find_all_als();
    // The oracle knows no limit, so a table cut off at MAX_ALS could not be compared with it.
    ASSERT_LT(n, MAX_ALS) << "fixture grids stay below the limit";
    SCOPED_TRACE(puzzle);
    expect_table_matches(oracle_table());
    total += n;
  }
  // Guards against a run that passes because hardly any entries were compared.
  EXPECT_GT(total, 1000);
}

// A grid of placed cells (every one the digit 1, never read as a puzzle) with the given open
// cells: (row, column, open digits 1-9).
struct OpenCell {
  int row, col;
  std::initializer_list<int> digits;
};

void craft_grid(std::initializer_list<OpenCell> cells) {
  reset_engine_state();
  // Index c % 9 == 0 is digit 1 of each cell. A placed cell has no open candidate, so only the
  // cells listed by the caller can form entries.
  for (int c = 0; c < NCANDS; c++) g_can_state[c] = c % 9 == 0 ? CAN_TRUE : 0;
  for (const OpenCell& oc : cells) {
    // The placed digit has to go first, or a listed cell without digit 1 would stay placed.
    for (int d = 0; d < 9; d++) g_can_state[can_index(oc.row, oc.col, d)] = 0;
    for (int d : oc.digits) g_can_state[can_index(oc.row, oc.col, d - 1)] = CAN_OPEN;
  }
  rebuild_candidate_model();
}

// In the third case each cell of the pair {1,2} joins {1,2,3} to give two cells with three values,
// hence two row entries. All three cells together contain the locked pair and are refused. The box
// finds the same two groups and drops them as repeats of the row's.
TEST(AlmostLockedSets, SmallGrids) {
  struct Case {
    const char* what;
    std::initializer_list<OpenCell> cells;
    int row_entries, box_entries;
  } cases[] = {
      {"two cells {1,2} {2,3} in one row", {{0, 0, {1, 2}}, {0, 1, {2, 3}}}, 1, 0},
      {"the same cells in one box, different rows", {{0, 0, {1, 2}}, {1, 1, {2, 3}}}, 0, 1},
      {"a locked pair and a third cell", {{0, 0, {1, 2}}, {0, 1, {1, 2}}, {0, 2, {1, 2, 3}}}, 2, 0},
      {"cells of eight candidates take no part",
       {{0, 0, {1, 2, 3, 4, 5, 6, 7, 8}}, {0, 1, {2, 3, 4, 5, 6, 7, 8, 9}}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    craft_grid(c.cells);
    find_all_als();
    expect_table_matches(oracle_table());
    EXPECT_EQ(g_als_unit[0].count, c.row_entries);
    EXPECT_EQ(g_als_unit[18].count, c.box_entries);
  }
  // The first case in detail: one ALS of values 1, 2, 3 over positions 0 and 1.
  craft_grid({{0, 0, {1, 2}}, {0, 1, {2, 3}}});
  find_all_als();
  ASSERT_EQ(g_als_unit[0].count, 1);
  // Bits count from zero, so 0x7 is the digits 1 to 3 and 0x3 the first two cells of the row.
  EXPECT_EQ(g_als_cells[0], 0x7);
  EXPECT_EQ(g_als_digits[0], 0x3);
  EXPECT_EQ(g_als_list[0][0], 162);
  EXPECT_EQ(g_als_list[0][1], 163);
  // The locked pair: no entry holds both of its cells.
  craft_grid({{0, 0, {1, 2}}, {0, 1, {1, 2}}, {0, 2, {1, 2, 3}}});
  find_all_als();
  for (int a = 0; a < g_nals; a++) {
    int both = 0;
    for (int j = 0; j < g_als_size[a]; j++) both += g_als_list[a][j] == 162 || g_als_list[a][j] == 163;
    EXPECT_LT(both, 2);
  }
}

TEST(AlmostLockedSets, ListingNamesEveryEntry) {
  craft_grid({{0, 0, {1, 2}}, {0, 1, {2, 3}}, {4, 4, {5, 6}}, {4, 6, {6, 7}}});
  // The first pair also lies in one box, but that entry repeats the row's and is dropped. The
  // second pair spans two boxes, so two entries remain.
  ASSERT_EQ(find_all_als(), 2);
  g_fake_windows.clear();
  list_als_as_paths();
  EXPECT_EQ(g_fake_windows.log_text(), "n11 n12 \nn55 n57 \n");
  EXPECT_TRUE(g_fake_windows.logged("n55 ", 4 & 3)) << "style from the unit's index";
  craft_grid({});
  ASSERT_EQ(find_all_als(), 0);
  g_fake_windows.clear();
  list_als_as_paths();
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST(AlmostLockedSets, FullTableStopsTheEnumeration) {
  // Rows of eight cells {1, c + 1}: every group of them is almost locked, 238 per row.
  craft_grid({});
  for (int r = 0; r < 9; r++)
    for (int c = 1; c < 9; c++) {
      // Column 1 keeps its placed digit. A group of n of the other cells has digit 1 and n digits
      // of its own, so n + 1 values; sizes 2 to 6 out of eight cells give 28 + 56 + 70 + 56 + 28 =
      // 238 groups.
      for (int d = 0; d < 9; d++) g_can_state[can_index(r, c, d)] = 0;
      g_can_state[can_index(r, c, 0)] = CAN_OPEN;
      g_can_state[can_index(r, c, c)] = CAN_OPEN;
    }
  rebuild_candidate_model();
  // Above MAX_NODES the table would stay empty and the limit would not be reached. This grid opens
  // 9 * 8 * 2 = 144 candidates.
  ASSERT_LE(g_inode, MAX_NODES);
  EXPECT_EQ(find_all_als(), MAX_ALS);
  EXPECT_TRUE(g_fake_windows.logged("limit 799 als found\n", 1));
  EXPECT_EQ(g_als_unit[0].count, 238);
  // Three full rows take 714 entries, which leaves 799 - 714 = 85 for the fourth.
  EXPECT_EQ(g_als_unit[3].count, MAX_ALS - 3 * 238) << "the unit that fills the table keeps its entries";
  for (int unit = 4; unit < ALS_UNITS; unit++) EXPECT_EQ(g_als_unit[unit].count, 0) << unit;
  EXPECT_GE(g_als_size[MAX_ALS - 1], 2) << "the 799th entry is stored";
}

TEST(AlmostLockedSets, NoTableWithoutALogicModel) {
  reset_engine_state();
  load_puzzle_candidates(read_puzzles("logic_puzzles.txt").at(0).c_str());
  rebuild_candidate_model();
  // A filled table comes first, so the zero counts at the end show that old entries were cleared
  // and not merely absent.
  ASSERT_GT(find_all_als(), 0);
  load_puzzle_candidates(kWidePuzzle);
  rebuild_candidate_model();
  ASSERT_GT(g_inode, MAX_NODES);
  EXPECT_EQ(find_all_als(), 0);
  for (int unit = 0; unit < ALS_UNITS; unit++) EXPECT_EQ(g_als_unit[unit].count, 0);
}

}  // namespace
