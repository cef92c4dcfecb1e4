// The 3D transform and the depth-tested primitives: matrix values, projection, the frame
// mapping, depth tests of lines, spans and faces, outlines, texel codes and face shading.
#include <gtest/gtest.h>

#include <cmath>

#include "cube_support.h"
#include "render/depth_drawing.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "render_support.h"

namespace {

constexpr int BG = 0x102030;

class Depth : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_cube_state();
    clear_frame_and_depth(g_frame, g_depth_buffer, BG);
  }
  static int depth(int x, int y) { return g_depth_buffer[y * FRAME_WIDTH + x]; }
  static void set_depth(int x, int y, int z) { g_depth_buffer[y * FRAME_WIDTH + x] = z; }
};

}  // namespace

TEST(Transform, EulerMatrixValues) {
  Mat3 m;
  mat3_from_euler(m, 0, 0, 0);
  for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(m[i], i % 4 == 0 ? 1.0f : 0.0f) << i;
  mat3_from_euler(m, 0.3f, 0.5f, 0.7f);
  const float expected[9] = {0.671212f,  0.507082f, 0.540687f, -0.565354f, 0.821954f,
                             -0.069034f, -0.479426f, -0.259343f, 0.838387f};
  for (int i = 0; i < 9; i++) EXPECT_NEAR(m[i], expected[i], 2e-6) << i;
}

TEST(Transform, TransposedUndoesTheRotationAndProjectionScales) {
  Mat3 m;
  mat3_from_euler(m, -1.2f, 0.4f, 2.5f);
  float turned[3], back[3];
  mat3_apply(m, 120.5f, -33.0f, 250.0f, turned);
  mat3_apply_transposed(m, turned[0], turned[1], turned[2], back);
  EXPECT_NEAR(back[0], 120.5f, 1e-3);
  EXPECT_NEAR(back[1], -33.0f, 1e-3);
  EXPECT_NEAR(back[2], 250.0f, 1e-3);
  float vx, vy, vz, v[3] = {120.5f, -33.0f, 250.0f};
  mat3_apply_vec(m, &vx, &vy, &vz, v);
  EXPECT_EQ(vx, turned[0]);
  EXPECT_EQ(vz, turned[2]);

  Mat3 id;
  mat3_from_euler(id, 0, 0, 0);
  float out[3];
  mat3_project(id, 100, 0, 1000, out);
  EXPECT_FLOAT_EQ(out[0], 80.0f);
  EXPECT_FLOAT_EQ(out[2], 1000.0f);
  mat3_project(id, 37, -12, 0, out);
  EXPECT_FLOAT_EQ(out[0], 37.0f);
  EXPECT_FLOAT_EQ(out[1], -12.0f);
  float p[3] = {100, 40, -1000};
  EXPECT_FLOAT_EQ(mat3_project_vec(id, &vx, &vy, &vz, p), 1.0f / 0.75f);
  EXPECT_FLOAT_EQ(vy, 40.0f / 0.75f);
}

TEST(Transform, FrameMapping) {
  EXPECT_EQ(frame_x_of(0), 625);
  EXPECT_EQ(frame_y_of(0), 475);
  EXPECT_EQ(frame_y_of(10), 465);
  EXPECT_EQ(frame_x_of(-2.9f), 623);   // truncation toward zero
  EXPECT_EQ(frame_y_of(-2.9f), 477);
}

TEST_F(Depth, LinesDrawAtEqualDepthSolidFacesDoNot) {
  set_depth(100, 100, 50);
  draw_line_depth(100, 100, 50, 100, 100, 50, 0xAA0000);
  EXPECT_EQ(frame_pixel(100, 100), 0xAA0000);
  set_depth(100, 100, 49);
  draw_line_depth(100, 100, 50, 100, 100, 50, 0x00AA00);
  EXPECT_EQ(frame_pixel(100, 100), 0xAA0000);   // behind

  // A solid square face at depth 50 over entries of 50 (left half) and 51 (right half).
  for (int y = 200; y <= 210; y++)
    for (int x = 200; x <= 210; x++) set_depth(x, y, x < 205 ? 50 : 51);
  int xs[4] = {200 - 625, 210 - 625, 210 - 625, 200 - 625}, ys[4] = {475 - 200, 475 - 200, 475 - 210, 475 - 210};
  int zs[4] = {50, 50, 50, 50};
  fill_quad_depth(625, 475, xs, ys, zs, 0x0000CC, 0);
  EXPECT_EQ(count_colour(0x0000CC, 200, 200, 205, 211), 0);
  EXPECT_EQ(count_colour(0x0000CC, 205, 200, 211, 211), 6 * 11);
  EXPECT_EQ(depth(207, 205), 50);
}

