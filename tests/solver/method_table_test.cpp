// The logic-method table and the map from a method id to its position in the active order.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "solver/method_table.h"
#include "support/fake_window_ops.h"

namespace {

// FNV-1a over every row up to the end row: the name's bytes and its NUL, then level, category and
// id as 4-byte little-endian words. The value was taken from the table as the trees must show it.
constexpr u64 TABLE_FINGERPRINT = 0x1934d2cddee22484ull;

u64 table_fingerprint() {
  u64 h = 0xcbf29ce484222325ull;
  auto feed = [&h](u8 b) { h = (h ^ b) * 0x100000001b3ull; };
  for (int r = 0; r <= METHOD_END_ROW; r++) {
    const MethodTreeRow& row = g_methods[r];
    for (const char* p = row.name; *p; p++) feed((u8)*p);
    feed(0);
    for (i32 v : {(i32)row.level, (i32)row.category, row.method_id})
      for (int k = 0; k < 4; k++) feed((u8)((u32)v >> (8 * k)));
  }
  return h;
}

// Every order in table order, every method checked, and the map built from it.
void start_with_default_orders() {
  g_fake_windows.clear();
  for (int& r : g_method_rank) r = 0;
  fill_default_method_orders();
  map_method_ids();
}

// Moves the word at position `from` to position `to` of an order, shifting the ones between.
void move_word(u16* order, int from, int to) {
  u16 w = order[from];
  if (from < to)
    for (int i = from; i < to; i++) order[i] = order[i + 1];
  else
    for (int i = from; i > to; i--) order[i] = order[i - 1];
  order[to] = w;
}

}  // namespace

TEST(MethodTable, ShapeEndRowAndWholeTableFingerprint) {
  int end = -1;
  for (int r = 0; r < METHOD_TABLE_SLOTS && end < 0; r++)
    if (g_methods[r].level == METHOD_LEVEL_END) end = r;
  EXPECT_EQ(end, 252);                       // 253 rows with data
  EXPECT_STREQ(g_methods[252].name, "");
  EXPECT_EQ(g_methods[252].method_id, 0);
  EXPECT_EQ(g_method_rows, 251);             // rows the trees show
  for (int r = 253; r < METHOD_TABLE_SLOTS; r++) {
    EXPECT_EQ(g_methods[r].name, nullptr);
    EXPECT_EQ(g_methods[r].level, 0);
    EXPECT_EQ(g_methods[r].category, 0);
    EXPECT_EQ(g_methods[r].method_id, 0);
  }
  EXPECT_EQ(table_fingerprint(), TABLE_FINGERPRINT) << "a name, level, category or id drifted";
}

TEST(MethodTable, TrickyRowsAreStoredByteForByte) {
  struct Row {
    int row;
    const char* name;
    int level, category, id;
  };
  const Row rows[] = {
      {0, "All Logic", 0, 0, 0},
      {2, "Naked Singles", 7, 0, 3},
      {13, "Locked Quads, multi- ock", 7, 0, 13},
      {26, "Two_String_Kite", 7, 0, 26},
      {46, "Rings, all ", 1, 0, 46},
      {55, "Subsets", 1, 0, 99},
      {59, "Naked Subsets,Large", 7, 0, 106},
      {65, "Wings, (WMSH) ", 1, 2, 55},
      {107, "Purple Cows,Rows", 5, 2, 97},
      {116, "Fish, Fraken/Mutant", 1, 1, 116},
      {180, "Grouped Turbot Chain", 7, 0, 193},
      {181, "Grouped Turbot Chain", 7, 0, 193},
      {234, "Single ALS Logic, Red.", 7, 0, 235},
      {235, "Single AHS Logic, Red.", 7, 0, 236},
      {239, "Complex ALS/AHS Logic, Red.    ", 7, 0, 240},
      {243, "Monster Loops, All Rank 0", 7, 16, 244},
      {250, "Everthing Else", 7, 0, 251},
      {251, " ", 1, 0, 0},
  };
  for (const Row& e : rows) {
    SCOPED_TRACE("row " + std::to_string(e.row));
    const MethodTreeRow& m = g_methods[e.row];
    ASSERT_NE(m.name, nullptr);
    EXPECT_EQ(std::string(m.name), std::string(e.name));  // trailing blanks count
    EXPECT_EQ(m.level, e.level);
    EXPECT_EQ(m.category, e.category);
    EXPECT_EQ(m.method_id, e.id);
  }
}

