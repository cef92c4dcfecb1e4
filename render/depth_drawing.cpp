#include "render/depth_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/window_words.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/transform3d.h"
#include "render/view_loop.h"

float g_blend_keep = 0.9f;
int g_face_shade[6];

constexpr int VF_BOARD_BEHIND = 0x08;   // g_view_flags: the board face lies behind the cube
constexpr int DF_PERSPECTIVE = 0x10;    // g_display_flags: faces in perspective in the 3D view

// Depth k steps of n from z1 toward z2: trunc(z1 + (z2 - z1) / n * k) in single precision. The
// quotient is taken once per line; the product is the same as when it is taken per point.
struct LineDepth {
  float z1, step;
  LineDepth(int a, int b, int n) : z1((float)a), step(n ? (float)(b - a) / (float)n : 0.0f) {}
  int at(int k) const { return (int)(z1 + step * (float)k); }
};

// The Bresenham walk shared by the depth line and the edge scan: x-major from the left end, the
// row stepping on a decision value > 0; y-major from the upper end, the column stepping on >= 0.
// visit(x, y, z, last) is called for every pixel, both ends included, until it returns false.
template <class Visit>
static void walk_line(int x1, int y1, int z1, int x2, int y2, int z2, Visit visit) {
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx >= dy) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2), std::swap(z1, z2);
    int step = y2 > y1 ? 1 : -1, d = 2 * dy - dx, y = y1;
    LineDepth depth(z1, z2, dx);
    for (int k = 0; k <= dx; k++) {
      if (!visit(x1 + k, y, depth.at(k), k == dx, true)) return;
      if (d > 0) {
        y += step;
        d -= 2 * dx;
      }
      d += 2 * dy;
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2), std::swap(z1, z2);
    int step = x2 > x1 ? 1 : -1, d = 2 * dx - dy, x = x1;
    LineDepth depth(z1, z2, dy);
    for (int k = 0; k <= dy; k++) {
      if (!visit(x, y1 + k, depth.at(k), k == dy, false)) return;
      if (d >= 0) {
        x += step;
        d -= 2 * dy;
      }
      d += 2 * dx;
    }
  }
}

void draw_line_depth(int x1, int y1, int z1, int x2, int y2, int z2, int colour) {
  if (x1 == x2 && y1 == y2) {
    frame_plot_depth(x1, y1, z1, colour, 1);
    return;
  }
  if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2), std::swap(z1, z2);
    int lo = std::max(x1, -1), hi = std::min(x2, FRAME_WIDTH);
    LineDepth depth(z1, z2, x2 - x1);
    for (int x = lo; x <= hi; x++) frame_plot_depth(x, y1, depth.at(x - x1), colour, 1);
    return;
  }
  walk_line(x1, y1, z1, x2, y2, z2, [&](int x, int y, int z, bool last, bool x_major) {
    frame_plot_depth(x, y, z, last && x_major ? 0x000000 : colour, 1);
    return true;
  });
}

void blend_pixel_depth(int x1, int y, int z1, int x2, int y2, int z2, int colour, float keep) {
  frame_blend_span_depth(x1, x2, y, z1, x1 == x2 ? z1 : z2, colour, (int)(256.0f * keep));
}

int scan_edge(int* xs, int* ys, int* zs, int x1, int y1, int z1, int x2, int y2, int z2, int capacity) {
  if (capacity <= 0) return 0;
  int n = 0;
  auto append = [&](int x, int y, int z) {
    xs[n] = x, ys[n] = y, zs[n] = z;
    n++;
    return n < capacity - 1;
  };
  if (x1 == x2 && y1 == y2) {
    append(x1, y1, z1);
  } else if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2), std::swap(z1, z2);
    LineDepth depth(z1, z2, x2 - x1);
    for (int x = x1; x <= x2; x++)
      if (!append(x, y1, depth.at(x - x1))) break;
  } else {
    walk_line(x1, y1, z1, x2, y2, z2, [&](int x, int y, int z, bool, bool) { return append(x, y, z); });
  }
  return n;
}

// The outline colour of an outlined face.
static int outline_colour(int colour, int style) {
  if (style & FACE_OUTLINE_OWN) return colour;
  if (style & FACE_OUTLINE_GREY) return colour <= 4 ? 0x808080 : 0x000000;
  if (colour == 0xE0E000 || colour == 0xE0E0E0 || colour == 0x00E0E0) return 0xA0A0A0;
  int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  int blue = b - (30 * b + 255) / 256;
  int green = ((colour - 30 * g) >> 8) & 0xFF;
  int red = ((colour - 7680 * r) >> 16) & 0xFF;
  return (red << 16) | (green << 8) | blue;
}