TEST_F(Depth, LineEndsAndInterpolatedDepth) {
  draw_line_depth(10, 10, 0, 20, 14, 100, 0x00FF00);   // x-major
  EXPECT_EQ(frame_pixel(20, 14), 0x000000);
  EXPECT_EQ(frame_pixel(10, 10), 0x00FF00);
  EXPECT_EQ(depth(15, 12), 50);
  draw_line_depth(40, 10, 0, 42, 20, 0, 0x00FF00);     // y-major
  EXPECT_EQ(frame_pixel(42, 20), 0x00FF00);
  EXPECT_EQ(frame_pixel(40, 10), 0x00FF00);
  // Horizontal lines keep their colour at both ends; the depth runs from end to end.
  draw_line_depth(100, 50, 10, 110, 50, 30, 0xFF0000);
  EXPECT_EQ(frame_pixel(110, 50), 0xFF0000);
  EXPECT_EQ(depth(105, 50), 20);
  // Ties: an x-major line keeps its row on a zero decision value, a y-major one steps its column.
  draw_line_depth(300, 300, 0, 302, 301, 0, 0x123456);
  EXPECT_EQ(frame_pixel(301, 300), 0x123456);
  draw_line_depth(400, 300, 0, 401, 302, 0, 0x123456);
  EXPECT_EQ(frame_pixel(401, 301), 0x123456);
}

TEST_F(Depth, EverythingClipsAtTheFrameEdges) {
  // Lines and faces reaching far outside the frame touch only frame pixels (the sanitizer would
  // catch a write outside the buffers).
  draw_line_depth(-500, -300, 0, 1800, 1300, 0, 0xFF00FF);
  draw_line_depth(-5000, 470, 0, 5000, 470, 0, 0xFF00FF);
  EXPECT_EQ(frame_pixel(0, 470), 0xFF00FF);
  EXPECT_EQ(frame_pixel(1249, 470), 0xFF00FF);
  // A face over the top-left corner: only its part inside the frame is filled.
  clear_frame_and_depth(g_frame, g_depth_buffer, BG);
  int xs[4] = {-700, -500, -500, -700}, ys[4] = {600, 600, 300, 300}, zs[4] = {5, 5, 5, 5};
  fill_quad_depth(625, 475, xs, ys, zs, 0x00FFFF, 0);
  EXPECT_EQ(count_colour(0x00FFFF, 0, 0, 200, 200), 126 * 176);
  blend_pixel_depth(-100, 949, 0, 2000, 949, 0, 0, 0.0f);
  blend_pixel_depth(0, 950, 0, 20, 950, 0, 0, 0.0f);
  EXPECT_EQ(frame_pixel(1249, 949), 0x000000);
}

TEST_F(Depth, TranslucentSpansKeepTheOldPixelAndNeverTheDepth) {
  for (int x = 0; x < 30; x++) set_depth(x, 5, 100);
  blend_pixel_depth(0, 5, 10, 9, 5, 10, 0xFFFFFF, 0.0f);
  blend_pixel_depth(10, 5, 10, 19, 5, 10, 0xFFFFFF, 1.0f);
  blend_pixel_depth(20, 5, 10, 29, 5, 10, 0xFFFFFF, 0.5f);
  EXPECT_EQ(frame_pixel(3, 5), 0xFFFFFF);
  EXPECT_EQ(frame_pixel(13, 5), BG);
  // 0x10 + (0xFF - 0x10) / 2 ... each channel c + floor((o - c) * 128 / 256)
  EXPECT_EQ(frame_pixel(23, 5), 0x878F97);
  for (int x = 0; x < 30; x++) EXPECT_EQ(depth(x, 5), 100);
  // Strict test: an entry equal to the span's depth is not blended.
  set_depth(40, 5, 10);
  blend_pixel_depth(40, 5, 10, 40, 5, 10, 0xFFFFFF, 0.0f);
  EXPECT_EQ(frame_pixel(40, 5), BG);
}

TEST_F(Depth, OutlinedFaceKeepsItsOutlineAndOutlineColours) {
  int xs[4] = {-20, 20, 20, -20}, ys[4] = {20, 20, -20, -20}, zs[4] = {0, 0, 0, 0};
  fill_quad_depth(625, 475, xs, ys, zs, 0x00E0E0, 0x04);
  EXPECT_EQ(frame_pixel(605, 475), 0xA0A0A0);   // left edge
  EXPECT_EQ(frame_pixel(625, 455), 0xA0A0A0);   // top edge
  EXPECT_EQ(frame_pixel(625, 475), 0x00E0E0);   // inside
  struct Case {
    int colour, style, outline;
  } cases[] = {
      {0x804020, 0x04, 0x71381C},          // darkened by about 30/256 per channel
      {0x000004, 0x0C, 0x808080},          // grey for colours of 4 or less
      {0x000005, 0x0C, 0x000000},
      {0x336699, 0x1C, 0x336699},          // own colour wins over 0x08
  };
  for (const Case& c : cases) {
    clear_frame_and_depth(g_frame, g_depth_buffer, BG);
    fill_quad_depth(625, 475, xs, ys, zs, c.colour, c.style);
    EXPECT_EQ(frame_pixel(605, 475), c.outline) << std::hex << c.colour;
  }
}