TEST(MethodTable, IdsLevelsAndCategoriesHoldTheirRules) {
  std::vector<std::vector<int>> rows_of(METHOD_IDS);
  for (int r = 0; r < METHOD_END_ROW; r++) {
    const MethodTreeRow& m = g_methods[r];
    ASSERT_GE(m.method_id, 0);
    ASSERT_LE(m.method_id, 251) << "row " << r;
    rows_of[m.method_id].push_back(r);
    if (r == 0)
      EXPECT_EQ(m.level, METHOD_LEVEL_ROOT);
    else
      EXPECT_TRUE(m.level == 1 || m.level == 2 || m.level == 5 || m.level == 7) << "row " << r;
    EXPECT_EQ(m.category & ~(METHOD_CAT_FISH | METHOD_CAT_RINGS | METHOD_CAT_ALS | METHOD_CAT_SK), 0)
        << "row " << r;
  }
  for (int id = 0; id <= 251; id++) {
    SCOPED_TRACE("id " + std::to_string(id));
    if (id == 165 || id == 166)
      EXPECT_TRUE(rows_of[id].empty());
    else if (id == 193)
      EXPECT_EQ(rows_of[id], (std::vector<int>{180, 181}));
    else if (id == 0)
      EXPECT_EQ(rows_of[id], (std::vector<int>{0, 251}));
    else
      EXPECT_EQ(rows_of[id].size(), 1u);
  }
}

TEST(MethodTable, NamesAreFoundThroughIdsNotRowOrder) {
  struct Case {
    int id;
    int row;
    const char* name;  // nullptr: the id has no row
  };
  const Case cases[] = {
      {0, 0, "All Logic"},           {3, 2, "Naked Singles"},
      {2, 3, "Hidden Singles"},      {101, 60, "Hidden Pair"},
      {130, 135, "Sashimi X-Wings"}, {193, 180, "Grouped Turbot Chain"},
      {235, 234, "Single ALS Logic, Red."}, {236, 235, "Single AHS Logic, Red."},
      {250, 248, "Uncovered Candidates"},   {249, 249, "Cannibalized Logic"},
      {165, -1, nullptr},            {166, -1, nullptr},
      {252, -1, nullptr},            {-1, -1, nullptr},
      {256, -1, nullptr},            {100000, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    EXPECT_EQ(method_row_of_id(c.id), c.row);
    const char* name = method_name_of_id(c.id);
    if (c.name)
      EXPECT_STREQ(name, c.name);
    else
      EXPECT_EQ(name, nullptr);
  }
}

TEST(MethodOrder, DefaultOrderGivesEveryMethodItsRow) {
  start_with_default_orders();
  EXPECT_TRUE(g_fake_windows.log.empty()) << g_fake_windows.log_text();
  for (int i = 0; i < METHOD_ORDER_LEN; i++) {
    EXPECT_EQ(g_method_active[i], i * 64 + 1);
    EXPECT_EQ(g_method_default[i], g_method_user1[i]);
    EXPECT_EQ(g_method_default[i], g_method_user2[i]);
    EXPECT_EQ(g_method_default[i], g_method_active[i]);
  }
  EXPECT_EQ(method_position(3), 2);      // "Naked Singles"
  EXPECT_EQ(method_position(2), 3);      // "Hidden Singles"
  EXPECT_EQ(method_position(251), 250);  // "Everthing Else"
  EXPECT_EQ(method_position(193), 181);  // the later of its two rows
  EXPECT_EQ(method_state(3), METHOD_CHECKED);
  // Every other id sits at the last row that carries it; id 0 is pinned to 0.
  for (int r = 1; r < METHOD_END_ROW; r++) {
    int id = g_methods[r].method_id;
    if (id != 0 && id != 193) {
      EXPECT_EQ(g_method_rank[id], r) << "row " << r;
    }
  }
  EXPECT_EQ(g_method_rank[0], 0);
}

TEST(MethodOrder, ActivatingAnOrderRemapsPositionsAndStates) {
  start_with_default_orders();
  // User 1: "Naked Singles" (row 2) moved to position 5 and preferred; the rows 3..5 move up.
  move_word(g_method_user1, 2, 5);
  g_method_user1[5] = make_order_word(2, METHOD_PREFERRED);
  // User 2: "X-Wings" (row 110, id 110) to position 1, unchecked.
  move_word(g_method_user2, 110, 1);
  g_method_user2[1] = make_order_word(110, METHOD_UNCHECKED);

  activate_method_order(0);
  EXPECT_EQ(method_position(3), 5);
  EXPECT_EQ(method_state(3), METHOD_PREFERRED);
  EXPECT_EQ(method_position(2), 2);  // "Hidden Singles" moved up by one
  EXPECT_EQ(method_position(4), 4);  // "Last Digit", row 5
  EXPECT_EQ(method_position(6), 6);  // unchanged behind the moved row
  EXPECT_EQ(method_position(110), 110);

  activate_method_order(1);
  EXPECT_EQ(method_position(110), 1);
  EXPECT_EQ(method_state(110), METHOD_UNCHECKED);
  EXPECT_EQ(method_position(1), 2);  // "Singles" shifted down by one
  EXPECT_EQ(method_position(3), 3);
  EXPECT_EQ(method_state(3), METHOD_CHECKED);

  // Numbers other than 0, 1 and 2 leave the active order and the map alone.
  for (int which : {-1, 3, 99}) {
    activate_method_order(which);
    EXPECT_EQ(method_position(110), 1) << which;
    EXPECT_EQ(order_word_row(g_method_active[1]), 110) << which;
  }

  activate_method_order(2);
  EXPECT_EQ(method_position(110), 110);
  EXPECT_EQ(method_position(3), 2);
  EXPECT_TRUE(g_fake_windows.log.empty()) << g_fake_windows.log_text();
}

TEST(MethodOrder, IdOnTwoRowsTakesTheLaterPosition) {
  struct Case {
    int pos180, pos181;
  };
  const Case cases[] = {{180, 181}, {181, 180}, {10, 200}, {200, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pos180) + "," + std::to_string(c.pos181));
    start_with_default_orders();
    // Place the two rows first where asked, then leave the rest in row order around them.
    std::vector<int> rest;
    for (int r = 0; r < METHOD_ORDER_LEN; r++)
      if (r != 180 && r != 181) rest.push_back(r);
    size_t k = 0;
    for (int i = 0; i < METHOD_ORDER_LEN; i++) {
      int row = i == c.pos180 ? 180 : i == c.pos181 ? 181 : rest[k++];
      g_method_active[i] = make_order_word(row, i == c.pos181 ? METHOD_PREFERRED : METHOD_CHECKED);
    }
    map_method_order();
    int later = std::max(c.pos180, c.pos181);
    EXPECT_EQ(method_position(193), later);
    EXPECT_EQ(method_state(193), later == c.pos181 ? METHOD_PREFERRED : METHOD_CHECKED);
  }
}

