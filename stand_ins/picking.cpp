// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/picking.h"

int g_cursor_row, g_cursor_col, g_cursor_digit;
u8 g_can_sel[NCANDS];
int g_hover_set;
u8 g_cell_sel[NCELLS];
int g_selection_on;
int g_hover_can;
int g_select_set = -1;

int track_hover_candidate() { return 0; }

int count_selected_candidates() {
  int n = 0;
  for (int can = 0; can < NCANDS; can++) n += g_can_sel[can] != 0;
  return n;
}
