// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/chain_recorder.h"

int g_chaining;

char g_chain_text[CHAIN_TEXT_MAX];

void chain_add_click(int) {}
