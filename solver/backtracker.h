// Bit-mask backtracking solver and its lookup tables.
#pragma once

void bt_init_box_tables();
void bt_init_mask_tables();
int backtrack_save(int limit, int all);

#include "engine/core_types.h"

constexpr int BT_MAX_SOLUTIONS = 100;   // slots of g_bt_solutions
extern u8 g_bt_solutions[BT_MAX_SOLUTIONS][NCELLS];  // digits 1-9, row * 9 + column
extern int g_bt_result;   // solutions saved as paths by the last backtrack save, else 0
