// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/backtracker.h"

void bt_init_box_tables() {}
void bt_init_mask_tables() {}
int backtrack_save(int, int) { return 0; }

u8 g_bt_solutions[BT_MAX_SOLUTIONS][NCELLS];
int g_bt_result;
