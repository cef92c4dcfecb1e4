// The paste buffer and the paste of puzzles, grids and layers.
#pragma once

constexpr int PASTE_MAX = 2999;  // the paste buffer holds at most 2998 characters and a NUL
extern char g_paste_text[PASTE_MAX];

int paste_grid(int flags);