void fill_quad_depth(int cx, int cy, const int* xs, const int* ys, const int* zs, int colour, int style) {
  static int ex[EDGE_POINTS_MAX], ey[EDGE_POINTS_MAX], ez[EDGE_POINTS_MAX];
  int fx[4], fy[4], lowest = 100000, highest = -100000;
  for (int i = 0; i < 4; i++) {
    fx[i] = cx + xs[i];
    fy[i] = cy - ys[i];
    lowest = std::min(lowest, fy[i]);
    highest = std::max(highest, fy[i]);
  }
  int n = 0;
  for (int i = 0; i < 4; i++) {
    int j = (i + 1) & 3;
    n += scan_edge(ex + n, ey + n, ez + n, fx[i], fy[i], zs[i], fx[j], fy[j], zs[j], EDGE_POINTS_MAX - n);
  }
  if (style & FACE_OUTLINE) {
    int ink = outline_colour(colour, style);
    for (int i = 0; i < 4; i++) {
      int j = (i + 1) & 3;
      draw_line_depth(fx[i], fy[i], zs[i], fx[j], fy[j], zs[j], ink);
    }
  }
  // Each row's ends: the first point of smallest x and the first of largest x. Rows outside the
  // frame draw nothing and are not collected.
  static int left_x[FRAME_HEIGHT], left_z[FRAME_HEIGHT], right_x[FRAME_HEIGHT], right_z[FRAME_HEIGHT];
  static int row_stamp[FRAME_HEIGHT], stamp;
  if (++stamp == 0) std::fill(row_stamp, row_stamp + FRAME_HEIGHT, 0), stamp = 1;
  int first = std::max(lowest, 0), last = std::min(highest, FRAME_HEIGHT - 1);
  for (int i = 0; i < n; i++) {
    int y = ey[i];
    if (y < first || y > last) continue;
    if (row_stamp[y] != stamp) {
      row_stamp[y] = stamp;
      left_x[y] = right_x[y] = ex[i];
      left_z[y] = right_z[y] = ez[i];
      continue;
    }
    if (ex[i] < left_x[y]) left_x[y] = ex[i], left_z[y] = ez[i];
    if (ex[i] > right_x[y]) right_x[y] = ex[i], right_z[y] = ez[i];
  }
  int keep = (int)(256.0f * g_blend_keep);
  for (int y = first; y <= last; y++) {
    if (row_stamp[y] != stamp) continue;
    int l = left_x[y], r = right_x[y], zl = left_z[y], zr = l == r ? left_z[y] : right_z[y];
    if (style & FACE_BOARD)
      texture_span_depth(l, y, zl, r, y, zr, g_logic_visibility);
    else if (style & FACE_TRANSLUCENT)
      frame_blend_span_depth(l, r, y, zl, zr, colour, keep);
    else
      frame_fill_span_depth(l, r, y, zl, zr, colour);
  }
}

// Cube-space z of the board face: in front of the cube, or behind it with bit 0x8 of g_view_flags.
static float board_plane_z() {
  return (g_view_flags & VF_BOARD_BEHIND) ? (float)g_box_depth : -(float)g_box_depth;
}

void texture_span_depth(int x1, int y, int z1, int x2, int y2, int z2, float v) {
  BoardTexture texture{g_grid_image,
                       g_image_side,
                       (float)(g_grid_side / 2),
                       g_view_matrix,
                       board_plane_z(),
                       FALLBACK_TEXEL,
                       (int)(256.0f * v),
                       g_colour_intensity,
                       v < 0.1f,
                       g_board_colour};
  frame_texture_span(x1, x2, y, z1, x1 == x2 ? z1 : z2, texture);
}

void draw_face(const float* c0, const float* c1, const float* c2, const float* c3, int colour, int style) {
  const float* corners[4] = {c0, c1, c2, c3};
  bool perspective = g_view3d && (g_display_flags & DF_PERSPECTIVE);
  float board_z = board_plane_z();
  int xs[4], ys[4], zs[4];
  for (int i = 0; i < 4; i++) {
    float v[3] = {corners[i][0], corners[i][1], corners[i][2]};
    if (style & FACE_BOARD) v[2] = board_z;
    float x, y, z;
    if (perspective)
      mat3_project_vec(g_view_matrix, &x, &y, &z, v);
    else
      mat3_apply_vec(g_view_matrix, &x, &y, &z, v);
    xs[i] = (int)x, ys[i] = (int)y, zs[i] = (int)z;
  }
  fill_quad_depth(FRAME_CENTRE_X, FRAME_CENTRE_Y, xs, ys, zs, colour, style);
}

void shade_from_angles(float p, float q) {
  const double K = 1.1283791670955126, half_pi = 1.5707963267948966;
  double d = (double)g_angle_b + p, e = (double)g_angle_a + q;
  double values[6] = {
      std::sin(e),                          // right
      std::cos(e + half_pi),                // left
      std::cos(d) * std::cos(e),            // near
      std::sin(d) * std::sin(e),            // far
      std::cos((d - K) * (d - K) + e * e),  // top
      std::cos((d + K) * (d + K) + e * e),  // bottom
  };
  for (int i = 0; i < 6; i++) g_face_shade[i] = (int)(255.0 * std::fabs(values[i]));
}
