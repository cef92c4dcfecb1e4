// Bitmap fonts: the loader's layout and failures, glyph cells, widths, the glyph-on-box family,
// glyph clipping, mutated font files, and the fonts the build generates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "render/bitmap_font.h"
#include "render/raster.h"
#include "render_support.h"
#include "support/fake_window_ops.h"
#include "support/fifo_hang.h"

namespace fs = std::filesystem;

namespace {

constexpr int INK = 0x112233, PAPER = 0x445566;

struct Target {
  int w, h;
  std::vector<u8> bytes;
  Target(int width, int height) : w(width), h(height), bytes(width * height * 3 + 96, 0xAB) {
    std::fill(bytes.begin() + 48, bytes.end() - 48, 0);
    set_raster_target(bytes.data() + 48, w, h);
  }
  int at(int x, int y) { return pixel_of(bytes.data() + 48, w, x, y); }
  bool guards_intact() {
    for (int i = 0; i < 48; i++)
      if (bytes[i] != 0xAB || bytes[bytes.size() - 1 - i] != 0xAB) return false;
    return true;
  }
  std::set<std::pair<int, int>> pixels_of(int colour) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (at(x, y) == colour) s.insert({x, y});
    return s;
  }
};

u8* glyph_in_store(int font, int code) {
  const FontRecord& f = g_font_table[font];
  return g_font_glyphs[font] + code * f.rows * f.row_bytes;
}

// Overwrites one glyph of a loaded font: every row `row`, with the cells given.
void set_glyph_rows(int font, int code, const std::vector<std::vector<u8>>& rows) {
  const FontRecord& f = g_font_table[font];
  u8* g = glyph_in_store(font, code);
  for (int r = 0; r < f.rows; r++) {
    const std::vector<u8>& src = rows[std::min<size_t>(r, rows.size() - 1)];
    for (int j = 0; j < f.row_bytes; j++) g[r * f.row_bytes + j] = j < (int)src.size() ? src[j] : 1;
  }
}

std::vector<u8> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)bytes.data(), bytes.size());
}

int expected_offset(int font) {
  int offset = 0;
  for (int f = 0; f < font; f++) offset += font_data_size(f);
  return offset;
}

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { reset_render_state(); }
  void TearDown() override { use_synthetic_fonts(); }
};

}  // namespace

TEST_F(Fonts, TableLayoutFitsTheStore) {
  int total = 0;
  for (int f = 0; f < NFONTS; f++) {
    EXPECT_EQ(g_font_glyphs[f] - g_glyph_store, expected_offset(f)) << f;
    total += font_data_size(f);
  }
  EXPECT_EQ(total, 282368);
  EXPECT_LE(total, FONT_STORE_SIZE);
}

TEST_F(Fonts, GlyphCellsInkPaperAndEndOfRow) {
  set_glyph_rows(FONT_PC6X8, 'Q', {{0, 7, 7, 7, 0, 8}});
  Target t(32, 24);
  EXPECT_EQ(draw_glyph('Q', 10, 8, INK, PAPER, FONT_PC6X8), 5);
  EXPECT_EQ(t.at(10, 8), PAPER);
  for (int x = 11; x <= 13; x++) EXPECT_EQ(t.at(x, 8), INK);
  EXPECT_EQ(t.at(14, 8), PAPER);
  EXPECT_EQ(t.at(15, 8), 0);

  Target clear(32, 24);
  EXPECT_EQ(draw_glyph('Q', 10, 8, INK, NO_PAPER, FONT_PC6X8), 5);
  EXPECT_EQ(clear.at(10, 8), 0);
  for (int x = 11; x <= 13; x++) EXPECT_EQ(clear.at(x, 8), INK);
  EXPECT_EQ(clear.at(14, 8), 0);
}

