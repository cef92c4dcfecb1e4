// The undo ring.
#pragma once

extern int g_hist_count;   // undo position; 0 after a load
extern int g_hist_saved;   // the position at the last save of the puzzle

void history_save(int kind, int flag);
void history_reset(int flag);
void history_undo();
void history_redo();
// 1 when the original puzzle was restored, 0 when the grid stayed as it was.
int restore_original_puzzle();
