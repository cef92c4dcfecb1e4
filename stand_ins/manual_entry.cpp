// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/manual_entry.h"

void run_puzzle_entry(int) {}

int g_entry_mode;
int g_entry_saved = 1;
