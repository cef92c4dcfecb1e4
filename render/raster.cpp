#include "render/raster.h"

#include <algorithm>
#include <cmath>

#include "render/pixel_buffers.h"

u8* g_target_pixels = g_frame;
int g_target_width = FRAME_WIDTH;
int g_target_height = FRAME_HEIGHT;

constexpr int BEVEL_SHADOW = 0x505053;
constexpr int BEVEL_LIGHT = 0xFFFFFF;
constexpr int BEVEL_TOP_LINE = 0x606063;

void set_raster_target(u8* pixels, int width, int height) {
  g_target_pixels = pixels;
  g_target_width = width;
  g_target_height = height;
}

static inline void write_pixel(u8* pixels, int width, int x, int y, int colour) {
  u8* p = pixels + 3 * ((i64)y * width + x);
  p[0] = (u8)colour;
  p[1] = (u8)(colour >> 8);
  p[2] = (u8)(colour >> 16);
}

static inline bool usable(const u8* pixels, int width, int height) {
  return pixels && width > 0 && height > 0;
}

// Row y from column xa to xb (either order), clamped at the last column, clipped on the left.
static void span(u8* pixels, int width, int height, int xa, int xb, int y, int colour) {
  if (y < 0 || y >= height) return;
  i64 lo = std::min(xa, xb), hi = std::max(xa, xb);
  if (hi >= width) hi = width - 1;
  if (lo >= width) lo = width - 1;
  if (lo < 0) lo = 0;
  if (hi < lo) return;
  u8* p = pixels + 3 * ((i64)y * width + lo);
  u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
  for (i64 x = lo; x <= hi; x++, p += 3) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}

// Positions along the major axis are computed in closed form, so a line that starts far outside
// the buffer walks only its visible part: at step k of an x-major line the row has moved
// floor((2dy k + dx - 1) / 2dx) times (round half down, the tie keeps the row); at step k of a
// y-major line the column has moved floor((2dx k + dy) / 2dy) times (round half up).
void draw_line(u8* pixels, int x1, int y1, int x2, int y2, int width, int height, int colour) {
  if (!usable(pixels, width, height)) return;
  if (x1 >= width) x1 = width - 1;
  if (x2 >= width) x2 = width - 1;
  if (y1 == y2) {
    span(pixels, width, height, x1, x2, y1, colour);
    return;
  }
  i64 dx = (i64)x2 - x1, dy = (i64)y2 - y1;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  if (dx >= dy) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    i64 step = y2 > y1 ? 1 : -1;
    i64 k0 = std::max<i64>(0, -(i64)x1), k1 = std::min<i64>(dx, (i64)width - 1 - x1);
    if (k0 > k1) return;
    i64 s = (2 * dy * k0 + dx - 1) / (2 * dx);
    i64 d = 2 * dy * (k0 + 1) - dx - 2 * dx * s;
    for (i64 k = k0;; k++) {
      i64 y = y1 + step * s;
      if (y >= 0 && y < height) write_pixel(pixels, width, (int)(x1 + k), (int)y, colour);
      if (k == k1) break;
      if (d > 0) {
        s++;
        d += 2 * (dy - dx);
      } else {
        d += 2 * dy;
      }
    }
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    i64 step = x2 > x1 ? 1 : -1;
    i64 k0 = std::max<i64>(0, -(i64)y1), k1 = std::min<i64>(dy, (i64)height - 1 - y1);
    if (k0 > k1) return;
    i64 c = (2 * dx * k0 + dy) / (2 * dy);
    i64 d = 2 * dx * (k0 + 1) - dy - 2 * dy * c;
    for (i64 k = k0;; k++) {
      i64 x = x1 + step * c;
      if (x >= 0 && x < width) write_pixel(pixels, width, (int)x, (int)(y1 + k), colour);
      if (k == k1) break;
      if (d >= 0) {
        c++;
        d += 2 * (dx - dy);
      } else {
        d += 2 * dx;
      }
    }
  }
}

void put_pixel(int x, int y, int colour) {
  if (!usable(g_target_pixels, g_target_width, g_target_height)) return;
  if (x < 0 || y < 0 || x >= g_target_width || y >= g_target_height) return;
  write_pixel(g_target_pixels, g_target_width, x, y, colour);
}

static void target_line(int x1, int y1, int x2, int y2, int colour) {
  draw_line(g_target_pixels, x1, y1, x2, y2, g_target_width, g_target_height, colour);
}

static void target_span(int xa, int xb, int y, int colour) {
  if (!usable(g_target_pixels, g_target_width, g_target_height)) return;
  span(g_target_pixels, g_target_width, g_target_height, xa, xb, y, colour);
}

