/*
 * Presents the method orders as trees that can be edited and writes an edited tree back as an
 * order. method_tree_fill builds a tree from order words, or from the table for the default tree;
 * cycling states and dragging change items and links, and method_tree_store walks the result in
 * pre-order, so that the place in the walk becomes the priority. Groups get their state and image
 * from their leaves in settle, which has to run after a state change and before the store. Trees 0
 * and 1 are stored to their user order and the active order together; the default tree is never
 * stored.
 */
#include "solver/method_trees.h"

#include <cstdio>
#include <cstring>

#include "engine/window_ops.h"
#include "platform/engine_lock.h"
#include "solver/method_table.h"

MethodTree g_method_tree[METHOD_TREES];

namespace {

// The drag in progress; lasts from drag begin to drag end.
struct DragState {
  int dragging;
  int tree;
  int item;
  // Parent at the start of the drag; cursor and drop are judged against it, so an item can only
  // move among its siblings.
  int parent;
} g_drag = {0, -1, TREE_NO_ITEM, TREE_NO_ITEM};

bool tree_index_ok(int t) { return t >= 0 && t < METHOD_TREES; }
bool item_ok(const MethodTree& tr, int i) { return i >= 0 && i < TREE_ITEM_SLOTS && tr.items[i].used; }

int new_item(MethodTree& tr, int row, int kind, int state, int image) {
  for (int i = 0; i < TREE_ITEM_SLOTS; i++) {
    MethodTreeItem& it = tr.items[i];
    if (it.used) continue;
    it = MethodTreeItem{(i16)row, (i16)kind, (i16)state, (i16)image,
                        TREE_NO_ITEM, TREE_NO_ITEM, TREE_NO_ITEM, 1, 0, 0};
    return i;
  }
  return TREE_NO_ITEM;
}

// Links item as the last child of parent.
void append_child(MethodTree& tr, int parent, int item) {
  tr.items[item].parent = (i16)parent;
  tr.items[item].next_sibling = TREE_NO_ITEM;
  // Points at the link field itself, so an empty parent and one with children end in the same
  // write. The guard ends the walk if the links should form a ring.
  i16* link = &tr.items[parent].first_child;
  int guard = 0;
  while (*link != TREE_NO_ITEM && guard++ < TREE_ITEM_SLOTS) link = &tr.items[*link].next_sibling;
  *link = (i16)item;
}

// Only the sibling chain is changed: the item keeps its parent field and its own children, so a
// subtree moves as a whole.
void unlink_item(MethodTree& tr, int item) {
  int parent = tr.items[item].parent;
  if (parent == TREE_NO_ITEM) return;
  i16* link = &tr.items[parent].first_child;
  int guard = 0;
  while (*link != TREE_NO_ITEM && *link != item && guard++ < TREE_ITEM_SLOTS)
    link = &tr.items[*link].next_sibling;
  if (*link == item) *link = tr.items[item].next_sibling;
  tr.items[item].next_sibling = TREE_NO_ITEM;
}

// Pre-order walk over four levels (root, group, subgroup, leaf), at most TREE_MAX_CHILDREN
// children per item.
template <class F>
void walk_from(const MethodTree& tr, int item, int depth, F&& visit) {
  visit(item);
  if (depth >= 3) return;
  int child = tr.items[item].first_child;
  for (int n = 0; child != TREE_NO_ITEM && n < TREE_MAX_CHILDREN; n++) {
    walk_from(tr, child, depth + 1, visit);
    child = tr.items[child].next_sibling;
  }
}

// Bit s of the result set for every state s of the childless items at or below item (states
// above 15 fold into bit 15).
u32 leaf_states(const MethodTree& tr, int item, int depth) {
  const MethodTreeItem& it = tr.items[item];
  // Leaves in states 1, 1 and 2 give the bits 2 and 4, so the set is 6. A group without children
  // counts as a leaf with its own state.
  if (it.first_child == TREE_NO_ITEM || depth >= 3) return 1u << (it.state < 15 ? it.state : 15);
  u32 s = 0;
  int child = it.first_child;
  for (int n = 0; child != TREE_NO_ITEM && n < TREE_MAX_CHILDREN; n++) {
    s |= leaf_states(tr, child, depth + 1);
    child = tr.items[child].next_sibling;
  }
  return s;
}

// Children first, then the item itself.
void settle(MethodTree& tr, int item, int depth) {
  if (depth < 3) {
    int child = tr.items[item].first_child;
    for (int n = 0; child != TREE_NO_ITEM && n < TREE_MAX_CHILDREN; n++) {
      settle(tr, child, depth + 1);
      child = tr.items[child].next_sibling;
    }
  }
  MethodTreeItem& it = tr.items[item];
  if (it.state == TREE_STATE_DISABLED) {
    it.image = TREE_IMAGE_DISABLED;
    return;
  }
  if (it.image <= 3) {
    it.image = (i16)(it.state < 10 ? it.state : 0);
    return;
  }
  u32 s = leaf_states(tr, item, depth);
  // One bit alone means that the leaves agree. If all are checked, s is 2, k is 1, and the group
  // takes state 1, which a later store writes into its order word.
  for (int k = 0; k <= 3; k++)
    if (s == (1u << k)) {
      it.image = (i16)(TREE_IMAGE_GROUP + k);
      it.state = (i16)k;
      return;
    }
  if (it.state >= 0 && it.state < 15 && s == (1u << it.state)) {
    it.image = (i16)(TREE_IMAGE_GROUP + it.state > 9 ? TREE_IMAGE_GROUP : TREE_IMAGE_GROUP + it.state);
    return;
  }
  // Mixed leaves leave the group's state as it was; only the image changes. States 1 and 2 give s
  // = 6, which contains the preferred bit 4; states 0 and 1 give 3, which does not.
  it.image = (s & (1u << METHOD_PREFERRED)) ? TREE_IMAGE_MIXED_PREF : TREE_IMAGE_MIXED;
}

const char* const USER_NAMES[2] = {"User 1", "User 2"};

}  // namespace

