// Shared fixtures of the renderer's tests: a fresh renderer state, small synthetic fonts, pixel
// access, checksums and pictures of the drawing targets.
#pragma once

#include <string>

#include "engine/core_types.h"

// Engine and renderer state as after start-up, cell unit 14, the grid picture as drawing target
// (cleared to zero) with the origin at (0, 0), and the synthetic fonts loaded.
void reset_render_state();

// Writes the synthetic fonts into a directory of their own (once per run) and loads them. Each
// glyph is a 3 x 5 pixel pattern scaled up to the font's rows, so digits and letters stay
// recognisable in a picture; glyphs of the mono fonts advance by the nominal width.
void use_synthetic_fonts();
const std::string& synthetic_font_dir();
// The cells of one synthetic glyph (rows * row bytes), as written to its file.
void synthetic_glyph(int font, int code, u8* cells);

// Pixel (x, y) of a B, G, R buffer of row width w, as 0xRRGGBB.
int pixel_of(const u8* pixels, int w, int x, int y);
int grid_pixel(int x, int y);    // of g_grid_image at the current image side
int frame_pixel(int x, int y);   // of g_frame

u64 checksum(const u8* bytes, size_t n);

// Writes a B, G, R region as a PNG (when the PNG library is present); returns the path or "".
std::string write_png(const std::string& name, const u8* pixels, int row_width, int x, int y,
                      int w, int h, bool rgb = false);
// The directory for pictures of the test run, made on first use.
std::string test_output_dir();
