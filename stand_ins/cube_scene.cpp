// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/cube_scene.h"

void draw_list_panel(int, int, int, int) {}