TEST(MethodOrder, BadWordsAreLoggedAndKeepThePreviousEntries) {
  start_with_default_orders();
  // Position 40 names row 40 ("XY-Wings, etc.", id 40); an invalid word there names no row.
  for (u16 bad : {(u16)0x4000, (u16)0x4001, (u16)0xFFFF}) {
    SCOPED_TRACE(bad);
    start_with_default_orders();
    g_method_rank[40] = 123;  // a previous value that the bad word must not touch
    g_method_active[40] = bad;
    map_method_order();
    ASSERT_EQ(g_fake_windows.log.size(), 1u);
    EXPECT_EQ(g_fake_windows.log[0].text, "methodx id oor\n");
    EXPECT_EQ(g_fake_windows.log[0].style, 3);
    EXPECT_EQ(g_method_rank[40], 123);
    EXPECT_EQ(method_position(41), 41);  // the rest of the order still mapped
  }
  // The highest row a valid word can name (255, a zero row) is not an error.
  start_with_default_orders();
  g_method_active[0] = 0x3FC1;
  map_method_order();
  EXPECT_TRUE(g_fake_windows.log.empty());
}

TEST(MethodOrder, MethodsMissingFromTheOrderKeepTheirPositions) {
  start_with_default_orders();
  // Row 110 ("X-Wings", id 110) is replaced by a second copy of row 20: id 110 appears nowhere.
  g_method_active[110] = make_order_word(20, METHOD_CHECKED);
  map_method_order();
  EXPECT_EQ(method_position(110), 110);  // left from the previous map
  EXPECT_EQ(method_position(20), 110);   // the later of row 20's two positions
  EXPECT_TRUE(g_fake_windows.log.empty());
}

TEST(MethodOrder, IdsWithoutARowShareTheRootsPositionAndState) {
  start_with_default_orders();
  g_method_active[0] = make_order_word(0, METHOD_PREFERRED);
  map_method_order();
  for (int id : {0, 165, 166, METHOD_ID_UNKNOWN, -5, 256, 1 << 20}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(method_position(id), 0);
    EXPECT_EQ(method_state(id), METHOD_PREFERRED);
  }
  // With the root's word moved to position 7, id 0 is still pinned to position 0.
  move_word(g_method_active, 0, 7);
  map_method_order();
  EXPECT_EQ(method_position(0), 0);
  EXPECT_EQ(method_position(1), 0);  // "Singles" now leads the order
}

TEST(MethodOrder, StartupCheckIsSilentForTheTableAndBuildsTheMap) {
  g_fake_windows.clear();
  for (int& r : g_method_rank) r = -1;
  fill_default_method_orders();
  map_method_ids();
  EXPECT_TRUE(g_fake_windows.log.empty()) << g_fake_windows.log_text();
  // Every id that has a row is mapped; ids 165 and 166 are left as they were.
  for (int id = 0; id <= 251; id++)
    if (id != 165 && id != 166) {
      EXPECT_GE(g_method_rank[id], 0) << id;
    }
  EXPECT_EQ(g_method_rank[165], -1);
  EXPECT_EQ(g_method_rank[166], -1);
}
