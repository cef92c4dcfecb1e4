// Fixtures of the cube and logic-drawing tests: a fresh 3D view state, a path of the edit buffer
// built from set lists, tilts, and pixel counts of the frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core_types.h"

// Renderer state as after start-up (reset_render_state), the frame and depth buffer cleared to
// the board colour, the frame as drawing target, the flat view with the identity matrix, the
// edit buffer empty and the drawing's per-picture words as the view loop leaves them.
void reset_cube_state();
// The 3D view at the two tilt angles: matrix, tilt magnitude and face brightness.
void set_tilt(float a, float b);
// Back to the untilted view (3D off, identity).
void set_flat();
// Path `index` of the edit buffer (the buffer grows to hold it) with the truths and links, in its
// bitsets and its lists; the links get the in-logic set flag, the path is marked evaluated and counts as the last path
// drawn with the current logic item, so that drawing it runs no analysis.
void set_path(int index, const std::vector<int>& truths, const std::vector<int>& links);
// Clears the frame to the board colour and the depth buffer.
void clear_frame();
// Pixels of the frame in [x0, x1) x [y0, y1) that are (not) the colour.
int count_colour(int colour, int x0, int y0, int x1, int y1);
int count_other(int colour, int x0, int y0, int x1, int y1);
// The bounding box of the pixels that are not the colour: x0, y0, x1, y1 (inclusive); all -1
// when there are none.
struct Box {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  int width() const { return x0 < 0 ? 0 : x1 - x0 + 1; }
  int height() const { return y0 < 0 ? 0 : y1 - y0 + 1; }
};
Box drawn_box(int background, int x0 = 0, int y0 = 0, int x1 = 1250, int y1 = 950);
// Frame pixel of a cube-space point under the current matrix (orthographic).
void frame_point(float x, float y, float z, int* fx, int* fy);
