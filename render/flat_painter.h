// The flat grid painter: the board, placed digits, candidates and everything shown over them,
// drawn into the current drawing target with the grid's top-left corner at the grid origin.
//
// Cell (column c, row r) has its corner at origin + 4u * (c, r) (u = g_cell_unit); the grid
// lines lie on the corners, the interior is corner + 1 .. corner + 4u - 1. Candidate p (1-9) of a
// cell sits in sub-cell ((p - 1) mod 3, (p - 1) div 3); position 0 is the placed digit.
// Per-cell tables are read at row * 9 + column, per-candidate ones at row * 81 + column * 9 +
// digit - 1.
#pragma once

#include "engine/core_types.h"

extern int g_grid_origin_x, g_grid_origin_y;
extern int g_cand_font;                      // font of the candidate digits
extern const int g_filter_colours[10];       // by digit 1-9
extern const int g_hatch_colours[10];        // by digit 1-9
extern u8 g_cell_filter[NCELLS];             // cells seen by a placed filtered digit
extern int g_any_cell_colour;                // some cell of the grid has a colour mark
extern int g_framed_marks;                   // the cell's colour mark is drawn as a ring
extern int g_outline_style;                  // highlight bits of the set being outlined

// The whole flat picture but the grid lines; clears the highlight bits of the set records.
void paint_grid_2d();
// Cell fills (with_fill), the inner grid lines and the border.
void draw_grid_lines(int with_fill);
// One glyph: the placed digit (position 0, or 10 and above) or candidate `digit` at position
// 1-9, in the style of `code` over `paper`; paper -1 draws a placed digit shadowed. Columns and
// rows outside 0-8 and digits outside 0-9 draw nothing.
void draw_cell(int digit, int column, int row, int position, int code, int paper);
// Puzzle-entry painters.
void redraw_cell(int column, int row, int digit, int ink);
void redraw_all_cells(int with_fill);
// A cell colour mark; bevel -1 sunken, +1 raised, 0 none.
void draw_candidate_mark(int column, int row, int colour, int bevel);
// Bevelled outline of a set's cells; ids outside 0-323 draw nothing.
void draw_set_outline(int id);
// Outline of rows row0..row1 - 1 and columns column0..column1 - 1 in g_outline_style.
void draw_outline_box(int row0, int row1, int column0, int column1);
void draw_hatch_square(int column, int row, int digit, int colour);
void draw_vset_box(int column, int row, int digit);
void draw_user_mark(int column, int row, int digit, int state);
void set_grid_origin(int x, int y);
// draw_rect (0, 0, g_grid_side, g_grid_side) in the colour.
void outline_view(int colour);
// 0xFF8883, 0x88CCFF or 0xAAAAAF by bits 0x3 / 0xC of value, with the flag 0x10000000.
int highlight_colour(int value);
void draw_highlighted_sets();
void clear_set_highlights();
// Top-left anchor of position p (0-9) of a cell, with the set-track offsets for p != 0 while
// g_bar_overlap is set.
void candidate_anchor(int column, int row, int position, int* x, int* y);
// Raised (or sunken) bevel: top and left white, right and bottom 0x808083 (swapped when sunken).
void draw_bevel(int x0, int y0, int x1, int y1, int raised);
