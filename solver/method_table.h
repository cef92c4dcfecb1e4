// The logic-method table, the four method orders and the map from a method id to its position
// in the active order.
//
// g_methods is constant: its rows are the classifier's vocabulary (each row's method_id is what a
// named logic stores) and, in row order, the items of the method trees. A method order is 256
// order words, each a table row shifted left by 6 plus a state in the low six bits; the position
// of a word is the method's priority, smaller first.
//
// The orders and g_method_rank are engine data written on the GUI thread (method trees) and read
// by the worker: writers change them and call map_method_order under the engine exclusion.
#pragma once
#include "engine/core_types.h"

constexpr int METHOD_TABLE_SLOTS = 256;  // row slots of g_methods; rows past the end row are zero
constexpr int METHOD_TABLE_ROWS = 253;   // rows 0..252 that carry data, 252 the end row
constexpr int METHOD_END_ROW = 252;      // the row of level METHOD_LEVEL_END
constexpr int METHOD_ORDER_LEN = 256;    // words of one method order
constexpr int METHOD_IDS = 256;          // entries of g_method_rank; a valid method id is below this
constexpr int METHOD_ID_UNKNOWN = 252;   // the classifier's fallback names; no table row

// Levels: place of a row in the trees.
constexpr i16 METHOD_LEVEL_ROOT = 0;
constexpr i16 METHOD_LEVEL_GROUP = 1;      // child of the root
constexpr i16 METHOD_LEVEL_SUBGROUP = 2;   // child of the latest group
constexpr i16 METHOD_LEVEL_GROUP_LEAF = 5; // leaf under the latest group, even after a subgroup
constexpr i16 METHOD_LEVEL_LEAF = 7;       // leaf under the latest group or subgroup
constexpr i16 METHOD_LEVEL_END = 99;

// Category bits: the search family a preferred method switches on.
constexpr i16 METHOD_CAT_FISH = 1;
constexpr i16 METHOD_CAT_RINGS = 2;   // wings and rings
constexpr i16 METHOD_CAT_ALS = 4;     // ALS and AHS
constexpr i16 METHOD_CAT_RANK0 = 8;   // tested by the solver, carried by no row
constexpr i16 METHOD_CAT_SK = 16;     // SK and monster loops

// Order words.
constexpr int METHOD_ROW_SHIFT = 6;
constexpr u16 METHOD_STATE_MASK = 0x3F;
constexpr u16 METHOD_UNCHECKED = 0, METHOD_CHECKED = 1, METHOD_PREFERRED = 2;
inline int order_word_row(u16 word) { return word >> METHOD_ROW_SHIFT; }
inline int order_word_state(u16 word) { return word & METHOD_STATE_MASK; }
inline u16 make_order_word(int row, int state) {
  return (u16)((row << METHOD_ROW_SHIFT) | (state & METHOD_STATE_MASK));
}

struct MethodTreeRow {
  const char* name;  // as the trees show it
  i16 level;
  i16 category;
  i32 method_id;     // 0..251
};

extern const MethodTreeRow g_methods[METHOD_TABLE_SLOTS];

extern u16 g_method_default[METHOD_ORDER_LEN];  // read only after loading
extern u16 g_method_active[METHOD_ORDER_LEN];   // what the step solver and the classifier read
extern u16 g_method_user1[METHOD_ORDER_LEN];
extern u16 g_method_user2[METHOD_ORDER_LEN];
extern int g_method_rows;   // rows of the table that the trees show: 251
// Position of each method id in the active order; rebuilt by map_method_order, never cleared.
extern int g_method_rank[METHOD_IDS];

// Once at the engine's start: logs "method id oor\n" (style 3) for every row before the end row
// whose id is outside 0..255 and skips it, then builds g_method_rank as map_method_order does.
void map_method_ids();
// Rebuilds g_method_rank from g_method_active: the id of the row that the word at position i
// names gets i, a later position overwriting an earlier one (id 193 stands on two rows); id 0 is
// pinned to 0 at the end. A word naming a row above 255 logs "methodx id oor\n", a row whose id
// is outside 0..255 "methodx2 id oor\n" (style 3); either is skipped and the entries keep their
// previous values, as do the ids whose rows appear at no position.
void map_method_order();

// Every word of the four orders becomes row i at position i, checked: the orders when there is
// no logic settings file. Does not touch g_method_rank.
void fill_default_method_orders();
// Copies order 0 (User 1), 1 (User 2) or 2 (Default) whole into g_method_active and rebuilds
// the map; any other number does nothing.
void activate_method_order(int which);

// Position of a method id in the active order; 0 (the root's position) for an id outside 0..255.
int method_position(int method_id);
// State (low six bits) of the active order's word at the method's position.
int method_state(int method_id);
// First row carrying the id (row 180 for 193, row 0 for 0), -1 for an id that has no row
// (165, 166, 252) or is out of range. Names belong to rows through their ids: look a method's
// name up by id, never a row by its name.
int method_row_of_id(int method_id);
// The table name of a method id, nullptr when the id has no row.
const char* method_name_of_id(int method_id);
