// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/paste_grid.h"

char g_paste_text[PASTE_MAX];

int paste_grid(int) { return 0; }
