// The cube scene: the 729 candidates as boxes in a 9 x 9 x 9 block (column to the right, row
// downward, digit away from the viewer), the board's back wall with its grid lines (and an
// optional top wall), the bevelled frame of the flat view, the elimination boxes, and two small
// panel routines. Everything is drawn with the depth-tested faces of depth_drawing.h, so the
// order of drawing does not matter; with both tilt angles 0 the same code gives the flat look.
//
// Candidate (row r, column c, digit index d, all 0..8) in cube space, with cell = g_scale3d,
// half = g_half_cell and side = g_grid_side:
//   x = c cell - side/2 + half     y = side/2 - r cell - half     z = d cell - side/2 + half
// The back wall lies at z = side/2 + 1, its grid lines at z = side/2 - 1, the top wall at
// y = side/2 + 1.
#pragma once

#include "engine/core_types.h"

// The unit box as six faces of four corners, in the order top, bottom, far, near, left, right.
enum CubeFace { CF_TOP, CF_BOTTOM, CF_FAR, CF_NEAR, CF_LEFT, CF_RIGHT };
extern const float CUBE_FACES[6][4][3];

// Style bits of draw_candidate_box (0x01, 0x04 and 0x08 pass on to the faces).
constexpr int BOX_TRANSLUCENT = 0x01;
constexpr int BOX_OUTLINE = 0x04;
constexpr int BOX_OUTLINE_GREY = 0x08;
constexpr int BOX_SHADOW = 0x10;        // 3D with display bit 0x200: far face on the back wall
constexpr int BOX_DEPTH_LINE = 0x20;    // 3D: a line from the centre back to the wall
constexpr int BOX_GRID = 0x40;          // (a, b, c) is (row, column, digit index)
constexpr int BOX_FLAT_SPREAD = 0x80;   // untilted: the digits spread over the cell's sub-grid
constexpr int BOX_RECORD = 0x800;       // record the turned centre for the 3D picking
constexpr int BOX_SHADED = 0x1000;      // 3D with g_lines_style bit 0x4: faces by g_face_shade

constexpr i16 SCREEN_NONE = 0x5555;     // g_cand_screen_x/y of a candidate not drawn

extern i16 g_cand_screen_x[NCANDS];     // turned centre of each candidate box of the last 3D picture
extern i16 g_cand_screen_y[NCANDS];
extern u8 g_cell_digit_drawn[NCELLS];   // one far-plane digit per cell and picture
extern u8 g_drawn_marks[NCANDS];        // a selection or hover box at most once per picture
extern int g_box_colour;                // colour of the candidates' shadows on the back wall

// Cube-space centre of a candidate; coordinates outside 0..8 are taken raw (see the box).
float cand_x(int column);
float cand_y(int row);
float cand_z(int digit);
// 1 in the flat view: bit 0x1 of g_view_flags set or the 3D view off.
int flat_view();
constexpr float UNTILTED_TILT_SQ = 0.0001f;   // g_tilt_sq below which the cube counts as untilted
// 1 while the cube is not tilted (the 3D view off or g_tilt_sq below UNTILTED_TILT_SQ): the
// candidate tiles with BOX_FLAT_SPREAD and the digits on them spread over their cells.
int untilted();
// Moves a centre to digit d's square of the cell's 3 x 3 sub-grid (with the set-track offsets
// while g_bar_overlap is set).
void spread_in_cell(int d, float* x, float* y);
// Per channel 68 + (c - 68) * s / 256 with the two lowest blue bits set: a shaded face.
int shade_colour(int colour, int s);

// The six face colours (in CUBE_FACES order) of a box or bar: all the colour, or with
// BOX_SHADED in the 3D view with g_lines_style bit 0x4 each face shaded by its g_face_shade.
void box_face_colours(int colour, int style, int* colours);
// The shadow of a box from lo to hi (x and y used) flat on the back plane z = side/2, in
// g_box_colour, outlined in its own colour (translucent while bit 0x8 of g_view_flags is set).
void draw_back_shadow(const float* lo, const float* hi);

// A box of half sizes (hx, hy, hz) around a centre: the candidate (row a, column b, digit index
// c) with BOX_GRID (an a, b or c outside 0..8 is the raw y, x or z), else raw (x, y, z) = (a, b,
// c). Faces drawn in the order near, far, bottom, top, left, right.
void draw_candidate_box(int a, int b, int c, int hx, int hy, int hz, int colour, int style);
// Every candidate of the 3D view (nothing in the flat view).
void draw_all_candidates();
// Style bits of draw_candidate_digit. The glyph and its placement: DIGIT_OPEN the 8 x 14 font at
// the candidate (moved with its tile while the cube is untilted); DIGIT_SPREAD the same moved to the digit's place in the cell; DIGIT_HELV (3D
// only) the 7 x 13 font in front of the candidate; DIGIT_LARGE alone the large digit font. Ink
// 0xB00000 with DIGIT_RED, else 0x000003 with DIGIT_HELV, else 0x202020.
constexpr int DIGIT_LARGE = (int)0x80000000;
constexpr int DIGIT_SPREAD = 0x40000000;
constexpr int DIGIT_ONE_PER_CELL = 0x20000000;   // one digit per cell, on the far plane
constexpr int DIGIT_HELV = 0x10000000;
constexpr int DIGIT_OPEN = 0x8000000;
constexpr int DIGIT_RED = 0x4000000;

// A candidate's digit as turned glyph pixels, shown where entry + 2 > depth so that it lies on
// the face of its own tile. Out-of-range coordinates draw nothing.
void draw_candidate_digit(int row, int column, int digit, int size, int colour, int style);
// The boxes of the current logic's eliminated candidates (result mark bit of 0x3, not 0x40) and
// the selection boxes, with their highlight codes and the flat view's elimination zones; with
// draw 0 only the marks, nothing drawn into the frame.
void draw_elimination_marks(int draw = 1);
// Back wall, top wall, grid lines and the bevelled frame of the flat view.
void draw_board_frame();
// The 3D cursor cross: kind 1 moves it to panel point (x, y), kind 2 to the frame centre, kind 0
// draws it at (x, y) into the drawing target.
void draw_cursor_marks(int x, int y, int kind);
// Bevelled frame of `rings` rings around a rectangle of the drawing target: sunken, raised in
// library mode, raised and stacked in the cover-group view.
void draw_bevel_frame(int x, int y, int w, int h, int rings);
// The panel behind the logic diagram: columns x rows cells of the diagram's cell size from
// (x - 4, y - 4); columns -3 and rows -2 give the small panel of the state mark alone.
void draw_list_panel(int columns, int rows, int x, int y);

// One picture of the flat grid or the tilted cube into g_frame, the layers in this order: frame
// and depth cleared, board frame and candidates, the count filter's houses, the logic of
// g_cur_path (draw_logic with mode), the flat grid picture, the legend when its option is on,
// and the grid picture on the board face (flat view, or 3D while g_logic_visibility < 0.95).
// The view loop calls it for every picture after it has set the view matrix, the face
// brightness and the 3D size parameters; the drawing target is the frame afterwards.
void draw_cube_frame(int mode);
