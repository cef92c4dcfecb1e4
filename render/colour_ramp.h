// The colour ramp.
#pragma once

void build_colour_ramp(int scheme);
