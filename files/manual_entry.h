// Manual puzzle entry.
#pragma once

void run_puzzle_entry(int fresh);

extern int g_entry_mode;    // 1 while manual puzzle entry runs
extern int g_entry_saved;   // 0 exactly while manual puzzle entry runs, else 1