TEST_F(Fonts, WidthComesFromTheRowsDrawn) {
  // A row of eight cells of value 1 and no end: width 8, nothing written.
  set_glyph_rows(FONT_PC6X8, 'W', {{1, 1, 1, 1, 1, 1, 1, 1}});
  Target t(32, 24);
  EXPECT_EQ(draw_glyph('W', 4, 4, INK, PAPER, FONT_PC6X8), 8);
  EXPECT_TRUE(t.pixels_of(INK).empty() && t.pixels_of(PAPER).empty());

  // Rows 0 and 1 are wide, the rest end at 3: drawn at y = -2 only the narrow rows count.
  const FontRecord& f = g_font_table[FONT_PC6X8];
  u8* g = glyph_in_store(FONT_PC6X8, 'N');
  for (int r = 0; r < f.rows; r++)
    for (int j = 0; j < f.row_bytes; j++) g[r * f.row_bytes + j] = r < 2 ? 7 : (j < 3 ? 7 : 8);
  Target top(32, 24);
  EXPECT_EQ(draw_glyph('N', 2, -2, INK, NO_PAPER, FONT_PC6X8), 3);
  auto ink = top.pixels_of(INK);
  EXPECT_EQ(ink.size(), 3u * 6);   // rows 2-7 land on target rows 0-5, three cells each
  EXPECT_TRUE(ink.count({2, 0}) && ink.count({4, 5}) && !ink.count({2, 6}));
}

TEST_F(Fonts, TextAdvancesByDrawnWidths) {
  Target t(64, 40);
  EXPECT_EQ(draw_text(3, 2, "AA", INK, NO_PAPER, FONT_PC8X16), 16);
  auto ink = t.pixels_of(INK);
  ASSERT_FALSE(ink.empty());
  for (auto& p : ink) {
    if (p.first < 3 + 8) {
      EXPECT_TRUE(ink.count({p.first + 8, p.second}));
    }
  }
  EXPECT_EQ(draw_text_vertical(40, 0, "AA", INK, NO_PAPER, FONT_PC6X8), 16);
  EXPECT_EQ(draw_text(0, 0, "", INK, NO_PAPER, FONT_PC6X8), 0);
  EXPECT_EQ(draw_text(0, 0, nullptr, INK, NO_PAPER, FONT_PC6X8), 0);
}

TEST_F(Fonts, BoxedGlyphSitsOneRowHigherThanOnBox4) {
  Target a(40, 40);
  draw_glyph_boxed('7', 12, 10, INK, 0x0381FF, NO_PAPER, FONT_HELV15);
  auto boxed = a.pixels_of(INK);
  Target b(40, 40);
  draw_glyph_on_box4('7', 12, 10, INK, 0x0381FF, NO_PAPER, FONT_HELV15);
  auto on4 = b.pixels_of(INK);
  ASSERT_FALSE(boxed.empty());
  std::set<std::pair<int, int>> lowered;
  for (auto& p : boxed) lowered.insert({p.first, p.second + 1});
  EXPECT_EQ(lowered, on4);
  EXPECT_EQ(a.at(12, 14), 0x0381FF);   // the box is behind the glyph
}

TEST_F(Fonts, DoubleFramesAndShadow) {
  Target dark(40, 40);
  draw_glyph_double_frame('5', 10, 10, INK, 0x00FF00, NO_PAPER, FONT_HELV15);
  EXPECT_EQ(dark.at(6, 10), 0x000003);    // dark frame shows on top and left
  EXPECT_EQ(dark.at(20, 24), 0xFFFFFF);   // white frame on bottom and right
  EXPECT_EQ(dark.at(7, 11), 0x00FF00);
  Target light(40, 40);
  draw_glyph_double_frame_white('5', 10, 10, INK, 0x00FF00, NO_PAPER, FONT_HELV15);
  EXPECT_EQ(light.at(6, 10), 0xFFFFFF);
  EXPECT_EQ(light.at(20, 24), 0x000003);

  Target shadow(40, 40);
  int w = draw_glyph_shadowed('1', 10, 10, INK, 0x000005, NO_PAPER, FONT_HELV15);
  EXPECT_GT(w, 0);
  auto ink = shadow.pixels_of(INK);
  auto shade = shadow.pixels_of(0x000005);
  ASSERT_FALSE(ink.empty());
  for (auto& p : ink) EXPECT_FALSE(shade.count(p));
  // Every ink pixel's right or lower neighbour is ink or shadow.
  for (auto& p : ink) {
    bool right = ink.count({p.first + 1, p.second}) || shade.count({p.first + 1, p.second});
    bool below = ink.count({p.first, p.second + 1}) || shade.count({p.first, p.second + 1});
    EXPECT_TRUE(right && below);
  }
}

