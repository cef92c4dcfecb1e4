/*
 * Turns font files into cell arrays in one shared store and paints them a cell at a time. Loading
 * must come first: it gives each font that fits a fixed region and a start pointer, and the
 * drawing calls find glyphs through that pointer. Until then the pointers are null and glyphs draw
 * nothing with width 0. Single glyphs, text and the framed variants go through one lookup that
 * checks font and code; the painting pass behind it relies on that check.
 */
#include "render/bitmap_font.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/window_ops.h"
#include "files/file_io.h"
#include "render/raster.h"

const FontRecord g_font_table[NFONTS] = {
    {"pc6x8.sfo", 6, 8, 8, 8, 256},      {"pc8x16.sfo", 8, 16, 8, 16, 256},
    {"helv15.sfo", 12, 15, 16, 16, 128}, {"xm8x16b.sfo", 8, 16, 8, 16, 256},
    {"helv29b.sfo", 16, 29, 22, 29, 128}, {"helv22b.sfo", 16, 22, 16, 22, 128},
    {"cour20b.sfo", 16, 20, 16, 20, 128},
};

u8 g_glyph_store[FONT_STORE_SIZE];
u8* g_font_glyphs[NFONTS];

constexpr int FONT_STORE_LIMIT = 0x6FFFF;   // the fonts together may not pass this many bytes
constexpr int GLYPH_BLOCK = 32;             // glyphs are read in blocks of 32

// Rounds down to whole blocks: 100 glyphs would give 96, while the table's 128 and 256 stay as
// they are.
static int loaded_glyphs(int f) { return g_font_table[f].glyphs / GLYPH_BLOCK * GLYPH_BLOCK; }

int font_data_size(int f) {
  if (f < 0 || f >= NFONTS) return 0;
  const FontRecord& r = g_font_table[f];
  return loaded_glyphs(f) * r.rows * r.row_bytes;
}

// Reads up to n bytes; returns the number read (less at the end of the file or on an error).
static int read_fully(int fd, u8* into, int n) {
  int got = 0;
  while (got < n) {
    ssize_t k = read(fd, into + got, n - got);
    if (k <= 0) break;
    got += (int)k;
  }
  return got;
}

int load_fonts_from(const char* directory) {
  int total = 0;
  // Cleared first because the loop below may stop early; fonts it never reaches then stay null and
  // are refused by glyph_cells.
  for (int f = 0; f < NFONTS; f++) g_font_glyphs[f] = nullptr;
  for (int f = 0; f < NFONTS; f++) {
    int size = font_data_size(f);
    if (total + size > FONT_STORE_LIMIT) {
      log_message("Fonts too big\n", 3);
      break;
    }
    u8* area = g_glyph_store + total;
    g_font_glyphs[f] = area;
    // Filled before the file is opened, so whatever a missing or short file doesn't supply is
    // already paper.
    memset(area, GLYPH_PAPER, size);
    std::string path = std::string(directory ? directory : ".") + "/" + g_font_table[f].file;
    int fd = open_read(path.c_str());
    if (fd < 0) {
      log_message("loadfont:can't open file\n", 3);
    } else {
      if (lseek(fd, SFO_HEADER_SIZE, SEEK_SET) == SFO_HEADER_SIZE) read_fully(fd, area, size);
      close(fd);
    }
    // Advances even when the file could not be opened, so a font's place depends only on the table
    // sizes before it: font 1 starts at 256 * 8 * 8 = 16384.
    total += size;
  }
  return 0;
}

int loadfont() { return load_fonts_from("gfonts"); }

static const u8* glyph_cells(int code, int font) {
  if (font < 0 || font >= NFONTS || !g_font_glyphs[font]) return nullptr;
  if (code < 0 || code >= loaded_glyphs(font)) return nullptr;
  const FontRecord& r = g_font_table[font];
  return g_font_glyphs[font] + code * r.rows * r.row_bytes;
}