void fill_rect(int x1, int y1, int x2, int y2, int colour) {
  int top = std::max(std::min(y1, y2), 0);
  int bottom = std::min(std::max(y1, y2), g_target_height - 1);
  for (int y = top; y <= bottom; y++) target_span(x1, x2, y, colour);
}

void draw_rect(int x1, int y1, int x2, int y2, int colour) {
  int top = std::max(std::min(y1, y2), 0);
  int bottom = std::max(y1, y2);
  target_line(x1, top, x2, top, colour);
  target_line(x2, top, x2, bottom, colour);
  target_line(x2, bottom, x1, bottom, colour);
  target_line(x1, bottom, x1, top, colour);
}

// One bevel row: shadow pixel, fill, light pixel(s); an edge pixel outside the target is skipped
// like every other pixel. A shadow_x of NO_EDGE draws no shadow pixel.
constexpr int NO_EDGE = -0x40000000;

static void bevel_row(int y, int shadow_x, int fill_a, int fill_b, int light_x, int light_x2,
                      int colour) {
  if (shadow_x != NO_EDGE) put_pixel(shadow_x, y, BEVEL_SHADOW);
  target_span(fill_a, fill_b, y, colour);
  put_pixel(light_x, y, BEVEL_LIGHT);
  if (light_x2 != light_x) put_pixel(light_x2, y, BEVEL_LIGHT);
}

void draw_bevel_box3(int x1, int y1, int x2, int y2, int colour) {
  int t = std::max(std::min(y1, y2), 0);
  if (x1 < 1) x1 = 1;
  if (t > 0) target_span(x1 + 3, x2 - 3, t - 1, BEVEL_TOP_LINE);
  static const int inset[11] = {3, 2, 1, 0, 0, 0, 0, 0, 1, 2, 3};
  for (int r = 0; r < 11; r++) {
    int k = inset[r];
    if (k == 0)
      bevel_row(t + r, NO_EDGE, x1, x2 - 1, x2, x2, colour);
    else
      bevel_row(t + r, x1 + k - 1, x1 + k, x2 - k, x2 - k + 1, x2 - k + 1, colour);
  }
  target_span(x1 + 3, x2 - 3, t + 11, BEVEL_LIGHT);
}

void draw_bevel_box4(int x1, int y1, int x2, int y2, int colour) {
  int t = std::max(std::min(y1, y2), 0);
  struct Row {
    int shadow, fill_a, fill_b, light, light2;  // offsets: shadow and fill_a from x1, others from x2
  };
  static const Row rows[13] = {
      {3, 4, -4, -3, -3}, {1, 2, -2, -1, -1}, {0, 1, -1, 0, 0},     {0, 1, -1, 0, 0},
      {-1, 0, 0, 1, 1},   {-1, 0, 0, 1, 1},   {-1, 0, 0, 1, 1},     {-1, 0, 0, 1, 1},
      {-1, 0, 0, 1, 1},   {0, 1, -1, 0, 0},   {0, 1, -1, 0, 0},     {1, 2, -2, -1, -1},
      {2, 4, -4, -3, -2},
  };
  for (int r = 0; r < 13; r++) {
    const Row& w = rows[r];
    bevel_row(t + r, x1 + w.shadow, x1 + w.fill_a, x2 + w.fill_b, x2 + w.light, x2 + w.light2,
              colour);
  }
  target_span(x1 + 4, x2 - 4, t + 13, BEVEL_LIGHT);
}

// ---- Depth-tested pixels of the frame ----

// Depth along a row: z1 at x1, z2 at x2, in single precision as the painters compute it.
struct RowDepth {
  int x1, z1;
  float slope;
  int at(int x) const { return (int)((float)z1 + slope * (float)(x - x1)); }
};

static RowDepth row_depth(int x1, int x2, int z1, int z2) {
  RowDepth d{x1, z1, 0.0f};
  if (x2 != x1) d.slope = (float)(z2 - z1) / (float)(x2 - x1);
  return d;
}

void frame_fill_span_depth(int x1, int x2, int y, int z1, int z2, int colour) {
  if (x1 > x2 || (unsigned)y >= (unsigned)FRAME_HEIGHT) return;
  RowDepth d = row_depth(x1, x2, z1, z2);
  int lo = std::max(x1, 0), hi = std::min(x2, FRAME_WIDTH - 1);
  u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
  i32* depth = g_depth_buffer + y * FRAME_WIDTH;
  u8* row = g_frame + 3 * y * FRAME_WIDTH;
  for (int x = lo; x <= hi; x++) {
    int z = x1 == x2 ? z1 : d.at(x);
    if (depth[x] <= z) continue;
    depth[x] = z;
    u8* p = row + 3 * x;
    p[0] = b, p[1] = g, p[2] = r;
  }
}

