// Found-logic list, virtual set 324 and the Chaos search.
#pragma once

extern int g_vset_count;   // members of virtual set 324, 0 when empty

void build_v_set();
void clear_v_set();
int run_chaos();
