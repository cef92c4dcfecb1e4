// Stand-in until this part is built: the least that keeps the engine loop running.
#include "render/logic_drawing.h"

int g_logic_item;
int g_ramp_colouring;
char g_path_label[PATH_LABEL_ROWS][PATH_LABEL_LEN];

void prev_logic_item() {}
void next_logic_item() {}
void prev_puzzle_or_path(int) {}
void next_puzzle_or_path(int) {}
