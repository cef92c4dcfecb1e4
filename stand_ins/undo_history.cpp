// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/undo_history.h"

int g_hist_count;
int g_hist_saved;

void history_save(int, int) {}
void history_reset(int) {}
void history_undo() {}
void history_redo() {}
int restore_original_puzzle() { return 0; }
