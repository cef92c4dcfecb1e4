// The three method trees (User 1, User 2, Default) as data: their items, states and icons, the
// edits a user makes on them (state cycling, reordering within a group), writing a tree back
// into its order and g_method_active, and copying orders between the trees.
//
// No window code here: the solver window shows each tree in a tree control and mirrors the
// items, images, expansion and selection kept below. Everything runs on the GUI thread; every
// write of g_method_active with the following map_method_order is made under the engine lock.
#pragma once
#include "engine/core_types.h"

constexpr int METHOD_TREES = 3;            // tree indices 0 User 1, 1 User 2, 2 Default
constexpr int METHOD_TREE_DEFAULT = 2;
constexpr int TREE_ITEM_SLOTS = 256;       // items of one tree: at most the shown table rows
constexpr int TREE_MAX_CHILDREN = 999;     // children visited per item by every walk
constexpr int TREE_NO_ITEM = -1;

// Item states beyond the order-word states 0 unchecked, 1 checked, 2 preferred.
constexpr i16 TREE_STATE_ODD = 3;          // loaded only; a right click makes it 0
constexpr i16 TREE_STATE_DISABLED = 9;     // row 0 anywhere but first; never changed

// Images of the per-tree image list.
constexpr int TREE_IMAGE_LEAF = 0;         // 0..3 a leaf in state 0..3
constexpr int TREE_IMAGE_GROUP = 4;        // 4..7 a group whose leaves are all in state 0..3
constexpr int TREE_IMAGE_MIXED = 7;        // mixed leaves without a preferred one
constexpr int TREE_IMAGE_MIXED_PREF = 8;   // mixed leaves, at least one preferred
constexpr int TREE_IMAGE_DISABLED = 9;
constexpr int TREE_IMAGES = 10;

// Item kinds: the row's level & 7.
constexpr int TREE_KIND_ROOT = 0, TREE_KIND_GROUP = 1, TREE_KIND_SUBGROUP = 2;

struct MethodTreeItem {
  i16 row;        // table row 0..250
  i16 kind;       // level & 7 of the row
  i16 state;
  i16 image;
  i16 parent, first_child, next_sibling;  // TREE_NO_ITEM when none
  u8 used, expanded, selected;
};

struct MethodTree {
  MethodTreeItem items[TREE_ITEM_SLOTS];
  int root;       // TREE_NO_ITEM while empty
};

extern MethodTree g_method_tree[METHOD_TREES];
// Cursor shapes a drag asks for over an item.
enum TreeDragCursor { TREE_CURSOR_NO_ENTRY = 0, TREE_CURSOR_ARROW = 1, TREE_CURSOR_POINT_LEFT = 2 };

// The order of a tree index: 0 g_method_user1, 1 g_method_user2, anything else g_method_default.
u16* logic_settings_array(int tree_index);

// Sets g_method_rows once (first row of level 99, less one; searching at most 256 rows).
void method_tree_count_rows();

// Empties the tree and fills it from its order: count entries (clamped to TREE_ITEM_SLOTS).
// The Default tree shows table order, every item checked. A word naming a row not below count
// logs "settings oor\n" (3) and is read as row 0; a row of kind 3 logs "bad group\b" (3) and
// ends the fill. Ends with the root expanded and the states updated. An index out of 0..2 does
// nothing.
void method_tree_fill(int tree_index, int count);
// Recomputes the images of every item and the states of groups from their leaves.
void method_tree_update_states(int tree_index);
// Writes the tree in pre-order into its order and g_method_active (tree index 0 or 1 only).
// A root whose row is not 0 logs "bad root id\n" (3) and stores nothing; more than
// g_method_rows items log "tree too long\n" (3) and stop. Returns the number of words written.
int method_tree_store(int tree_index);
// Store followed by map_method_order, under the engine lock.
void method_tree_store_and_map(int tree_index);

// Items in display (pre-order) order; returns the count written to out (at most cap).
int method_tree_preorder(int tree_index, int* out, int cap);

// The right click of a User tree: cycles the selection (and up to three levels below each
// selected item) to the next of 0, 1, 2 from the first selected item's state, leaving disabled
// items; then updates, stores and maps. Returns 1 when anything changed, 0 when nothing did
// (Default tree, no selection, first selected item disabled, bad index).
int method_tree_cycle_selection(int tree_index);

// Drag and drop within one group of a User tree.
// Begin: returns 1 and records the drag when the item may be dragged (User tree, not the root).
int method_tree_drag_begin(int tree_index, int item);
// The cursor the drag shows over target (TREE_NO_ITEM: over no item).
TreeDragCursor method_tree_drag_cursor(int target);
// End: the drop on target. On the dragged item's parent the item moves first under it; on an
// item with the same parent, just after it; with no target nothing moves but the tree is
// stored; anywhere else nothing at all. A moved item shows closed. Returns 1 when the tree was
// stored (and mapped). A drop into another tree than the drag began in does nothing.
int method_tree_drag_end(int tree_index, int target);
// 1 while a drag is under way.
int method_tree_dragging();

// Opens (1) or closes (0) every group and subgroup with children; the root stays open.
void method_tree_expand_all(int tree_index, int expand);

// Copies the order of tree index 0, 1 or 2 whole into g_method_active and maps it.
void logic_settings_activate(int tree_index);
// Operation 2 (restore): g_method_default over User order index (0 or 1), refill, store, map,
// "User %d restored\n". Operation 0 with index 1: User 1 over User 2 ("User 1 saved to User 2\n");
// operation 1 with index 0: User 2 over User 1 ("User 2 saved to User 1\n"); both refill the
// target tree and leave g_method_active alone. Returns the tree index refilled, -1 for every
// other combination (nothing done).
int logic_settings_copy(int index, int operation);
