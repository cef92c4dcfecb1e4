// Links and set markers over the cube and the flat grid, and the line map that records which
// stretches the set bars of the current logic occupy.
#pragma once

// Records a run in the line map: kind 0x100 a horizontal bar (columns a1 to a4 in row a2), kind
// 0x200 a vertical bar (rows a2 to a5 in column a1); a3 and a6 are the digit indexes (0..8) of the
// two ends. Any other kind does nothing.
void mark_cells_on_line(int a1, int a2, int a3, int a4, int a5, int a6, int kind);
