// Links and set markers over the cube and the flat grid: bars (long thin boxes parallel to the
// axes) from one candidate's position to another's, bent at right angles where the two differ in
// more than one coordinate, a marker box at one candidate, and the marker of a whole set. All
// bars are depth-tested faces. The line map records which stretches the set bars of the edit
// buffer occupy; a bent link chooses its route by it.
//
// Line map positions: 81 per axis, 9 per cell; digit index d of a cell sits at row offset
// LINE_ROW_OFFSET[d] and column offset LINE_COL_OFFSET[d] (a 3 x 3 arrangement in each cell).
// Both kinds of run are written with the row position as the first index.
#pragma once

#include "engine/core_types.h"

constexpr int LINE_MAP_SIDE = 81;
extern const int LINE_ROW_OFFSET[9];
extern const int LINE_COL_OFFSET[9];
extern i8 g_line_map[LINE_MAP_SIDE][LINE_MAP_SIDE];   // cleared by the logic drawing
extern u8 g_set_drawn[NSETS];                          // flat view: houses already marked
extern float g_link_bend;                              // mean digit of the path's box and virtual sets

// Kind bits of draw_link_between.
constexpr int LINK_MARKER_X = 0x100;   // marker box: long axis
constexpr int LINK_MARKER_Y = 0x200;
constexpr int LINK_MARKER_Z = 0x400;
constexpr int LINK_ROUTED = 0x800;     // choose the bend by the line map; with 0x1000 stubs along z
constexpr int LINK_STUBS = 0x1000;
// Style bits besides those of draw_candidate_box.
constexpr int LINK_MARKER_BOX = 0x100;   // a single marker box at the first candidate
constexpr int LINK_NO_END_STUB = 0x200;  // no stub at the second end

// Set plane colours by set id / 81 (R, C, N, B).
extern const int SET_PLANE_COLOURS[4];

// One bar: with style 0x40 (r1, c1, d1) and (r2, c2, d2) are candidates, else raw cube-space
// x, y, z of the two ends. The box spans the smaller to the larger end on each axis, grown by t.
void draw_link_3d(int r1, int c1, int d1, int r2, int c2, int d2, int t, int colour, int style);
// A link between two candidates (rows, columns and digit indexes 0..8; others are clamped) as one
// to three bars, or with style 0x100 a single marker box at the first. Leaves g_blend_keep at 0.9.
void draw_link_between(int r1, int c1, int d1, int r2, int c2, int d2, int thickness, int colour,
                       int style, int kind);
// The marker of one set id; the virtual sets and ids outside 0..325 draw nothing.
void draw_set_marker(int set, int flags);
// Records a run in g_line_map: kind 0x100 on map row 9 a2 + row offset (a6) from column position
// 9 a1 + col offset (a3) to 9 a4 + col offset (a6); kind 0x200 in map column 9 a1 + col offset
// (a6) from row position 9 a2 + row offset (a3) to 9 a5 + row offset (a6). The run becomes 2, the
// entries just outside its two ends are lowered by 1 (for a run given either way round). Positions are clamped
// to 0..80, digit indexes to 0..8; any other kind does nothing.
void mark_cells_on_line(int a1, int a2, int a3, int a4, int a5, int a6, int kind);
// Sum of the line-map marks along the two routes of a bent link from (r1, c1) to (r2, c2) with
// digit index d: route A along the first row then the second column, route B along the first
// column then the second row.
int line_route_sum(int r1, int c1, int r2, int c2, int d, int route_b);
