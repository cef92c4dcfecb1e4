// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/logic_diagram.h"

#include <cstring>

u8 g_mark_acc[NCANDS];

void clear_accumulated_marks() { memset(g_mark_acc, 0, sizeof g_mark_acc); }
