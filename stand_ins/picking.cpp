// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/picking.h"

int g_cursor_row, g_cursor_col, g_cursor_digit;
u8 g_can_sel[NCANDS];
int g_hover_set;
u8 g_cell_sel[NCELLS];
int g_selection_on;

int track_hover_candidate() { return 0; }
int g_hover_can;
