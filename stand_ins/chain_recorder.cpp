// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/chain_recorder.h"

int g_chaining;

void chain_add_click(int) {}
