// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/logic_drawing.h"

int g_logic_item;
int g_ramp_colouring;
char g_path_label[PATH_LABEL_ROWS][PATH_LABEL_LEN];

#include "engine/edit_buffer.h"
#include "engine/requests.h"

void prev_puzzle_or_path(int) {
  if (g_npaths < 1) return;
  g_cur_path = g_cur_path > 0 ? g_cur_path - 1 : g_npaths - 1;
  g_dirty = 1;
}
void next_puzzle_or_path(int) {
  if (g_npaths < 1) return;
  g_cur_path = g_cur_path + 1 < g_npaths ? g_cur_path + 1 : 0;
  g_dirty = 1;
}
