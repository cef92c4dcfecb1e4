#include "render/colour_ramp.h"

int g_colour_ramp[RAMP_SIZE];

// Steps 0-127 run red, yellow, green, cyan, blue in four legs of 32; each channel is scaled by
// 222/256 (so 255 becomes 221 and the 256 at the start of a falling leg 222), and step k is
// stored at 127 - k.
void build_colour_ramp(int scheme) {
  if (scheme != 3) return;
  for (int k = 0; k < RAMP_SIZE; k++) {
    int r, g, b, leg = k / 32, t = 8 * (k % 32);
    switch (leg) {
      case 0: r = 255, g = t, b = 0; break;
      case 1: r = 256 - t, g = 255, b = 0; break;
      case 2: r = 0, g = 255, b = t; break;
      default: r = 0, g = 256 - t, b = 255; break;
    }
    r = r * 222 / 256, g = g * 222 / 256, b = b * 222 / 256;
    g_colour_ramp[127 - k] = (r << 16) | (g << 8) | b;
  }
}