u16* logic_settings_array(int tree_index) {
  if (tree_index == 0) return g_method_user1;
  if (tree_index == 1) return g_method_user2;
  return g_method_default;
}

void method_tree_count_rows() {
  if (g_method_rows > 0) return;
  int end = METHOD_TABLE_SLOTS;
  for (int i = 0; i < METHOD_TABLE_SLOTS; i++)
    if (g_methods[i].level == METHOD_LEVEL_END) {
      end = i;
      break;
    }
  g_method_rows = end - 1;
}

void method_tree_fill(int tree_index, int count) {
  if (!tree_index_ok(tree_index)) return;
  MethodTree& tr = g_method_tree[tree_index];
  std::memset(&tr, 0, sizeof tr);
  tr.root = TREE_NO_ITEM;
  if (count > TREE_ITEM_SLOTS) count = TREE_ITEM_SLOTS;
  const u16* order = logic_settings_array(tree_index);
  // The latest root, group and subgroup, and the parent of each leaf kind.
  int root = TREE_NO_ITEM, group = TREE_NO_ITEM, subgroup = TREE_NO_ITEM;
  // Indexed by level: 5 holds the latest group, 7 the latest group or subgroup. Purple Cows,Rows,
  // row 107, has level 5 and thus goes under the group of row 65, although the H-Wings subgroup of
  // row 103 comes just before.
  int leaf_parent[8] = {TREE_NO_ITEM, TREE_NO_ITEM, TREE_NO_ITEM, TREE_NO_ITEM,
                        TREE_NO_ITEM, TREE_NO_ITEM, TREE_NO_ITEM, TREE_NO_ITEM};
  for (int i = 0; i < count; i++) {
    int row, state;
    if (tree_index == METHOD_TREE_DEFAULT) {
      row = i;
      state = METHOD_CHECKED;
    } else {
      row = order_word_row(order[i]);
      state = order_word_state(order[i]);
      // The word is replaced, not dropped: it becomes row 0, and past position 0 the next test
      // disables it, since id 0 belongs to the root.
      if (row >= count) {
        log_message("settings oor\n", 3);
        row = 0;
      }
    }
    if (i > 0 && g_methods[row].method_id == 0) state = TREE_STATE_DISABLED;
    // The low three bits keep levels 0 to 7 and turn the end level 99 into 3, which ends the fill
    // with the items linked so far.
    int kind = g_methods[row].level & 7;
    if (kind == 3) {
      log_message("bad group\b", 3);
      break;
    }
    int parent;
    switch (kind) {
      case TREE_KIND_ROOT: parent = root; break;  // a second root row goes under the first
      case TREE_KIND_GROUP: parent = root; break;
      case TREE_KIND_SUBGROUP: parent = group != TREE_NO_ITEM ? group : root; break;
      default: parent = leaf_parent[kind] != TREE_NO_ITEM ? leaf_parent[kind] : root; break;
    }
    bool inner = kind <= TREE_KIND_SUBGROUP;
    int item = new_item(tr, row, kind, state, inner ? TREE_IMAGE_GROUP : TREE_IMAGE_LEAF);
    if (item == TREE_NO_ITEM) break;
    if (parent == TREE_NO_ITEM) {
      root = tr.root = item;
    } else {
      append_child(tr, parent, item);
    }
    if (kind == TREE_KIND_ROOT && item == root) {
      leaf_parent[4] = leaf_parent[7] = root;
    } else if (kind == TREE_KIND_GROUP) {
      group = item;
      leaf_parent[5] = leaf_parent[7] = item;
    } else if (kind == TREE_KIND_SUBGROUP) {
      subgroup = item;
      leaf_parent[6] = leaf_parent[7] = item;
    }
  }
  (void)subgroup;
  if (tr.root != TREE_NO_ITEM) tr.items[tr.root].expanded = 1;
  method_tree_update_states(tree_index);
}

