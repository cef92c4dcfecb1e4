// Writes the seven ".sfo" bitmap fonts of the home directory's "gfonts": the 6 x 8 face from a
// hand-drawn table, the others rendered from the DejaVu faces through FreeType as one-bit glyphs.
//
// Usage: make_fonts <output directory> <DejaVu directory> [--preview <font file> <text>]
//
// File layout: a 128-byte header (a text naming the font, padded with zeros), then every glyph,
// glyph 0 first, as `rows` rows of `row_bytes` cells: 7 ink, 0 paper, 8 end of row (at the
// glyph's advance; a glyph as wide as its rows has none). Codes 32-126 are ASCII; in the fonts of
// 256 glyphs codes 160-255 are Latin-1 (the 6 x 8 face has ASCII only); the other codes are
// empty glyphs of width 0.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc6x8_face.h"

namespace {

struct FontPlan {
  const char* file;       // output name
  int rows, row_bytes, glyphs;
  const char* face;       // DejaVu file; null for the hand-drawn 6 x 8 face
  int pixels;             // pixel size passed to FreeType
  int advance;            // fixed advance of a monospaced font, 0: the face's own advance
};

// Cell sizes and glyph counts as the program's font table has them.
const FontPlan kFonts[] = {
    {"pc6x8.sfo", 8, 8, 256, nullptr, 0, 6},
    {"pc8x16.sfo", 16, 8, 256, "DejaVuSansMono.ttf", 14, 8},
    {"helv15.sfo", 16, 16, 128, "DejaVuSans.ttf", 14, 0},
    {"xm8x16b.sfo", 16, 8, 256, "DejaVuSansMono-Bold.ttf", 14, 8},
    {"helv29b.sfo", 29, 22, 128, "DejaVuSans-Bold.ttf", 29, 0},
    {"helv22b.sfo", 22, 16, 128, "DejaVuSans-Bold.ttf", 22, 0},
    {"cour20b.sfo", 20, 16, 128, "DejaVuSansMono-Bold.ttf", 19, 0},
};

constexpr int kHeaderSize = 128;
constexpr unsigned char kPaper = 0, kInk = 7, kEnd = 8;

// Unicode character of a glyph code, 0 for an empty glyph.
unsigned long code_point(int code, int glyphs) {
  if (code >= 32 && code <= 126) return (unsigned long)code;
  if (glyphs > 128 && code >= 160 && code <= 255) return (unsigned long)code;
  return 0;
}

// Glyphs are rendered in grey levels and cut at kInkLevel: steadier strokes than the
// one-bit hinted rendering at these sizes.
constexpr int kInkLevel = 110;

bool load_char(FT_Face face, unsigned long ch) {
  FT_UInt index = FT_Get_Char_Index(face, ch);
  if (!index) return false;
  return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0;
}

bool ink_at(const FT_Bitmap& bm, int x, int y) {
  if (x < 0 || y < 0 || x >= (int)bm.width || y >= (int)bm.rows) return false;
  return bm.buffer[y * bm.pitch + x] >= kInkLevel;
}

// The baseline row: the digits stand centred between the top and the bottom row.
int baseline_row(FT_Face face, const FontPlan& plan) {
  int top = 0;
  for (char d = '0'; d <= '9'; d++)
    if (load_char(face, (unsigned long)d)) top = std::max(top, face->glyph->bitmap_top);
  if (top <= 0 || top >= plan.rows) return plan.rows - 1;
  int margin = (plan.rows - top) / 2;
  return std::min(plan.rows - 1, margin + top);
}

void render_glyph(FT_Face face, const FontPlan& plan, int code, int baseline, unsigned char* cells) {
  unsigned long ch = code_point(code, plan.glyphs);
  int width = 0;
  bool have = ch && load_char(face, ch);
  if (have) width = plan.advance ? plan.advance : (int)((face->glyph->advance.x + 32) >> 6);
  width = std::clamp(width, 0, plan.row_bytes);
  for (int r = 0; r < plan.rows; r++) {
    unsigned char* row = cells + r * plan.row_bytes;
    memset(row, kPaper, plan.row_bytes);
    if (width < plan.row_bytes) row[width] = kEnd;
    for (int k = width + 1; k < plan.row_bytes; k++) row[k] = kPaper;
  }
  if (!have) return;
  FT_GlyphSlot g = face->glyph;
  int left = std::max(0, g->bitmap_left);
  // A monospaced glyph wider than its cell is shifted left to fit.
  if (left + (int)g->bitmap.width > width) left = std::max(0, width - (int)g->bitmap.width);
  for (int y = 0; y < (int)g->bitmap.rows; y++) {
    int r = baseline - g->bitmap_top + y;
    if (r < 0 || r >= plan.rows) continue;
    for (int x = 0; x < (int)g->bitmap.width; x++) {
      int c = left + x;
      if (c < width && ink_at(g->bitmap, x, y)) cells[r * plan.row_bytes + c] = kInk;
    }
  }
}

void table_glyph(const FontPlan& plan, int code, unsigned char* cells) {
  bool have = code >= PC6X8_FIRST && code <= PC6X8_LAST;
  int width = have ? plan.advance : 0;
  for (int r = 0; r < plan.rows; r++) {
    unsigned char* row = cells + r * plan.row_bytes;
    memset(row, kPaper, plan.row_bytes);
    row[width] = kEnd;
    if (!have) continue;
    unsigned char bits = kPc6x8Rows[code - PC6X8_FIRST][r];
    for (int x = 0; x < 5; x++)
      if (bits & (0x10 >> x)) row[x] = kInk;
  }
}

bool write_font(FT_Library lib, const std::string& dejavu, const std::string& out, const FontPlan& plan,
                std::vector<unsigned char>* keep = nullptr) {
  int glyph_size = plan.rows * plan.row_bytes;
  std::vector<unsigned char> data(kHeaderSize + (size_t)glyph_size * plan.glyphs, 0);
  snprintf((char*)data.data(), kHeaderSize, "Morva bitmap font %s: %d rows of %d cells, %d glyphs, from %s",
           plan.file, plan.rows, plan.row_bytes, plan.glyphs, plan.face ? plan.face : "a drawn table");
  if (!plan.face) {
    for (int code = 0; code < plan.glyphs; code++)
      table_glyph(plan, code, data.data() + kHeaderSize + (size_t)code * glyph_size);
  } else {
    FT_Face face;
    std::string face_path = dejavu + "/" + plan.face;
    if (FT_New_Face(lib, face_path.c_str(), 0, &face)) {
      fprintf(stderr, "make_fonts: can't open %s\n", face_path.c_str());
      return false;
    }
    FT_Set_Pixel_Sizes(face, 0, plan.pixels);
    int baseline = baseline_row(face, plan);
    for (int code = 0; code < plan.glyphs; code++)
      render_glyph(face, plan, code, baseline, data.data() + kHeaderSize + (size_t)code * glyph_size);
    FT_Done_Face(face);
  }
  if (keep) *keep = data;
  if (out.empty()) return true;
  std::string path = out + "/" + plan.file;
  std::string temp = path + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "make_fonts: can't write %s\n", temp.c_str());
    return false;
  }
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (fclose(f) == 0) && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    fprintf(stderr, "make_fonts: can't write %s\n", path.c_str());
    remove(temp.c_str());
    return false;
  }
  return true;
}

