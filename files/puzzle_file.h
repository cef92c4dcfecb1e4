// The puzzle file format: index, loading and the settings block.
#pragma once

extern int g_puzzle_num;     // entry to load; -1: the puzzle is only in the buffer
extern int g_puzzle_count;
extern int g_load_mode;      // 1 normal, 3 grid and settings from the backup file, 0 grid only
extern char g_puzzle_title[200];
extern int g_keep_logic;

// 1 when the entry was loaded.
int load_puzzle_entry(int n, char* title, int mode);