void frame_blend_span_depth(int x1, int x2, int y, int z1, int z2, int colour, int keep) {
  if (x1 > x2 || (unsigned)y >= (unsigned)FRAME_HEIGHT) return;
  RowDepth d = row_depth(x1, x2, z1, z2);
  int lo = std::max(x1, 0), hi = std::min(x2, FRAME_WIDTH - 1);
  i32* depth = g_depth_buffer + y * FRAME_WIDTH;
  u8* row = g_frame + 3 * y * FRAME_WIDTH;
  // c + floor((o - c) keep / 256) = (c (256 - keep) + o keep) / 256, every term non-negative,
  // so red and blue share one multiplication 16 bits apart.
  keep = std::clamp(keep, 0, 256);
  const u32 k = (u32)keep, rest = 256u - k;
  const u32 c_rb = ((u32)colour & 0xFF00FFu) * rest, c_g = (((u32)colour >> 8) & 0xFFu) * rest;
  for (int x = lo; x <= hi; x++) {
    int z = x1 == x2 ? z1 : d.at(x);
    if (depth[x] <= z) continue;
    u8* p = row + 3 * x;
    u32 rb = ((u32)p[0] | ((u32)p[2] << 16)) * k + c_rb;
    u32 g = (u32)p[1] * k + c_g;
    p[0] = (u8)(rb >> 8), p[1] = (u8)(g >> 8), p[2] = (u8)(rb >> 24);
  }
}

void frame_texture_span(int x1, int x2, int y, int z1, int z2, const BoardTexture& tex) {
  if (x1 > x2 || (unsigned)y >= (unsigned)FRAME_HEIGHT) return;
  // Locals: the frame's bytes may alias anything, so nothing is re-read after a pixel write.
  const float* m = tex.rotation;
  const float m0 = m[0], m1 = m[1], m6 = m[6], m7 = m[7];
  const float fy = (float)(475 - y), row_x = m[3] * fy, row_y = m[4] * fy, half = tex.half;
  const float slope = x2 != x1 ? (float)(z2 - z1) / (float)(x2 - x1) : 0.0f;
  // The plane's turned depth along the row: plane_depth + plane_slope * (x - 625).
  const bool on_plane = std::fabs(m[8]) >= EDGE_ON_LIMIT;
  const float plane_depth = on_plane ? (tex.plane_z - m[5] * fy) / m[8] : 0.0f;
  const float plane_slope = on_plane ? -m[2] / m[8] : 0.0f;
  const int side = tex.side, fallback = tex.fallback, see = tex.see_through_keep, keep = tex.half_keep;
  const int board = tex.board;
  const bool weak = tex.weak;
  const u8* image = tex.image;
  i32* depth = g_depth_buffer + y * FRAME_WIDTH;
  u8* row = g_frame + 3 * y * FRAME_WIDTH;
  int lo = std::max(x1, 0), hi = std::min(x2, FRAME_WIDTH - 1);
  for (int x = lo; x <= hi; x++) {
    int z = x1 == x2 ? z1 : (int)((float)z1 + slope * (float)(x - x1));
    if (depth[x] <= z) continue;   // every material code needs a nearer point
    float fx = (float)(x - 625), fz = on_plane ? plane_depth + plane_slope * fx : (float)z;
    int u = (int)(m0 * fx + row_x + m6 * fz + half);
    int w = (int)(half - (m1 * fx + row_y + m7 * fz));
    int texel = fallback;
    if ((unsigned)u < (unsigned)side && (unsigned)w < (unsigned)side) {
      const u8* t = image + 3 * (w * side + u);
      texel = (t[2] << 16) | (t[1] << 8) | t[0];
    }
    u8* p = row + 3 * x;
    switch (texel & 3) {
      case 3:
        depth[x] = z;
        p[0] = (u8)texel, p[1] = (u8)(texel >> 8), p[2] = (u8)(texel >> 16);
        break;
      case 0:
        frame_blend_into(p, texel, see);
        break;
      case 1:
        if (weak) {
          int c = blend_colour(board, texel, keep);
          p[0] = (u8)c, p[1] = (u8)(c >> 8), p[2] = (u8)(c >> 16);
        } else {
          frame_blend_into(p, texel, keep);
        }
        break;
      default:
        break;
    }
  }
}
