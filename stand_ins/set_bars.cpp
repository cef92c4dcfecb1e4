// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/set_bars.h"

int g_bar_overlap;

void draw_path_sets(int, int) {}
void check_set_bar_overlap(int) {}
