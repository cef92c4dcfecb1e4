// Bit-mask backtracking solver and its lookup tables.
#pragma once

void bt_init_box_tables();
void bt_init_mask_tables();
int backtrack_save(int limit, int all);