TEST_F(Fonts, CodesOutsideTheFontDrawNothing) {
  Target t(40, 40);
  EXPECT_EQ(draw_glyph(128, 5, 5, INK, PAPER, FONT_HELV15), 0);
  EXPECT_EQ(draw_glyph(-1, 5, 5, INK, PAPER, FONT_HELV15), 0);
  EXPECT_EQ(draw_glyph('1', 5, 5, INK, PAPER, NFONTS), 0);
  EXPECT_EQ(draw_glyph('1', 5, 5, INK, PAPER, -1), 0);
  // A text byte of 200 is code 200: past the 128 glyphs of this font, so nothing.
  EXPECT_EQ(draw_text(5, 5, "\xC8\xC8", INK, PAPER, FONT_HELV15), 0);
  EXPECT_TRUE(t.pixels_of(INK).empty() && t.pixels_of(PAPER).empty());
  // In a font of 256 glyphs the same byte is a glyph of its own.
  EXPECT_GT(draw_text(5, 5, "\xC8", INK, PAPER, FONT_PC8X16), 0);
}

// A glyph across any edge writes what the same glyph writes in a larger target, cropped.
TEST_F(Fonts, GlyphsClipAtEveryEdge) {
  const int W = 20, H = 18, OFF = 40;
  const int places[][2] = {{-5, 4}, {4, -6}, {14, 4}, {4, 10}, {-4, -4}, {16, 12}};
  for (int font : {FONT_PC6X8, FONT_HELV15, FONT_HELV29B})
    for (auto& at : places) {
      Target big(120, 120);
      draw_glyph('8', at[0] + OFF, at[1] + OFF, INK, PAPER, font);
      Target small(W, H);
      draw_glyph('8', at[0], at[1], INK, PAPER, font);
      for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
          ASSERT_EQ(small.at(x, y), big.at(x + OFF, y + OFF)) << font << " at " << at[0] << "," << at[1];
      ASSERT_TRUE(small.guards_intact());
    }
}

// A font that is missing, or a FIFO (which must not make the load wait for a writer) or a
// directory of its name, is one logged line; the other fonts keep their places.
TEST_F(Fonts, UnreadableFileLogsOnceAndKeepsThePlaces) {
  const struct {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"missing", [](const std::string&) {}},
      {"fifo", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
      {"directory", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = test_output_dir() + "/fonts_missing";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int f = 0; f < NFONTS; f++)
      if (f != FONT_HELV15) fs::copy_file(synthetic_font_dir() + "/" + g_font_table[f].file, dir + "/" + g_font_table[f].file);
    std::string unreadable = dir + "/" + g_font_table[FONT_HELV15].file;
    c.make(unreadable);
    g_fake_windows.clear();
    int result = -1;
    EXPECT_TRUE(returns_in_time(unreadable, [&] { result = load_fonts_from(dir.c_str()); }));
    EXPECT_EQ(result, 0);
    int lines = 0;
    for (auto& l : g_fake_windows.log) lines += l.text == "loadfont:can't open file\n" && l.style == 3;
    EXPECT_EQ(lines, 1);
    for (int f = 0; f < NFONTS; f++) {
      ASSERT_EQ(g_font_glyphs[f] - g_glyph_store, expected_offset(f)) << f;
      std::vector<u8> file = read_file(synthetic_font_dir() + "/" + g_font_table[f].file);
      bool same = memcmp(g_font_glyphs[f], file.data() + SFO_HEADER_SIZE, font_data_size(f)) == 0;
      if (f == FONT_HELV15) {
        EXPECT_TRUE(std::all_of(g_font_glyphs[f], g_font_glyphs[f] + font_data_size(f), [](u8 v) { return v == 0; }));
      } else {
        EXPECT_TRUE(same) << f;
      }
    }
    // The missing font draws paper boxes of the full row width.
    Target t(40, 40);
    EXPECT_EQ(draw_glyph('3', 0, 0, INK, PAPER, FONT_HELV15), 16);
    EXPECT_EQ(t.pixels_of(PAPER).size(), 16u * 16);
  }
}

