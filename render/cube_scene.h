// The cube scene's 2D panel routines.
#pragma once

#include "engine/core_types.h"

constexpr i16 SCREEN_NONE = 0x5555;     // g_cand_screen_x/y of a candidate not drawn

extern i16 g_cand_screen_x[NCANDS];     // turned centre of each candidate box of the last 3D picture
extern i16 g_cand_screen_y[NCANDS];

// The 3D cursor cross: kind 1 moves it to panel point (x, y), kind 2 to the frame centre, kind 0
// draws it at (x, y) into the drawing target.
void draw_cursor_marks(int x, int y, int kind);

// The panel behind the logic diagram: columns x rows cells of the diagram's cell size from
// (x - 4, y - 4); columns -3 and rows -2 give the small panel of the state mark alone.
void draw_list_panel(int columns, int rows, int x, int y);
