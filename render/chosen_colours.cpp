/*
 * Converts and derives colour words by byte arithmetic, with rgb_of masking each channel it packs.
 */
#include "render/chosen_colours.h"

#include "render/pixel_buffers.h"

int rgb_of(int red, int green, int blue) { return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF); }

int bgr_to_rgb(int bbggrr) { return rgb_of(bbggrr & 0xFF, bbggrr >> 8, bbggrr >> 16); }

// Swapping the outer bytes is its own inverse.
int rgb_to_bgr(int rrggbb) { return bgr_to_rgb(rrggbb); }

WindowColours window_colours_of(int red, int green, int blue) {
  WindowColours c;
  c.window = rgb_to_bgr(rgb_of(red, green, blue));
  // A blue of 0xD7 becomes 0xD4 here.
  c.board = rgb_of(red, green, blue) & ~3;
  c.shade = subtract_colour_sat(c.board, 0x080808);
  return c;
}

int grey_of(int red, int green, int blue) {
  int m = ((red & 0xFF) + (green & 0xFF) + (blue & 0xFF)) / 3;
  return rgb_of(m, m, m);
}
