// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/logic_diagram.h"

#include <cstring>

u8 g_mark_acc[NCANDS];
int g_diagram_view;
int g_saved_nbase;
int g_saved_ncover;
int g_saved_diag_state;
i16 g_saved_base_ids[100];
i16 g_saved_cover_ids[100];
int g_diag_saved_ok;

void clear_accumulated_marks() { memset(g_mark_acc, 0, sizeof g_mark_acc); }