// One pass over a glyph's cells: ink cells in ink, paper cells in paper (skipped for NO_PAPER).
// Returns the drawn width.
static int glyph_pass(const u8* cells, int font, int x, int y, int ink, int paper) {
  const FontRecord& r = g_font_table[font];
  int width = 0;
  for (int i = 0; i < r.rows; i++, cells += r.row_bytes) {
    int ty = y + i;
    // Skipping still advances cells through the loop header, so the remaining rows stay aligned
    // with their data.
    if (ty < 0) continue;
    int j = 0;
    for (; j < r.row_bytes; j++) {
      u8 v = cells[j];
      if (v == GLYPH_END) break;
      if (v == GLYPH_INK)
        put_pixel(x + j, ty, ink);
      else if (v == GLYPH_PAPER && paper != NO_PAPER)
        put_pixel(x + j, ty, paper);
    }
    // Rows ending at cells 5, 7 and 6 give width 7.
    if (j > width) width = j;
  }
  return width;
}

int draw_glyph(int code, int x, int y, int ink, int paper, int font) {
  const u8* cells = glyph_cells(code, font);
  return cells ? glyph_pass(cells, font, x, y, ink, paper) : 0;
}

int draw_text(int x, int y, const char* text, int ink, int paper, int font) {
  if (!text) return 0;
  int total = 0;
  // Unsigned, so bytes from 128 up index the 256-glyph fonts instead of becoming negative codes. A
  // code outside the font adds no width.
  for (const unsigned char* p = (const unsigned char*)text; *p; p++)
    total += draw_glyph(*p, x + total, y, ink, paper, font);
  return total;
}

int draw_text_vertical(int x, int y, const char* text, int ink, int paper, int font) {
  // The font is checked here because its height is read from the table before draw_glyph can
  // refuse it.
  if (!text || font < 0 || font >= NFONTS) return 0;
  int step = g_font_table[font].height, k = 0;
  for (const unsigned char* p = (const unsigned char*)text; *p; p++, k++)
    draw_glyph(*p, x, y + k * step, ink, paper, font);
  return k * step;
}

int draw_glyph_boxed(int code, int x, int y, int ink, int box, int, int font) {
  draw_bevel_box3(x - 3, y + 1, x + 9, y + 13, box);
  return draw_glyph(code, x, y - 1, ink, NO_PAPER, font);
}

int draw_glyph_on_box4(int code, int x, int y, int ink, int box, int, int font) {
  draw_bevel_box4(x - 3, y + 1, x + 9, y + 13, box);
  return draw_glyph(code, x, y, ink, NO_PAPER, font);
}

// The fill comes last and covers the edges of both rectangles that fall inside it, leaving outer
// at the top and left and inner at the bottom and right.
static int double_frame(int code, int x, int y, int ink, int box, int font, int outer, int inner) {
  draw_rect(x - 4, y, x + 8, y + 12, outer);
  draw_rect(x - 2, y + 2, x + 10, y + 14, inner);
  fill_rect(x - 3, y + 1, x + 9, y + 13, box);
  return draw_glyph(code, x, y, ink, NO_PAPER, font);
}

int draw_glyph_double_frame(int code, int x, int y, int ink, int box, int, int font) {
  return double_frame(code, x, y, ink, box, font, 0x000003, 0xFFFFFF);
}

int draw_glyph_double_frame_white(int code, int x, int y, int ink, int box, int, int font) {
  return double_frame(code, x, y, ink, box, font, 0xFFFFFF, 0x000003);
}

int draw_glyph_shadowed(int code, int x, int y, int ink, int shadow, int paper, int font) {
  const u8* cells = glyph_cells(code, font);
  if (!cells) return 0;
  glyph_pass(cells, font, x + 1, y, shadow, paper);
  glyph_pass(cells, font, x, y + 1, shadow, paper);
  // Drawn last and without paper, so the ink lies over both shadow passes and the shadow stays
  // visible around it.
  return glyph_pass(cells, font, x, y, ink, NO_PAPER);
}
