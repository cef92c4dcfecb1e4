// The cube scene's 2D panel routines.
#pragma once

// The panel behind the logic diagram: columns x rows cells of the diagram's cell size from
// (x - 4, y - 4); columns -3 and rows -2 give the small panel of the state mark alone.
void draw_list_panel(int columns, int rows, int x, int y);
