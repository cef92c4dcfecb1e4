// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/found_logics.h"

int g_vset_count;

void build_v_set() {}
void clear_v_set() {}
