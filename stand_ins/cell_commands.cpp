// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/cell_commands.h"

int g_check_result;

void check_against_solution(int) { g_check_result = 0; }
