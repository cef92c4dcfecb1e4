// Raster primitives: exact pixels of lines, rectangles and bevel boxes, and clipping on all four
// sides of the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "render/raster.h"
#include "render_support.h"

namespace {

constexpr int C = 0x123456;      // drawing colour
constexpr u8 GUARD = 0xAB;       // bytes around the target
constexpr int GUARD_BYTES = 64;

// A small target with guard bytes before and after it, filled with a background.
struct Canvas {
  int w, h;
  std::vector<u8> bytes;
  explicit Canvas(int width, int height) : w(width), h(height), bytes(width * height * 3 + 2 * GUARD_BYTES, GUARD) {
    std::fill(pixels(), pixels() + w * h * 3, 0);
    set_raster_target(pixels(), w, h);
  }
  u8* pixels() { return bytes.data() + GUARD_BYTES; }
  int at(int x, int y) { return pixel_of(pixels(), w, x, y); }
  bool guards_intact() const {
    for (int i = 0; i < GUARD_BYTES; i++)
      if (bytes[i] != GUARD || bytes[bytes.size() - 1 - i] != GUARD) return false;
    return true;
  }
  std::set<std::pair<int, int>> drawn() {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (at(x, y)) s.insert({x, y});
    return s;
  }
};

using Points = std::set<std::pair<int, int>>;

// The line as the incremental algorithm states it, without any clipping but the clamp of x at
// the last column.
Points reference_line(int x1, int y1, int x2, int y2, int width) {
  Points pts;
  if (x1 >= width) x1 = width - 1;
  if (x2 >= width) x2 = width - 1;
  if (y1 == y2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); x++) pts.insert({x, y1});
    return pts;
  }
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx >= dy) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    int step = y2 > y1 ? 1 : -1, d = 2 * dy - dx, y = y1;
    pts.insert({x1, y});
    for (int x = x1 + 1; x <= x2; x++) {
      if (d > 0) y += step, d += 2 * (dy - dx);
      else d += 2 * dy;
      pts.insert({x, y});
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    int step = x2 > x1 ? 1 : -1, d = 2 * dx - dy, x = x1;
    pts.insert({x, y1});
    for (int y = y1 + 1; y <= y2; y++) {
      if (d >= 0) x += step, d += 2 * (dx - dy);
      else d += 2 * dx;
      pts.insert({x, y});
    }
  }
  return pts;
}

Points inside(const Points& pts, int w, int h) {
  Points in;
  for (auto& p : pts)
    if (p.first >= 0 && p.first < w && p.second >= 0 && p.second < h) in.insert(p);
  return in;
}

}  // namespace

