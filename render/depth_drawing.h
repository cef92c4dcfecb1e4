// Depth-buffered drawing of the cube view: a depth line, a translucent span, the filler of a
// four-cornered face (solid, translucent, outlined, or textured with the flat grid picture), the
// face routine that turns four cube-space corners, and the face brightness of the tilt. Every
// primitive draws into g_frame through the frame primitives of the raster, whatever the current
// drawing target is; the depth conventions are those of transform3d.h.
#pragma once

#include "engine/core_types.h"

constexpr int EDGE_POINTS_MAX = 2400;   // edge pixels of one face; a bigger face loses the rest
constexpr int FALLBACK_TEXEL = 0xA05090;  // board-face point outside the grid picture (code 0)

// Texel material code: the two lowest bits of the blue byte of a grid-picture pixel.
constexpr int TEXEL_SEE_THROUGH = 0;   // kept by g_logic_visibility
constexpr int TEXEL_HALF = 1;          // kept by g_colour_intensity
constexpr int TEXEL_NOT_DRAWN = 2;
constexpr int TEXEL_OPAQUE = 3;

// Style bits of fill_quad_depth and draw_face (other bits pass through unused).
constexpr int FACE_TRANSLUCENT = 0x01;   // rows blended with g_blend_keep
constexpr int FACE_BOARD = 0x02;         // the board face, textured with the grid picture
constexpr int FACE_OUTLINE = 0x04;       // the four edges first, as depth lines
constexpr int FACE_OUTLINE_GREY = 0x08;  // with 0x04: 0x808080 for colours <= 4, else black
constexpr int FACE_OUTLINE_OWN = 0x10;   // with 0x04: the face's own colour

// Face directions of g_face_shade.
enum FaceShade { SHADE_RIGHT, SHADE_LEFT, SHADE_NEAR, SHADE_FAR, SHADE_TOP, SHADE_BOTTOM };

extern float g_blend_keep;   // share of the old pixel a translucent face keeps; initial 0.9
extern int g_face_shade[6];  // brightness 0..255 per face direction, from shade_from_angles

// A one-pixel line between two frame pixels, depth interpolated along the major axis and each
// pixel drawn where its entry is >= its depth. An x-major line ends in a black pixel.
void draw_line_depth(int x1, int y1, int z1, int x2, int y2, int z2, int colour);
// A translucent span x1..x2 on row y (nothing when x1 > x2); keep (0..1) is the share of the old
// pixel kept; strict depth test, depth not written.
void blend_pixel_depth(int x1, int y, int z1, int x2, int y2, int z2, int colour, float keep);
// Appends the pixels of one edge (both ends) to the three arrays and returns how many; stops once
// it has appended capacity - 1 of them (a single point still appends one); capacity <= 0
// appends nothing.
int scan_edge(int* xs, int* ys, int* zs, int x1, int y1, int z1, int x2, int y2, int z2, int capacity);
// The face with frame corners (cx + xs[i], cy - ys[i]) and depths zs[i], i = 0..3.
void fill_quad_depth(int cx, int cy, const int* xs, const int* ys, const int* zs, int colour, int style);
// One row of the board face textured with g_grid_image; v is the logic visibility.
void texture_span_depth(int x1, int y, int z1, int x2, int y2, int z2, float v);
// Turns the four cube-space corners with the view matrix and fills them.
void draw_face(const float* c0, const float* c1, const float* c2, const float* c3, int colour, int style);
// g_face_shade from the tilt angles and the light offsets p and q.
void shade_from_angles(float p, float q);