TEST_F(Depth, ScanEdgeCapacityAndEnds) {
  int xs[50], ys[50], zs[50];
  EXPECT_EQ(scan_edge(xs, ys, zs, 0, 0, 0, 10, 0, 0, 0), 0);
  EXPECT_EQ(scan_edge(xs, ys, zs, 3, 4, 7, 3, 4, 7, 1), 1);
  EXPECT_EQ(scan_edge(xs, ys, zs, 0, 0, 0, 10, 3, 0, 50), 11);
  EXPECT_EQ(xs[10], 10);
  EXPECT_EQ(ys[10], 3);
  EXPECT_EQ(scan_edge(xs, ys, zs, 0, 0, 0, 10, 30, 0, 50), 31);
  EXPECT_EQ(scan_edge(xs, ys, zs, 0, 0, 0, 40, 0, 0, 20), 19);
}

TEST_F(Depth, BoardTexelsByMaterialCode) {
  // The grid picture's pixel (u, w) lies on frame pixel (373 + u, 223 + w) at unit 14, face-on.
  struct Case {
    int texel;
    int expected;
    bool depth_written;
  } cases[] = {
      {0x00FF02, BG, false},         // code 2: not drawn
      {0xFF0003, 0xFF0003, true},    // code 3: opaque
      {0x0000FC, 0, false},          // code 0: kept by the visibility (computed below)
      {0x00FF01, 0, false},          // code 1: kept by the colour intensity
  };
  g_logic_visibility = 0.5f;
  g_colour_intensity = 205;
  for (const Case& c : cases) {
    clear_frame_and_depth(g_frame, g_depth_buffer, BG);
    u8* t = g_grid_image + 3 * (10 * g_image_side + 20);
    t[0] = (u8)c.texel, t[1] = (u8)(c.texel >> 8), t[2] = (u8)(c.texel >> 16);
    texture_span_depth(393, 233, -255, 393, 233, -255, g_logic_visibility);
    int got = frame_pixel(393, 233), want = c.expected;
    if ((c.texel & 3) == 0) want = 0x081096;            // t + floor((o - t) * 128 / 256) per channel
    if ((c.texel & 3) == 1) want = 0x0C4C26;            // t + floor((o - t) * 205 / 256)
    EXPECT_EQ(got, want) << std::hex << c.texel;
    EXPECT_EQ(depth(393, 233) == -255, c.depth_written) << std::hex << c.texel;
  }
  // A point of the face outside the grid picture shows the fallback texel (see-through).
  clear_frame_and_depth(g_frame, g_depth_buffer, BG);
  texture_span_depth(100, 100, 0, 100, 100, 0, 0.0f);
  EXPECT_EQ(frame_pixel(100, 100), FALLBACK_TEXEL);
}

TEST_F(Depth, BoardFaceCoversTheGridArea) {
  for (int i = 0; i < g_image_side * g_image_side; i++) {
    g_grid_image[3 * i] = 0x03;   // opaque blue
    g_grid_image[3 * i + 1] = 0;
    g_grid_image[3 * i + 2] = 0;
  }
  draw_face(g_grid_face[0], g_grid_face[1], g_grid_face[2], g_grid_face[3], 0x876543, FACE_BOARD);
  Box b = drawn_box(BG);
  EXPECT_EQ(b.x0, 373);
  EXPECT_EQ(b.y0, 223);
  EXPECT_EQ(b.x1, 877);
  EXPECT_EQ(b.y1, 727);
  EXPECT_EQ(depth(625, 475), -g_box_depth);
}

TEST(Shading, ValuesFromTheAngles) {
  g_angle_a = g_angle_b = 0;
  shade_from_angles(0, 0);
  EXPECT_EQ(g_face_shade[SHADE_RIGHT], 0);
  EXPECT_EQ(g_face_shade[SHADE_LEFT], 0);
  EXPECT_EQ(g_face_shade[SHADE_NEAR], 255);
  EXPECT_EQ(g_face_shade[SHADE_FAR], 0);
  EXPECT_EQ(g_face_shade[SHADE_TOP], 74);
  EXPECT_EQ(g_face_shade[SHADE_BOTTOM], 74);
  // The light offsets add to the angles: the right face lights up with e.
  shade_from_angles(0.0f, (float)(M_PI / 2));
  EXPECT_NEAR(g_face_shade[SHADE_RIGHT], 255, 1);
  EXPECT_NEAR(g_face_shade[SHADE_LEFT], 255, 1);
  EXPECT_EQ(g_face_shade[SHADE_NEAR], 0);
}
