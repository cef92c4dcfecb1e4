/*
 * Turns cube points into view space with a row-ordered rotation matrix, optionally followed by
 * perspective. The painters' entry is turn_point, which reads the shared matrix and view flags at
 * each call, so the matrix must be rebuilt before drawing whenever the angles change.
 */
#include "render/transform3d.h"

#include <cmath>

#include "render/pixel_buffers.h"

Mat3 g_view_matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};

constexpr int VF_PERSPECTIVE = 0x10;   // g_view_flags: points and lines in perspective

void mat3_from_euler(float* m, float a, float b, float c) {
  float ca = cosf(a), sa = sinf(a), cb = cosf(b), sb = sinf(b), cc = cosf(c), sc = sinf(c);
  m[0] = cc * cb;
  m[1] = sc * ca - sa * cc * sb;
  m[2] = ca * cc * sb + sa * sc;
  m[3] = -cb * sc;
  m[4] = sa * sb * sc + cc * ca;
  m[5] = cc * sa - ca * sb * sc;
  m[6] = -sb;
  m[7] = -sa * cb;
  m[8] = cb * ca;
}

void mat3_apply(const float* m, float x, float y, float z, float* out) {
  out[0] = m[0] * x + m[1] * y + m[2] * z;
  out[1] = m[3] * x + m[4] * y + m[5] * z;
  out[2] = m[6] * x + m[7] * y + m[8] * z;
}

void mat3_apply_vec(const float* m, float* ox, float* oy, float* oz, const float* v) {
  float out[3];
  mat3_apply(m, v[0], v[1], v[2], out);
  *ox = out[0], *oy = out[1], *oz = out[2];
}

// Swapping rows and columns inverts the matrix only because it is a pure rotation; it does not
// undo the perspective step.
void mat3_apply_transposed(const float* m, float x, float y, float z, float* out) {
  out[0] = m[0] * x + m[3] * y + m[6] * z;
  out[1] = m[1] * x + m[4] * y + m[7] * z;
  out[2] = m[2] * x + m[5] * y + m[8] * z;
}

void mat3_project(const float* m, float x, float y, float z, float* out) {
  mat3_apply(m, x, y, z, out);
  // A turned z of 1000 gives f = 0.8. The divisor reaches zero near z = -4000, so points must stay
  // above that.
  float f = 1.0f / (1.0f + PERSPECTIVE_K * out[2]);
  out[0] *= f;
  out[1] *= f;
}

float mat3_project_vec(const float* m, float* ox, float* oy, float* oz, const float* v) {
  float out[3];
  mat3_apply(m, v[0], v[1], v[2], out);
  // Depth is stored unscaled, so it stays comparable with mat3_apply results.
  float f = 1.0f / (1.0f + PERSPECTIVE_K * out[2]);
  *ox = out[0] * f, *oy = out[1] * f, *oz = out[2];
  return f;
}

void turn_point(float x, float y, float z, float* out) {
  if (g_view_flags & VF_PERSPECTIVE)
    mat3_project(g_view_matrix, x, y, z, out);
  else
    mat3_apply(g_view_matrix, x, y, z, out);
}
