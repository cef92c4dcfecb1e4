// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/method_table.h"

u16 g_method_default[METHOD_ORDER_LEN];
u16 g_method_active[METHOD_ORDER_LEN];
u16 g_method_user1[METHOD_ORDER_LEN];
u16 g_method_user2[METHOD_ORDER_LEN];
int g_method_rows = 251;

void map_method_ids() {}
void map_method_order() {}
