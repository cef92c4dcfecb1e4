// The seven bitmap fonts (".sfo" files in the home directory's "gfonts") and text drawing.
//
// A glyph is `rows` rows of `row_bytes` one-byte cells:
//   7 ink (drawn in the ink colour), 0 paper (drawn in the paper colour unless it is NO_PAPER),
//   8 end of row (the rest of the row is skipped), anything else: nothing drawn, width counted.
// A row's width is the index of its 8 (row_bytes without one); a glyph's drawn width is the
// widest of its rows that were drawn. Rows above the target are skipped and do not count.
//
// ".sfo" file: 128-byte header (not read), then (glyphs / 32) * 32 glyphs of rows * row_bytes
// cells each, glyph 0 first.
#pragma once

#include "engine/core_types.h"

constexpr int NFONTS = 7;
constexpr int FONT_STORE_SIZE = 0x70000;   // bytes of the glyph store for all seven fonts
constexpr int SFO_HEADER_SIZE = 128;
constexpr int NO_PAPER = (int)0x80000000;  // paper colour that leaves paper cells alone
constexpr u8 GLYPH_PAPER = 0, GLYPH_INK = 7, GLYPH_END = 8;

enum FontIndex {
  FONT_PC6X8,
  FONT_PC8X16,
  FONT_HELV15,
  FONT_XM8X16B,
  FONT_HELV29B,
  FONT_HELV22B,
  FONT_COUR20B,
};

struct FontRecord {
  char file[28];
  i16 width;       // nominal width (not used by the drawing)
  i16 height;      // nominal height: the advance of vertical text
  i16 row_bytes;   // cells of a glyph row
  i16 rows;        // rows of a glyph
  i32 glyphs;      // glyph count
};

extern const FontRecord g_font_table[NFONTS];
extern u8 g_glyph_store[FONT_STORE_SIZE];
extern u8* g_font_glyphs[NFONTS];   // each font's first glyph in the store; null until loaded

// Bytes of the glyph cells of font f in the store (and in its file after the header).
int font_data_size(int f);

// Loads the seven fonts from "gfonts/" of the current directory; returns 0. A missing file logs
// "loadfont:can't open file\n" (style 3) and leaves that font's glyphs as paper cells; a short
// file leaves the rest of its glyphs as paper cells. Fonts keep their places in the store.
int loadfont();
// The same from the given directory.
int load_fonts_from(const char* directory);

// Draws glyph `code` with its top-left cell at (x, y) into the drawing target; returns the drawn
// width. A font index outside 0-6, a font not loaded, or a code outside 0..glyph count - 1
// draws nothing and gives 0.
int draw_glyph(int code, int x, int y, int ink, int paper, int font);
// Each byte of the text (taken unsigned) as a glyph, left to right; returns the total width.
int draw_text(int x, int y, const char* text, int ink, int paper, int font);
// Top-down, glyph k at y + k * nominal height; returns characters * nominal height.
int draw_text_vertical(int x, int y, const char* text, int ink, int paper, int font);

// A background, then only the glyph's ink cells; they return the drawn width and ignore paper.
//   boxed:         draw_bevel_box3 (x - 3, y + 1, x + 9, y + 13), glyph top row at y - 1
//   on_box4:       draw_bevel_box4 (x - 3, y + 1, x + 9, y + 13), glyph at y
//   double_frame:  dark rectangle (x - 4, y)-(x + 8, y + 12), white one (x - 2, y + 2)-(x + 10,
//                  y + 14), box fill (x - 3, y + 1)-(x + 9, y + 13) (looks sunken); glyph at y
//   double_frame_white: the same with the two rectangle colours swapped (looks raised)
int draw_glyph_boxed(int code, int x, int y, int ink, int box, int paper, int font);
int draw_glyph_on_box4(int code, int x, int y, int ink, int box, int paper, int font);
int draw_glyph_double_frame(int code, int x, int y, int ink, int box, int paper, int font);
int draw_glyph_double_frame_white(int code, int x, int y, int ink, int box, int paper, int font);
// The glyph in the shadow colour (paper cells in paper unless NO_PAPER) at (x + 1, y) and at
// (x, y + 1), then its ink cells at (x, y) in ink; returns the drawn width of the last pass.
int draw_glyph_shadowed(int code, int x, int y, int ink, int shadow, int paper, int font);