void method_tree_update_states(int tree_index) {
  if (!tree_index_ok(tree_index)) return;
  MethodTree& tr = g_method_tree[tree_index];
  if (item_ok(tr, tr.root)) settle(tr, tr.root, 0);
}

int method_tree_preorder(int tree_index, int* out, int cap) {
  if (!tree_index_ok(tree_index)) return 0;
  const MethodTree& tr = g_method_tree[tree_index];
  if (!item_ok(tr, tr.root)) return 0;
  int n = 0;
  walk_from(tr, tr.root, 0, [&](int item) {
    if (n < cap) out[n] = item;
    n++;
  });
  return n < cap ? n : cap;
}

int method_tree_store(int tree_index) {
  if (tree_index != 0 && tree_index != 1) return 0;
  const MethodTree& tr = g_method_tree[tree_index];
  if (!item_ok(tr, tr.root)) return 0;
  // Position 0 belongs to the root, whose rank map_method_order fixes at 0, so a tree with another
  // first row is refused before anything is written.
  if (tr.items[tr.root].row != 0) {
    log_message("bad root id\n", 3);
    return 0;
  }
  u16* order = logic_settings_array(tree_index);
  int pos = 0;
  bool stopped = false;
  walk_from(tr, tr.root, 0, [&](int item) {
    if (stopped) return;
    // At most g_method_rows words are written; those after the last item keep their former content
    // in both arrays.
    if (pos >= g_method_rows) {
      log_message("tree too long\n", 3);
      stopped = true;
      return;
    }
    u16 word = make_order_word(tr.items[item].row, tr.items[item].state);
    order[pos] = g_method_active[pos] = word;
    pos++;
  });
  return pos;
}

// One lock spans both steps, so code under the same lock never sees the new order with the old
// ranks.
void method_tree_store_and_map(int tree_index) {
  EngineLockGuard lock;
  method_tree_store(tree_index);
  map_method_order();
}

int method_tree_cycle_selection(int tree_index) {
  if (tree_index != 0 && tree_index != 1) return 0;
  MethodTree& tr = g_method_tree[tree_index];
  int order[TREE_ITEM_SLOTS];
  int n = method_tree_preorder(tree_index, order, TREE_ITEM_SLOTS);
  int first = TREE_NO_ITEM;
  for (int k = 0; k < n; k++)
    if (tr.items[order[k]].selected) {
      first = order[k];
      break;
    }
  if (first == TREE_NO_ITEM) return 0;
  int s = tr.items[first].state;
  if (s == TREE_STATE_DISABLED) return 0;
  // Cycles 0, 1, 2, 0. The value is fixed from the first selected item before the loop, so an item
  // reached twice, through itself and a selected group, does not advance twice.
  i16 next = (i16)(s + 1 < 3 ? s + 1 : 0);
  for (int k = 0; k < n; k++) {
    if (!tr.items[order[k]].selected) continue;
    walk_from(tr, order[k], 0, [&](int item) {
      if (tr.items[item].state != TREE_STATE_DISABLED) tr.items[item].state = next;
    });
  }
  // Groups have to be settled first, because the store writes their states too.
  method_tree_update_states(tree_index);
  method_tree_store_and_map(tree_index);
  return 1;
}

int method_tree_drag_begin(int tree_index, int item) {
  g_drag.dragging = 0;
  if (tree_index != 0 && tree_index != 1) return 0;
  g_drag.tree = tree_index;
  const MethodTree& tr = g_method_tree[tree_index];
  if (!item_ok(tr, item) || item == tr.root) return 0;
  g_drag.item = item;
  g_drag.parent = tr.items[item].parent;
  g_drag.dragging = 1;
  return 1;
}

