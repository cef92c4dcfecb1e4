// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/cube_links.h"

void mark_cells_on_line(int, int, int, int, int, int, int) {}
