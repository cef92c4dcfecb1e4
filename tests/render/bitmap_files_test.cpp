// The generated pictures: every name the windows load exists in the home directory as a readable
// 16 x 16 picture that shows something, and the "$" pictures stand on the key colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/bitmap_names.h"

namespace {

std::vector<unsigned char> read_all(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
  fclose(f);
  return bytes;
}

unsigned u32_at(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (unsigned)b[at + 3] << 24;
}

struct Pixels {
  int width = 0, height = 0, keyed = 0, distinct = 0;
};

// Reads the 24-bit pixel rows of a DIB that starts at dib (its rows at pixels); counts the
// key-colour pixels and the distinct colours.
Pixels scan_dib(const std::vector<unsigned char>& b, size_t dib, size_t pixels, bool icon) {
  Pixels p;
  p.width = (int)u32_at(b, dib + 4);
  p.height = (int)u32_at(b, dib + 8) / (icon ? 2 : 1);
  EXPECT_EQ(b[dib + 14], 24);
  int row = (p.width * 3 + 3) & ~3;
  if (pixels + (size_t)row * p.height > b.size()) {
    ADD_FAILURE() << "pixel rows past the end";
    return p;
  }
  std::vector<unsigned> seen;
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      size_t at = pixels + (size_t)y * row + (size_t)x * 3;
      unsigned c = b[at] | b[at + 1] << 8 | b[at + 2] << 16;
      if (b[at + 2] == BITMAP_KEY_RED && b[at + 1] == BITMAP_KEY_GREEN && b[at] == BITMAP_KEY_BLUE) p.keyed++;
      bool known = false;
      for (unsigned s : seen) known |= s == c;
      if (!known) seen.push_back(c);
    }
  p.distinct = (int)seen.size();
  return p;
}

}  // namespace

TEST(BitmapFiles, EveryPictureTheWindowsLoadIsGenerated) {
  for (const char* name : BITMAP_NAMES) {
    SCOPED_TRACE(name);
    std::vector<unsigned char> b = read_all(std::string(MORVA_HOME_DIR) + "/" + name);
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b[0], 'B');
    ASSERT_EQ(b[1], 'M');
    EXPECT_EQ(u32_at(b, 2), b.size());
    Pixels p = scan_dib(b, 14, u32_at(b, 10), false);
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 16);
    bool keyed = std::string(name).find('$') != std::string::npos;
    if (keyed) {
      EXPECT_GT(p.keyed, 0) << "a transparent picture without the key colour";
    } else {
      EXPECT_EQ(p.keyed, 0) << "the key colour in a picture that has no mask";
    }
    if (std::string(name) != "bitmaps/none.bmp") {
      EXPECT_GE(p.distinct, 2) << "an empty picture";
    }
  }
}

TEST(BitmapFiles, EveryIconIsASixteenPixelIconWithAMask) {
  for (const char* name : ICON_NAMES) {
    SCOPED_TRACE(name);
    std::vector<unsigned char> b = read_all(std::string(MORVA_HOME_DIR) + "/" + name);
    ASSERT_GE(b.size(), 6u + 16u + 40u);
    EXPECT_EQ(b[2] | b[3] << 8, 1);   // an icon resource
    EXPECT_EQ(b[4] | b[5] << 8, 1);   // one image
    size_t dib = u32_at(b, 18);
    ASSERT_EQ(dib + u32_at(b, 14), b.size());
    Pixels p = scan_dib(b, dib, dib + 40, true);
    EXPECT_EQ(p.width, 16);
    EXPECT_EQ(p.height, 16);
    EXPECT_GE(p.distinct, 2);
    // the AND mask follows the colour rows: some pixels are transparent, not all
    size_t mask = dib + 40 + 16 * 48;
    int transparent = 0;
    for (size_t i = mask; i < b.size(); i++) transparent += __builtin_popcount(b[i]);
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 256);
  }
}
