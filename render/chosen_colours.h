// The forms of one chosen colour: the renderer works in 0xRRGGBB, the windows' own colour words
// keep red in the low byte (0x00BBGGRR). Plain arithmetic, no toolkit.
#pragma once

// The three colour words a chosen window colour sets.
struct WindowColours {
  int window;   // 0x00BBGGRR, every bit of the choice
  int board;    // 0xRRGGBB with the two lowest bits of blue cleared
  int shade;    // the board less 0x080808 per channel, at least 0
};

// Each channel is taken modulo 256 (only its low byte counts).
int rgb_of(int red, int green, int blue);
// 0x00BBGGRR <-> 0xRRGGBB: the low and the third byte change places; the top byte becomes 0.
int bgr_to_rgb(int bbggrr);
int rgb_to_bgr(int rrggbb);
WindowColours window_colours_of(int red, int green, int blue);
// The grey (m, m, m) of the channels' mean, rounded down, as 0xRRGGBB.
int grey_of(int red, int green, int blue);
