// The method trees as data: filling from an order, cycling states, reordering by drag and drop,
// storing in pre-order, and copying orders between the User trees and the Default order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "solver/method_table.h"
#include "solver/method_trees.h"
#include "support/fake_window_ops.h"

namespace {

void start_fresh() {
  g_fake_windows.clear();
  fill_default_method_orders();
  map_method_ids();
  for (int t = 0; t < METHOD_TREES; t++) method_tree_fill(t, g_method_rows);
}

// The item showing a table row (first in display order), TREE_NO_ITEM when absent.
int item_of_row(int tree, int row) {
  int order[TREE_ITEM_SLOTS];
  int n = method_tree_preorder(tree, order, TREE_ITEM_SLOTS);
  for (int k = 0; k < n; k++)
    if (g_method_tree[tree].items[order[k]].row == row) return order[k];
  return TREE_NO_ITEM;
}

std::vector<int> child_rows(int tree, int row) {
  std::vector<int> rows;
  const MethodTree& tr = g_method_tree[tree];
  for (int c = tr.items[item_of_row(tree, row)].first_child; c != TREE_NO_ITEM; c = tr.items[c].next_sibling)
    rows.push_back(tr.items[c].row);
  return rows;
}

std::vector<int> display_rows(int tree) {
  int order[TREE_ITEM_SLOTS];
  int n = method_tree_preorder(tree, order, TREE_ITEM_SLOTS);
  std::vector<int> rows;
  for (int k = 0; k < n; k++) rows.push_back(g_method_tree[tree].items[order[k]].row);
  return rows;
}

void select_rows(int tree, std::initializer_list<int> rows) {
  for (auto& it : g_method_tree[tree].items) it.selected = 0;
  for (int r : rows) g_method_tree[tree].items[item_of_row(tree, r)].selected = 1;
}

const MethodTreeItem& item(int tree, int row) { return g_method_tree[tree].items[item_of_row(tree, row)]; }

TEST(MethodTrees, FillBuildsGroupsSubgroupsAndLeavesAndStoresBackInPreOrder) {
  start_fresh();
  // Group "Rings, all": three leaves of kind 5, then the subgroup "M-Rings".
  EXPECT_EQ(child_rows(0, 46), (std::vector<int>{47, 48, 49, 50}));
  EXPECT_EQ(child_rows(0, 50), (std::vector<int>{51, 52, 53, 54}));
  // Kind-5 leaves after subgroups still hang under the latest group.
  EXPECT_EQ(child_rows(0, 65), (std::vector<int>{66, 67, 84, 103, 107, 108}));
  EXPECT_EQ(child_rows(0, 14), (std::vector<int>{15, 20}));
  EXPECT_EQ(item(0, 0).image, TREE_IMAGE_GROUP + 1);
  EXPECT_EQ(item(0, 2).image, TREE_IMAGE_LEAF + 1);

  for (u16& w : g_method_user1) w = 0xFFFF;
  EXPECT_EQ(method_tree_store(0), g_method_rows);  // exactly 251 items: no message
  EXPECT_TRUE(g_fake_windows.log.empty());
  for (int i = 0; i < g_method_rows; i++) EXPECT_EQ(g_method_user1[i], make_order_word(i, 1)) << i;
  EXPECT_EQ(g_method_user1[251], 0xFFFF);  // entries past the shown rows keep their words
}

TEST(MethodTrees, DefaultTreeShowsTableOrderWhateverTheDefaultOrderHolds) {
  start_fresh();
  for (int i = 1; i < g_method_rows; i++) g_method_default[i] = make_order_word(g_method_rows - i, 0);
  method_tree_fill(METHOD_TREE_DEFAULT, g_method_rows);
  std::vector<int> rows = display_rows(METHOD_TREE_DEFAULT);
  ASSERT_EQ((int)rows.size(), g_method_rows);
  for (int i = 0; i < g_method_rows; i++) EXPECT_EQ(rows[i], i);
  EXPECT_EQ(item(2, 5).state, 1);
  // The Default tree is read-only.
  select_rows(2, {0});
  EXPECT_EQ(method_tree_cycle_selection(2), 0);
  EXPECT_EQ(method_tree_drag_begin(2, item_of_row(2, 3)), 0);
  // Activating it makes the stored order active.
  logic_settings_activate(2);
  EXPECT_EQ(g_method_active[1], make_order_word(g_method_rows - 1, 0));
}

TEST(MethodTrees, RightClickCyclesTheSelectionAndItsSubtree) {
  start_fresh();
  select_rows(0, {0});
  const int expected[] = {2, 0, 1};
  for (int s : expected) {
    ASSERT_EQ(method_tree_cycle_selection(0), 1);
    for (int row : {0, 1, 15, 16, 250}) EXPECT_EQ(item(0, row).state, s) << row;
    EXPECT_EQ(item(0, 0).image, TREE_IMAGE_GROUP + s);
    EXPECT_EQ(g_method_active[16], make_order_word(16, s));
    EXPECT_EQ(method_state(g_methods[16].method_id), s);
  }

  // Mixed groups: "Singles" (rows 2..6).
  struct Case { std::vector<int> preferred, unchecked; int image, state; };
  const Case cases[] = {
      {{3}, {}, TREE_IMAGE_MIXED_PREF, -1},
      {{}, {3}, TREE_IMAGE_MIXED, -1},
      {{2, 3, 4, 5, 6}, {}, TREE_IMAGE_GROUP + 2, 2},
  };
  for (const Case& c : cases) {
    start_fresh();
    for (int r : c.preferred) g_method_user1[r] = make_order_word(r, 2);
    for (int r : c.unchecked) g_method_user1[r] = make_order_word(r, 0);
    method_tree_fill(0, g_method_rows);
    EXPECT_EQ(item(0, 1).image, c.image);
    if (c.state >= 0) {
      EXPECT_EQ(item(0, 1).state, c.state);
    }
  }
}

TEST(MethodTrees, RightClickStartsFromTheFirstSelectedItemAndSparesDisabledOnes) {
  start_fresh();
  g_method_user1[3] = make_order_word(3, TREE_STATE_ODD);
  g_method_user1[5] = make_order_word(0, 1);  // row 0 off the first place: disabled
  method_tree_fill(0, g_method_rows);
  EXPECT_EQ(item(0, 3).image, TREE_STATE_ODD);

  select_rows(0, {});
  EXPECT_EQ(method_tree_cycle_selection(0), 0);  // nothing selected
  select_rows(0, {3, 8});                        // first in display order is row 3, state 3
  EXPECT_EQ(method_tree_cycle_selection(0), 1);
  EXPECT_EQ(item(0, 3).state, 0);
  EXPECT_EQ(item(0, 8).state, 0);

  // The entry that named row 0 in place of row 5 is disabled.
  int disabled = TREE_NO_ITEM;
  for (int i = 0; i < TREE_ITEM_SLOTS; i++) {
    const MethodTreeItem& it = g_method_tree[0].items[i];
    if (it.used && it.state == TREE_STATE_DISABLED) disabled = i;
  }
  ASSERT_NE(disabled, TREE_NO_ITEM);
  EXPECT_EQ(g_method_tree[0].items[disabled].image, TREE_IMAGE_DISABLED);
  for (auto& it : g_method_tree[0].items) it.selected = 0;
  g_method_tree[0].items[disabled].selected = 1;
  EXPECT_EQ(method_tree_cycle_selection(0), 0);
  select_rows(0, {0});  // from the root: everything changes but the disabled entry
  EXPECT_EQ(method_tree_cycle_selection(0), 1);
  EXPECT_EQ(g_method_tree[0].items[disabled].state, TREE_STATE_DISABLED);
  EXPECT_EQ(item(0, 2).state, 2);
}

TEST(MethodTrees, DragMovesASubtreeWithinItsGroupOnly) {
  start_fresh();
  // Drop "Locked Triples" (row 11) on its parent "Intersections": first under it.
  ASSERT_EQ(method_tree_drag_begin(0, item_of_row(0, 11)), 1);
  EXPECT_EQ(method_tree_drag_cursor(item_of_row(0, 7)), TREE_CURSOR_POINT_LEFT);
  EXPECT_EQ(method_tree_drag_cursor(item_of_row(0, 9)), TREE_CURSOR_ARROW);
  EXPECT_EQ(method_tree_drag_cursor(item_of_row(0, 2)), TREE_CURSOR_NO_ENTRY);
  EXPECT_EQ(method_tree_drag_cursor(TREE_NO_ITEM), TREE_CURSOR_NO_ENTRY);
  ASSERT_EQ(method_tree_drag_end(0, item_of_row(0, 7)), 1);
  EXPECT_EQ(child_rows(0, 7), (std::vector<int>{11, 8, 9, 10, 12, 13}));
  EXPECT_EQ(g_method_user1[8], make_order_word(11, 1));
  EXPECT_EQ(g_method_active[8], make_order_word(11, 1));
  EXPECT_EQ(method_position(g_methods[11].method_id), 8);

  // Drop the subgroup "ALC, 2 Digits" (row 15) on its sibling "ALC, 3 Digits": it moves after
  // it with its leaves, and shows closed.
  method_tree_expand_all(0, 1);
  ASSERT_EQ(method_tree_drag_begin(0, item_of_row(0, 15)), 1);
  ASSERT_EQ(method_tree_drag_end(0, item_of_row(0, 20)), 1);
  EXPECT_EQ(child_rows(0, 14), (std::vector<int>{20, 15}));
  EXPECT_EQ(child_rows(0, 15), (std::vector<int>{16, 17, 18, 19}));
  EXPECT_EQ(item(0, 15).expanded, 0);
  std::vector<int> rows = display_rows(0);
  std::vector<int> stored;
  for (int i = 0; i < g_method_rows; i++) stored.push_back(order_word_row(g_method_user1[i]));
  EXPECT_EQ(rows, stored);

  // A drop into another group changes and stores nothing.
  u16 before[METHOD_ORDER_LEN];
  std::copy(g_method_user1, g_method_user1 + METHOD_ORDER_LEN, before);
  ASSERT_EQ(method_tree_drag_begin(0, item_of_row(0, 3)), 1);
  EXPECT_EQ(method_tree_drag_end(0, item_of_row(0, 9)), 0);
  EXPECT_TRUE(std::equal(before, before + METHOD_ORDER_LEN, g_method_user1));
  EXPECT_EQ(method_tree_dragging(), 0);
  // No target: nothing moves, but the tree is stored.
  ASSERT_EQ(method_tree_drag_begin(0, item_of_row(0, 3)), 1);
  EXPECT_EQ(method_tree_drag_end(0, TREE_NO_ITEM), 1);
  // The root never drags; a drop on the other User tree does nothing.
  EXPECT_EQ(method_tree_drag_begin(0, g_method_tree[0].root), 0);
  ASSERT_EQ(method_tree_drag_begin(1, item_of_row(1, 3)), 1);
  EXPECT_EQ(method_tree_drag_end(0, item_of_row(0, 1)), 0);
}

TEST(MethodTrees, SaveAndRestoreBetweenUserTreesAndDefault) {
  start_fresh();
  select_rows(0, {25});
  method_tree_cycle_selection(0);  // User 1: "Single Digit Patterns" preferred; active follows
  u16 active[METHOD_ORDER_LEN];
  std::copy(g_method_active, g_method_active + METHOD_ORDER_LEN, active);

  EXPECT_EQ(logic_settings_copy(1, 0), 1);  // Save with User 1 selected
  EXPECT_TRUE(g_fake_windows.logged("User 1 saved to User 2\n", 4));
  EXPECT_TRUE(std::equal(g_method_user1, g_method_user1 + METHOD_ORDER_LEN, g_method_user2));
  EXPECT_EQ(item(1, 26).state, 2);
  EXPECT_TRUE(std::equal(active, active + METHOD_ORDER_LEN, g_method_active));

  EXPECT_EQ(logic_settings_copy(0, 2), 0);  // Restore User 1
  EXPECT_TRUE(g_fake_windows.logged("User 1 restored\n", 4));
  EXPECT_TRUE(std::equal(g_method_default, g_method_default + g_method_rows, g_method_user1));
  EXPECT_TRUE(std::equal(g_method_default, g_method_default + g_method_rows, g_method_active));
  EXPECT_EQ(method_state(g_methods[26].method_id), 1);
  EXPECT_EQ(item(0, 26).state, 1);

  EXPECT_EQ(logic_settings_copy(0, 1), 0);  // Save with User 2 selected
  EXPECT_TRUE(g_fake_windows.logged("User 2 saved to User 1\n", 4));
  EXPECT_EQ(item(0, 26).state, 2);
  for (auto [index, op] : {std::pair{0, 0}, {1, 1}, {2, 2}, {2, 0}, {-1, 2}})
    EXPECT_EQ(logic_settings_copy(index, op), -1) << index << "," << op;

  logic_settings_activate(1);
  EXPECT_TRUE(std::equal(g_method_user2, g_method_user2 + METHOD_ORDER_LEN, g_method_active));
  EXPECT_EQ(method_state(g_methods[26].method_id), 2);
}

TEST(MethodTrees, BadOrdersAreReportedAndNeverOverrunTheTree) {
  start_fresh();
  g_method_user2[7] = make_order_word(252, 1);
  method_tree_fill(1, g_method_rows);
  EXPECT_TRUE(g_fake_windows.logged("settings oor\n", 3));
  // Rooted at something other than row 0: nothing is stored.
  g_method_user2[0] = make_order_word(5, 1);
  g_fake_windows.clear();
  method_tree_fill(1, g_method_rows);
  u16 before = g_method_user2[3];
  EXPECT_EQ(method_tree_store(1), 0);
  EXPECT_TRUE(g_fake_windows.logged("bad root id\n", 3));
  EXPECT_EQ(g_method_user2[3], before);

  // Orders as a damaged settings file could hold them.
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; round++) {
    for (int i = 0; i < METHOD_ORDER_LEN; i++)
      g_method_user1[i] = (rng() % 4 == 0) ? (u16)rng() : make_order_word(i, rng() % 4);
    if (round % 2) g_method_user1[0] = make_order_word(0, 1);
    g_fake_windows.clear();
    method_tree_fill(0, g_method_rows);
    int order[TREE_ITEM_SLOTS];
    int n = method_tree_preorder(0, order, TREE_ITEM_SLOTS);
    EXPECT_LE(n, g_method_rows);
    for (auto& it : g_method_tree[0].items) it.selected = (u8)(rng() % 8 == 0);
    method_tree_cycle_selection(0);
    if (n > 1 && method_tree_drag_begin(0, order[1 + rng() % (n - 1)]))
      method_tree_drag_end(0, order[rng() % n]);
    EXPECT_LE(method_tree_store(0), g_method_rows);
  }
}

}  // namespace
