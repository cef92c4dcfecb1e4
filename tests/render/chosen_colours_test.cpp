// The forms of a chosen colour: window word, board colour and shade, and the shadow grey.
#include <gtest/gtest.h>

#include "render/chosen_colours.h"

TEST(ChosenColours, WindowBoardAndShadeFromOneChoice) {
  struct Case {
    int r, g, b;
    int window, board, shade;
  };
  const Case cases[] = {
      {255, 128, 7, 0x000780FF, 0xFF8004, 0xF77800},   // blue's low bits cleared, shade below it
      {0, 0, 0, 0x000000, 0x000000, 0x000000},         // the shade stops at 0 per channel
      {255, 255, 255, 0xFFFFFF, 0xFFFFFC, 0xF7F7F4},
      {5, 0x0A, 0x13, 0x130A05, 0x050A10, 0x000208},   // channels below 8 clamp separately
      {0xF0, 0xF0, 0xF0, 0xF0F0F0, 0xF0F0F0, 0xE8E8E8},
      {0x1FF, -1, 0x102, 0x02FFFF, 0xFFFF00, 0xF7F700},   // only the low byte of a channel counts
  };
  for (const Case& c : cases) {
    WindowColours got = window_colours_of(c.r, c.g, c.b);
    EXPECT_EQ(got.window, c.window) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(got.board, c.board) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(got.shade, c.shade) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(ChosenColours, ByteOrderSwapsRoundTripAndDropTheTopByte) {
  const int cases[][2] = {{0x000780FF, 0xFF8007}, {0x00123456, 0x563412}, {0x7F000000, 0}, {-1, 0xFFFFFF}};
  for (auto& c : cases) {
    EXPECT_EQ(bgr_to_rgb(c[0]), c[1]) << std::hex << c[0];
    EXPECT_EQ(rgb_to_bgr(c[1]), c[0] & 0xFFFFFF) << std::hex << c[0];
  }
}

TEST(ChosenColours, ShadowIsTheGreyOfTheMeanRoundedDown) {
  const int cases[][4] = {{10, 20, 31, 0x141414}, {0, 0, 2, 0}, {255, 255, 255, 0xFFFFFF}, {255, 255, 254, 0xFEFEFE}};
  for (auto& c : cases) EXPECT_EQ(grey_of(c[0], c[1], c[2]), c[3]) << c[0] << "," << c[1] << "," << c[2];
}
