// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/cube_scene.h"

i16 g_cand_screen_x[NCANDS];
i16 g_cand_screen_y[NCANDS];

void draw_cursor_marks(int, int, int) {}

void draw_list_panel(int, int, int, int) {}
