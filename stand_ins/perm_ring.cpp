// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/perm_ring.h"

int g_perm_status;

void rebuild_set_members() {}
