// The undo ring.
#pragma once

void history_save(int kind, int flag);
void history_reset(int flag);
void history_undo();
void history_redo();
// 1 when the original puzzle was restored, 0 when the grid stayed as it was.
int restore_original_puzzle();
