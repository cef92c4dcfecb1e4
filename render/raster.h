// Raster primitives: the one place that writes pixels. Pixels are 3 bytes, blue first, rows
// top-down without padding; colours are 0xRRGGBB (the top byte is ignored). Every primitive
// clips on all four sides of its buffer: a pixel outside it is never written, and callers work
// in plain coordinates.
#pragma once

#include "engine/core_types.h"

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
