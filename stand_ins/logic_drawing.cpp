// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/logic_drawing.h"

int g_logic_item;
int g_ramp_colouring;