void preview(const FontPlan& plan, const std::vector<unsigned char>& data, const char* text) {
  int glyph_size = plan.rows * plan.row_bytes;
  for (int r = 0; r < plan.rows; r++) {
    for (const char* p = text; *p; p++) {
      const unsigned char* row = data.data() + kHeaderSize + (unsigned char)*p * glyph_size + r * plan.row_bytes;
      for (int k = 0; k < plan.row_bytes && row[k] != kEnd; k++) putchar(row[k] == kInk ? '#' : '.');
      putchar('|');
    }
    putchar('\n');
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: make_fonts <output directory> <DejaVu directory> [--preview <font> <text>]\n");
    return 2;
  }
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    fprintf(stderr, "make_fonts: FreeType did not start\n");
    return 1;
  }
  int status = 0;
  if (argc >= 6 && strcmp(argv[3], "--preview") == 0) {
    for (const FontPlan& plan : kFonts)
      if (strcmp(plan.file, argv[4]) == 0) {
        std::vector<unsigned char> data;
        if (write_font(lib, argv[2], "", plan, &data)) preview(plan, data, argv[5]);
      }
  } else {
    for (const FontPlan& plan : kFonts)
      if (!write_font(lib, argv[2], argv[1], plan)) status = 1;
  }
  FT_Done_FreeType(lib);
  return status;
}