int method_tree_dragging() { return g_drag.dragging; }

TreeDragCursor method_tree_drag_cursor(int target) {
  if (!tree_index_ok(g_drag.tree)) return TREE_CURSOR_NO_ENTRY;
  const MethodTree& tr = g_method_tree[g_drag.tree];
  if (!item_ok(tr, target)) return TREE_CURSOR_NO_ENTRY;
  if (target == g_drag.parent) return TREE_CURSOR_POINT_LEFT;
  if (tr.items[target].parent == g_drag.parent) return TREE_CURSOR_ARROW;
  return TREE_CURSOR_NO_ENTRY;
}

int method_tree_drag_end(int tree_index, int target) {
  int was_dragging = g_drag.dragging;
  g_drag.dragging = 0;
  if (!was_dragging || tree_index != g_drag.tree || !tree_index_ok(tree_index)) return 0;
  MethodTree& tr = g_method_tree[tree_index];
  int item = g_drag.item;
  if (!item_ok(tr, item)) return 0;
  if (!item_ok(tr, target)) {
    method_tree_store_and_map(tree_index);
    return 1;
  }
  int parent = g_drag.parent;
  if (target == parent) {
    unlink_item(tr, item);
    tr.items[item].parent = (i16)parent;
    tr.items[item].next_sibling = tr.items[parent].first_child;
    tr.items[parent].first_child = (i16)item;
  } else if (tr.items[target].parent == parent) {
    if (target != item) {
      unlink_item(tr, item);
      tr.items[item].parent = (i16)parent;
      // Read after the unlink: if the item stood right behind the target, the link has by then
      // moved past it; otherwise the item would point at itself. Dropping C on A turns A, B, C
      // into A, C, B.
      tr.items[item].next_sibling = tr.items[target].next_sibling;
      tr.items[target].next_sibling = (i16)item;
    }
  } else {
    return 0;
  }
  tr.items[item].expanded = 0;
  method_tree_store_and_map(tree_index);
  return 1;
}

// Leaves the root open even when collapsing, so the groups stay in view.
void method_tree_expand_all(int tree_index, int expand) {
  if (!tree_index_ok(tree_index)) return;
  MethodTree& tr = g_method_tree[tree_index];
  if (!item_ok(tr, tr.root)) return;
  tr.items[tr.root].expanded = 1;
  int group = tr.items[tr.root].first_child;
  for (int n = 0; group != TREE_NO_ITEM && n < TREE_MAX_CHILDREN; n++) {
    MethodTreeItem& g = tr.items[group];
    if (g.first_child != TREE_NO_ITEM) {
      g.expanded = (u8)expand;
      int sub = g.first_child;
      for (int m = 0; sub != TREE_NO_ITEM && m < TREE_MAX_CHILDREN; m++) {
        if (tr.items[sub].first_child != TREE_NO_ITEM) tr.items[sub].expanded = (u8)expand;
        sub = tr.items[sub].next_sibling;
      }
    }
    group = g.next_sibling;
  }
}

void logic_settings_activate(int tree_index) {
  if (!tree_index_ok(tree_index)) return;
  EngineLockGuard lock;
  activate_method_order(tree_index);
}

// The index names the order that is overwritten: operation 0 with index 1 copies User 1 to User 2,
// operation 1 with index 0 the reverse. Both leave g_method_active alone, while operation 2 also
// writes the restored order there through the store. Other pairs give -1.
int logic_settings_copy(int index, int operation) {
  char text[64];
  if (operation == 2 && (index == 0 || index == 1)) {
    std::memcpy(logic_settings_array(index), g_method_default, sizeof(u16) * METHOD_ORDER_LEN);
    // The tree is refilled from the new words first, since the store reads the tree, not the
    // array.
    method_tree_fill(index, g_method_rows);
    method_tree_store_and_map(index);
    std::snprintf(text, sizeof text, "%s restored\n", USER_NAMES[index]);
    log_message(text, 4);
    return index;
  }
  int from, to;
  if (operation == 0 && index == 1) {
    from = 0, to = 1;
  } else if (operation == 1 && index == 0) {
    from = 1, to = 0;
  } else {
    return -1;
  }
  std::memcpy(logic_settings_array(to), logic_settings_array(from), sizeof(u16) * METHOD_ORDER_LEN);
  method_tree_fill(to, g_method_rows);
  std::snprintf(text, sizeof text, "%s saved to %s\n", USER_NAMES[from], USER_NAMES[to]);
  log_message(text, 4);
  return to;
}