TEST_F(Fonts, ShortFileLeavesTheRestAsPaper) {
  std::string dir = test_output_dir() + "/fonts_short";
  fs::remove_all(dir);
  fs::copy(synthetic_font_dir(), dir);
  std::string path = dir + "/" + g_font_table[FONT_PC8X16].file;
  std::vector<u8> bytes = read_file(path);
  int glyph = g_font_table[FONT_PC8X16].rows * g_font_table[FONT_PC8X16].row_bytes;
  bytes.resize(SFO_HEADER_SIZE + 'B' * glyph);   // glyphs up to 'A' only
  write_file(path, bytes);
  load_fonts_from(dir.c_str());
  Target t(40, 40);
  EXPECT_GT(draw_glyph('A', 0, 0, INK, NO_PAPER, FONT_PC8X16), 0);
  EXPECT_FALSE(t.pixels_of(INK).empty());
  Target u(40, 40);
  draw_glyph('B', 0, 0, INK, NO_PAPER, FONT_PC8X16);
  EXPECT_TRUE(u.pixels_of(INK).empty());
}

// Damaged font files (cut, lengthened, bytes changed) never make the loader or the drawing touch
// anything outside the store and the target, and never move a font.
TEST_F(Fonts, MutatedFontFilesAreReadSafely) {
  std::string dir = test_output_dir() + "/fonts_mutated";
  std::mt19937 rng(2024);
  std::vector<std::vector<u8>> originals;
  for (int f = 0; f < NFONTS; f++) originals.push_back(read_file(synthetic_font_dir() + "/" + g_font_table[f].file));
  for (int round = 0; round < 40; round++) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int f = 0; f < NFONTS; f++) {
      std::vector<u8> bytes = originals[f];
      switch (rng() % 4) {
        case 0: bytes.resize(rng() % (bytes.size() + 1)); break;
        case 1: bytes.resize(bytes.size() + rng() % 5000, (u8)rng()); break;
        case 2:
          for (int k = 0; k < 200; k++) bytes[rng() % bytes.size()] = (u8)rng();
          break;
        default: if (rng() % 2) continue; break;   // sometimes missing
      }
      write_file(dir + "/" + g_font_table[f].file, bytes);
    }
    load_fonts_from(dir.c_str());
    for (int f = 0; f < NFONTS; f++) {
      ASSERT_EQ(g_font_glyphs[f] - g_glyph_store, expected_offset(f));
    }
    Target t(30, 30);
    for (int f = 0; f < NFONTS; f++)
      for (int code = 0; code < 256; code += 7) {
        int w = draw_glyph(code, (int)(rng() % 40) - 10, (int)(rng() % 40) - 10, INK, PAPER, f);
        ASSERT_LE(w, g_font_table[f].row_bytes);
      }
    ASSERT_TRUE(t.guards_intact());
  }
}

// The fonts that the build renders into the home directory.
TEST(GeneratedFonts, SizesGlyphCountsAndDigits) {
  std::string dir = std::string(MORVA_HOME_DIR) + "/gfonts";
  if (!fs::exists(dir + "/pc6x8.sfo")) GTEST_SKIP() << "no generated fonts in " << dir;
  for (int f = 0; f < NFONTS; f++) {
    std::string path = dir + "/" + g_font_table[f].file;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ((int)fs::file_size(path), SFO_HEADER_SIZE + font_data_size(f)) << path;
  }
  g_fake_windows.clear();
  load_fonts_from(dir.c_str());
  EXPECT_TRUE(g_fake_windows.log.empty());
  for (int f = 0; f < NFONTS; f++) {
    const FontRecord& rec = g_font_table[f];
    int size = rec.rows * rec.row_bytes;
    std::set<std::string> shapes;
    for (int d = '1'; d <= '9'; d++) {
      const u8* g = g_font_glyphs[f] + d * size;
      std::string ink(size, '\0');
      int n = 0;
      for (int i = 0; i < size; i++) {
        ink[i] = g[i] == GLYPH_INK;
        n += ink[i];
        ASSERT_TRUE(g[i] == GLYPH_INK || g[i] == GLYPH_PAPER || g[i] == GLYPH_END) << rec.file;
      }
      EXPECT_GT(n, 3) << rec.file << " digit " << (char)d;
      shapes.insert(ink);
    }
    EXPECT_EQ(shapes.size(), 9u) << rec.file;
  }
  use_synthetic_fonts();
}
