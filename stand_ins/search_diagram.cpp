// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/search_diagram.h"

#include <cstring>

u8 g_can_colour[NCANDS];

void clear_search_marks() { memset(g_can_colour, 0, sizeof g_can_colour); }

int g_set_list_kind;

int show_set_list_and_wait(const u8*, int, int, int) { return 0; }
void list_paths(int, int) {}
