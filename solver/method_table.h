// The logic-method table and the method orders.
#pragma once
#include "engine/core_types.h"

constexpr int METHOD_ORDER_LEN = 256;  // words of one method order

// Method orders: each word is a table row shifted left by 6 plus a state (0 unchecked,
// 1 checked, 2 preferred).
extern u16 g_method_default[METHOD_ORDER_LEN];
extern u16 g_method_active[METHOD_ORDER_LEN];
extern u16 g_method_user1[METHOD_ORDER_LEN];
extern u16 g_method_user2[METHOD_ORDER_LEN];
extern int g_method_rows;   // rows of the table that the trees show

void map_method_ids();
void map_method_order();
