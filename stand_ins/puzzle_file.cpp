// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/puzzle_file.h"

int g_puzzle_num = -1;
int g_puzzle_count;
int g_load_mode = 1;
char g_puzzle_title[200] = "<no case>";
int g_keep_logic;

int load_puzzle_entry(int, char*, int) { return 0; }
