// The colour ramp: 128 colours from blue (index 0) through cyan, green and yellow to red (127).
#pragma once

constexpr int RAMP_SIZE = 128;
extern int g_colour_ramp[RAMP_SIZE];

// Fills the ramp for scheme 3, the one gradient the program uses; any other scheme leaves the
// table as it is.
void build_colour_ramp(int scheme);
