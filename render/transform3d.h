// The 3D transform of the cube view: one 3 x 3 rotation (row by row, M[0][0], M[0][1], ...), an
// optional perspective step, and the mapping of a turned point to a frame pixel and a depth.
//
// Cube space: x to the right (column), y upward (row 0 at the top), z away from the viewer
// (digit 1 nearest), origin at the cube's centre, one cell = g_scale3d pixels. A turned point
// (x', y', z') falls on frame pixel (625 + trunc(x'), 475 - trunc(y')) with depth trunc(z');
// smaller depth is nearer. All of it is single-precision; conversions truncate toward zero.
#pragma once

constexpr int FRAME_CENTRE_X = 625;
constexpr int FRAME_CENTRE_Y = 475;
constexpr float PERSPECTIVE_K = 0.00025f;   // f = 1 / (1 + K z') scales x' and y'

typedef float Mat3[9];

extern Mat3 g_view_matrix;   // the rotation in use, rebuilt when the tilt angles change

// M = Rz(c) Ry(b) Rx(a); the view loop passes (g_angle_b, g_angle_a, g_angle_c). All angles 0
// give the identity (the flat view shows the cube face-on).
void mat3_from_euler(float* m, float a, float b, float c);
// out = M (x, y, z).
void mat3_apply(const float* m, float x, float y, float z, float* out);
// The same with the point as three floats, the result through three pointers.
void mat3_apply_vec(const float* m, float* ox, float* oy, float* oz, const float* v);
// out = transpose(M) (x, y, z): the inverse rotation.
void mat3_apply_transposed(const float* m, float x, float y, float z, float* out);
// out = M (x, y, z), then out x and y times f = 1 / (1 + PERSPECTIVE_K out z); out z is kept.
void mat3_project(const float* m, float x, float y, float z, float* out);
// The same with the point as three floats; returns f.
float mat3_project_vec(const float* m, float* ox, float* oy, float* oz, const float* v);

// A point or line end of the painters: turned with mat3_project while bit 0x10 of g_view_flags
// is set, else with mat3_apply.
void turn_point(float x, float y, float z, float* out);
// Frame pixel and depth of a turned point.
inline int frame_x_of(float x) { return FRAME_CENTRE_X + (int)x; }
inline int frame_y_of(float y) { return FRAME_CENTRE_Y - (int)y; }
