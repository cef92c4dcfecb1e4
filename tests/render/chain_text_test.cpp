// The chain recorder's text under the grid: while the recorder is on, up to three lines of it in
// font 2, the notation characters "()=-|" in one ink and the rest in another, broken into lines
// by the parenthesis depth and the line lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cube_support.h"
#include "render/bitmap_font.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "solver/chain_recorder.h"

namespace {

constexpr int NOTATION_INK = 0xB00003, TEXT_INK = 0x000003;

class ChainText : public ::testing::Test {
 protected:
  void SetUp() override { reset_cube_state(); }
  void TearDown() override {
    g_chaining = 0;
    g_chain_text[0] = 0;
  }
  static std::vector<u8> frame_copy() { return std::vector<u8>(g_frame, g_frame + sizeof g_frame); }
  // The picture of the text drawn as the given lines, glyph by glyph, each line 18 pixels below
  // the one before.
  static std::vector<u8> expected_picture(const std::string& text, const std::vector<int>& lengths) {
    clear_frame();
    size_t at = 0;
    for (size_t k = 0; k < lengths.size(); k++) {
      int x = g_label_x;
      for (int i = 0; i < lengths[k]; i++, at++) {
        unsigned char c = (unsigned char)text[at];
        int ink = std::string("()=-|").find((char)c) != std::string::npos ? NOTATION_INK : TEXT_INK;
        x += draw_glyph(c, x, g_label_y + 18 * (int)k, ink, NO_PAPER, FONT_HELV15);
      }
    }
    return frame_copy();
  }
  static std::vector<u8> drawn_picture(const std::string& text, int chaining) {
    clear_frame();
    snprintf(g_chain_text, CHAIN_TEXT_MAX, "%s", text.c_str());
    g_chaining = chaining;
    draw_chain_text();
    return frame_copy();
  }
};

std::string times(int n, char c) { return std::string((size_t)n, c); }

TEST_F(ChainText, LinesBreakBeforeALinkAtDepthZeroPastNinetyOrAfterOneHundredTen) {
  const struct {
    const char* what;
    std::string text;
    std::vector<int> lengths;
  } cases[] = {
      {"no link: 110 and 90", times(200, 'a'), {110, 90}},
      {"'-' after 95 characters", times(95, 'a') + "-" + times(20, 'b'), {95, 21}},
      {"'=' after 91 characters", times(91, 'a') + "=" + times(20, 'b'), {91, 21}},
      {"'-' after only 90 characters", times(90, 'a') + "-" + times(30, 'b'), {110, 11}},
      {"'-' inside parentheses", '(' + times(93, 'a') + "-" + times(30, 'b'), {110, 15}},
      {"')' never takes the depth below 0", ")))(" + times(20, 'a') + ")" + times(70, 'a') + "-" + times(10, 'b'),
       {95, 11}},
      {"the depth carries into the next line", '(' + times(200, 'a') + "-" + times(10, 'b'), {110, 102}},
      {"three lines at most", times(400, 'a'), {110, 110, 110}},
      {"a short chain", "(5)r1c2=(5)r1c7-(5)r3c9|x", {25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> expected = expected_picture(c.text, c.lengths);
    EXPECT_TRUE(drawn_picture(c.text, 1) == expected);
  }
  // Both inks are there, on the label's rows.
  drawn_picture("(5)r1c2=(5)r1c7", 1);
  EXPECT_GT(count_colour(NOTATION_INK, g_label_x, g_label_y, FRAME_WIDTH, g_label_y + 18), 0);
  EXPECT_GT(count_colour(TEXT_INK, g_label_x, g_label_y, FRAME_WIDTH, g_label_y + 18), 0);
  EXPECT_EQ(count_colour(NOTATION_INK, 0, g_label_y + 18, FRAME_WIDTH, FRAME_HEIGHT), 0);
}

TEST_F(ChainText, NothingWhileTheRecorderIsOffOrItsTextIsEmpty) {
  clear_frame();
  std::vector<u8> blank = frame_copy();
  EXPECT_TRUE(drawn_picture("(5)r1c2=(5)r1c7", 0) == blank);
  EXPECT_TRUE(drawn_picture("", 1) == blank);
}

}  // namespace
