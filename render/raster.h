// Raster primitives: the one place that writes pixels. Pixels are 3 bytes, blue first, rows
// top-down without padding; colours are 0xRRGGBB (the top byte is ignored). Every primitive
// clips on all four sides of its buffer: a pixel outside it is never written, and callers work
// in plain coordinates.
#pragma once

#include "engine/core_types.h"
#include "render/pixel_buffers.h"

// The current drawing target of every primitive but draw_line.
extern u8* g_target_pixels;
extern int g_target_width;    // row width in pixels
extern int g_target_height;   // rows

// Makes the buffer the drawing target. A null buffer or a size below 1 draws nothing.
void set_raster_target(u8* pixels, int width, int height);

// A one-pixel line from (x1, y1) to (x2, y2), both ends included, into the given buffer. An x at
// or past the width moves to the last column first (the line then ends there, it is not cut);
// pixels outside the buffer are skipped. Ties: an x-major line keeps its row on a decision value
// of 0, a y-major line steps its column.
void draw_line(u8* pixels, int x1, int y1, int x2, int y2, int width, int height, int colour);

// One pixel of the target; nothing outside it.
void put_pixel(int x, int y, int colour);

// Rectangle with both corners included, rows from max(min(y1, y2), 0) to max(y1, y2), each row
// drawn as a line (columns past the width end at the last column).
void fill_rect(int x1, int y1, int x2, int y2, int colour);
// Outline of that rectangle: four lines, top, right, bottom, left.
void draw_rect(int x1, int y1, int x2, int y2, int colour);

// Rounded boxes with a sunken bevel, left corner first (x1 < x2). Box 3 is 11 rows from
// t = max(min(y1, y2), 0) with a grey line above and a white one under it, x1 raised to at least
// 1; box 4 is 13 rows from t with a white line under it. y2 only takes part in choosing t.
void draw_bevel_box3(int x1, int y1, int x2, int y2, int colour);
void draw_bevel_box4(int x1, int y1, int x2, int y2, int colour);

// Depth-tested pixels of the frame: g_frame with g_depth_buffer (entry y * 1250 + x; smaller is
// nearer, DEPTH_FAR when empty). Only pixels with 0 <= x <= 1249 and 0 <= y <= 949 are ever
// tested or written; any other is skipped, never wrapped.
//
// Colour and depth z written where entry + slack > z: slack 1 for lines (entry >= z), 0 for
// solid faces and opaque texels (entry > z), 2 for the digits drawn on their own tiles.
inline void frame_plot_depth(int x, int y, int z, int colour, int slack);
// Where entry > z each channel becomes the low byte of c + floor((o - c) * keep / 256) (c of the
// colour, o of the old pixel); the depth entry is not written, so later drawing behind the pixel
// still shows through it. keep 0 paints the colour, 256 leaves the pixel.
inline void frame_blend_depth(int x, int y, int z, int colour, int keep);
// A row x1..x2 (nothing when x1 > x2) with depth z = trunc(z1 + (z2 - z1) / (x2 - x1) (x - x1))
// (z1 for a single pixel): solid (entry > z, colour and depth written) or blended as above.
void frame_fill_span_depth(int x1, int x2, int y, int z1, int z2, int colour);
void frame_blend_span_depth(int x1, int x2, int y, int z1, int z2, int colour, int keep);
// A square B, G, R picture laid on the frame through an inverse rotation: frame pixel (x, y) with
// depth z shows texel (trunc(X + half), trunc(half - Y)) where (X, Y) = the first two rows of
// the transposed rotation applied to (x - 625, 475 - y, z'), z' being the exact turned depth of
// the picture's plane (cube z = plane_z) under the pixel. The span's depth z, interpolated
// between whole numbers, can be a few units off that plane, which would move the texel by up
// to one and break thin strokes of the picture apart at any tilt; it serves only the depth test.
// A plane seen edge-on (|M[2][2]| below EDGE_ON_LIMIT) takes z itself. A point outside the
// picture shows the fallback texel. By the two lowest bits of the texel's blue byte, where
// entry > z: 3 the texel is written with its depth; 0 blended keeping see_through_keep / 256 of
// the old pixel; 1 keeping half_keep / 256, or, when weak, the texel blended toward the board
// colour by half_keep and written whole; 2 nothing. The depth is written only for code 3.
constexpr float EDGE_ON_LIMIT = 1e-3f;   // plane normal's depth share below which z is used
struct BoardTexture {
  const u8* image;
  int side;
  float half;
  const float* rotation;   // 3 x 3, row by row
  float plane_z;           // cube-space z of the picture's plane
  int fallback;
  int see_through_keep;
  int half_keep;
  bool weak;
  int board;
};
// Row y from x1 to x2 (nothing when x1 > x2), depth interpolated as the spans do.
void frame_texture_span(int x1, int x2, int y, int z1, int z2, const BoardTexture& texture);

// ---- The per-pixel frame primitives, inline: the board face and the digits call them for
// every pixel. ----

inline bool frame_contains(int x, int y) {
  return (unsigned)x < (unsigned)FRAME_WIDTH && (unsigned)y < (unsigned)FRAME_HEIGHT;
}

inline void frame_blend_into(u8* p, int colour, int keep) {
  int c0 = colour & 0xFF, c1 = (colour >> 8) & 0xFF, c2 = (colour >> 16) & 0xFF;
  p[0] = (u8)(c0 + (((p[0] - c0) * keep) >> 8));
  p[1] = (u8)(c1 + (((p[1] - c1) * keep) >> 8));
  p[2] = (u8)(c2 + (((p[2] - c2) * keep) >> 8));
}

inline void frame_plot_depth(int x, int y, int z, int colour, int slack) {
  if (!frame_contains(x, y)) return;
  int i = y * FRAME_WIDTH + x;
  if ((i64)g_depth_buffer[i] + slack <= z) return;
  g_depth_buffer[i] = z;
  u8* p = g_frame + 3 * i;
  p[0] = (u8)colour, p[1] = (u8)(colour >> 8), p[2] = (u8)(colour >> 16);
}

inline void frame_blend_depth(int x, int y, int z, int colour, int keep) {
  if (!frame_contains(x, y)) return;
  int i = y * FRAME_WIDTH + x;
  if (g_depth_buffer[i] <= z) return;
  frame_blend_into(g_frame + 3 * i, colour, keep);
}