TEST(Raster, LinePixelsAndTies) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},   // x-major tie keeps the row
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},   // y-major tie steps the column
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},   // ends swapped
      {2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {3, 3, 3, 3, {{3, 3}}},
      {6, 1, 6, 4, {{6, 1}, {6, 2}, {6, 3}, {6, 4}}},
  };
  for (auto& c : cases) {
    Canvas canvas(24, 8);
    draw_line(canvas.pixels(), c.x1, c.y1, c.x2, c.y2, 24, 8, C);
    EXPECT_EQ(canvas.drawn(), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(Raster, LineEndingPastTheWidthEndsInTheLastColumn) {
  Canvas canvas(24, 8);
  draw_line(canvas.pixels(), 30, 3, 10, 3, 24, 8, C);
  Points expected;
  for (int x = 10; x <= 23; x++) expected.insert({x, 3});
  EXPECT_EQ(canvas.drawn(), expected);
  EXPECT_TRUE(canvas.guards_intact());
}

// Every pixel inside the target is the one the plain algorithm gives; nothing outside is
// written, whichever sides the line leaves by.
TEST(Raster, LinesMatchTheAlgorithmAndClipOnEverySide) {
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> xs(-40, 60), ys(-30, 45);
  for (int i = 0; i < 3000; i++) {
    Canvas canvas(21, 13);
    int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    draw_line(canvas.pixels(), x1, y1, x2, y2, 21, 13, C);
    ASSERT_EQ(canvas.drawn(), inside(reference_line(x1, y1, x2, y2, 21), 21, 13))
        << x1 << "," << y1 << " - " << x2 << "," << y2;
    ASSERT_TRUE(canvas.guards_intact());
  }
}

TEST(Raster, LineFromFarOutsideDrawsOnlyItsVisiblePart) {
  Canvas canvas(16, 16);
  draw_line(canvas.pixels(), -2000000000, 5, 10, 5, 16, 16, C);
  draw_line(canvas.pixels(), 3, -2000000000, 3, 2000000000, 16, 16, C);
  draw_line(canvas.pixels(), -1000000000, -1000000000, 15, 15, 16, 16, C);
  for (int x = 0; x <= 10; x++) EXPECT_EQ(canvas.at(x, 5), C);
  for (int y = 0; y < 16; y++) EXPECT_EQ(canvas.at(3, y), C);
  for (int k = 0; k < 16; k++) EXPECT_EQ(canvas.at(k, k), C);
  EXPECT_TRUE(canvas.guards_intact());
}

TEST(Raster, RectanglesAndTheirTopClamp) {
  {
    Canvas canvas(20, 10);
    fill_rect(5, -3, 9, 2, C);
    Points expected;
    for (int y = 0; y <= 2; y++)
      for (int x = 5; x <= 9; x++) expected.insert({x, y});
    EXPECT_EQ(canvas.drawn(), expected);
  }
  Canvas a(24, 24), b(24, 24);
  set_raster_target(a.pixels(), 24, 24);
  draw_rect(7, 21, 19, 9, C);
  set_raster_target(b.pixels(), 24, 24);
  draw_rect(7, 9, 19, 21, C);
  EXPECT_EQ(a.drawn(), b.drawn());
  Points outline;
  for (int x = 7; x <= 19; x++) outline.insert({x, 9}), outline.insert({x, 21});
  for (int y = 9; y <= 21; y++) outline.insert({7, y}), outline.insert({19, y});
  EXPECT_EQ(b.drawn(), outline);
}

TEST(Raster, BevelBoxes) {
  Canvas canvas(40, 40);
  draw_bevel_box3(7, 9, 19, 21, C);
  for (int x = 10; x <= 16; x++) {
    EXPECT_EQ(canvas.at(x, 8), 0x606063) << x;
    EXPECT_EQ(canvas.at(x, 20), 0xFFFFFF) << x;
  }
  EXPECT_EQ(canvas.at(9, 8), 0);
  EXPECT_EQ(canvas.at(17, 8), 0);
  for (int x = 7; x <= 18; x++) EXPECT_EQ(canvas.at(x, 12), C) << x;
  EXPECT_EQ(canvas.at(19, 12), 0xFFFFFF);
  EXPECT_EQ(canvas.at(6, 12), 0);
  EXPECT_EQ(canvas.at(9, 9), 0x505053);    // row 0: shadow at x1 + 2
  EXPECT_EQ(canvas.at(17, 9), 0xFFFFFF);   // light at x2 - 2

  Canvas box4(40, 40);
  draw_bevel_box4(7, 9, 19, 21, C);
  for (int x = 7; x <= 19; x++) EXPECT_EQ(box4.at(x, 13), C) << x;
  EXPECT_EQ(box4.at(6, 13), 0x505053);
  EXPECT_EQ(box4.at(20, 13), 0xFFFFFF);
  EXPECT_EQ(box4.at(10, 9), 0x505053);
  for (int x = 11; x <= 15; x++) EXPECT_EQ(box4.at(x, 9), C) << x;
  EXPECT_EQ(box4.at(16, 9), 0xFFFFFF);
  EXPECT_EQ(box4.at(16, 21), 0xFFFFFF);    // row 12 has two light pixels
  EXPECT_EQ(box4.at(17, 21), 0xFFFFFF);
  EXPECT_EQ(box4.at(9, 21), 0x505053);
  for (int x = 11; x <= 15; x++) EXPECT_EQ(box4.at(x, 22), 0xFFFFFF) << x;
  EXPECT_EQ(box4.at(11, 8), 0);            // nothing above box 4
}

// Each primitive drawn across each edge of a small target writes exactly the pixels that the
// same drawing gives inside a large target at the same offset, and nothing else.
TEST(Raster, EveryPrimitiveClipsOnAllFourSides) {
  const int W = 18, H = 14, OFF = 40, BIG = 100;
  using Draw = void (*)(int x, int y);
  // left / top: the primitive crops at that edge (box 3 moves its left edge to column 1, and
  // rectangles and boxes start at row 0 instead, which the tests above pin down).
  struct Primitive {
    const char* name;
    Draw draw;
    bool left, top;
  } primitives[] = {
      {"fill_rect", [](int x, int y) { fill_rect(x, y, x + 12, y + 9, C); }, true, false},
      {"draw_rect", [](int x, int y) { draw_rect(x, y, x + 12, y + 9, C); }, true, false},
      {"put_pixel", [](int x, int y) { put_pixel(x, y, C); }, true, true},
      {"box3", [](int x, int y) { draw_bevel_box3(x, y, x + 12, y + 12, C); }, false, false},
      {"box4", [](int x, int y) { draw_bevel_box4(x, y, x + 12, y + 12, C); }, true, false},
      {"line", [](int x, int y) { draw_line(g_target_pixels, x, y, x + 9, y + 13, g_target_width, g_target_height, C); },
       true, true},
  };
  // Across the left edge, the top, the bottom, and two edges at once; the right edge is checked
  // separately because there x is clamped, not cut.
  const int positions[][2] = {{-6, 3}, {2, -4}, {3, 9}, {-5, 8}, {-4, -5}, {4, 3}};
  for (auto& prim : primitives)
    for (auto& pos : positions) {
      int x = pos[0], y = pos[1];
      if ((x < 1 && !prim.left) || (y < 0 && !prim.top)) continue;
      Canvas big(BIG, BIG);
      prim.draw(x + OFF, y + OFF);
      Canvas small(W, H);
      prim.draw(x, y);
      for (int yy = 0; yy < H; yy++)
        for (int xx = 0; xx < W; xx++)
          ASSERT_EQ(small.at(xx, yy), big.at(xx + OFF, yy + OFF)) << prim.name << " at " << x << "," << y;
      ASSERT_TRUE(small.guards_intact()) << prim.name;
    }
  // Past the right and bottom edges nothing is written outside the target.
  for (auto& prim : primitives) {
    Canvas small(W, H);
    prim.draw(W - 4, H - 3);
    prim.draw(W + 5, H + 5);
    prim.draw(-50, -50);
    EXPECT_TRUE(small.guards_intact()) << prim.name;
  }
}

TEST(Raster, NoTargetDrawsNothing) {
  set_raster_target(nullptr, 10, 10);
  fill_rect(0, 0, 5, 5, C);
  put_pixel(1, 1, C);
  draw_bevel_box3(0, 0, 12, 12, C);
  Canvas canvas(4, 4);
  set_raster_target(canvas.pixels(), 0, 4);
  fill_rect(0, 0, 3, 3, C);
  draw_line(canvas.pixels(), 0, 0, 3, 3, 4, 0, C);
  EXPECT_TRUE(canvas.drawn().empty());
}
