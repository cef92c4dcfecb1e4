/*
 * Builds bars, marker boxes and set markers out of axis-parallel boxes and hands their faces to
 * draw_face. draw_set_marker turns a set id into two end candidates or one box; draw_link_between
 * settles style, thickness and depth, picks the bend and draws up to three bars through
 * draw_link_3d. The bend depends on g_line_map, so runs must be recorded with mark_cells_on_line
 * before the links that should avoid them are drawn.
 */
#include "render/cube_links.h"

#include <algorithm>

#include "engine/candidate_model.h"
#include "engine/window_words.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"

// Entry d is 3 * (d / 3) + 2 - d % 3, a permutation of 0..8, so different digits of one grid row
// run on different map rows: digit index 5 in row 0 uses map row 3.
const int LINE_ROW_OFFSET[9] = {2, 1, 0, 5, 4, 3, 8, 7, 6};
// Every digit index gets its own column position within the cell.
const int LINE_COL_OFFSET[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
i8 g_line_map[LINE_MAP_SIDE][LINE_MAP_SIDE];
u8 g_set_drawn[NSETS];
// The starting value lies above the highest digit index, so until a mean is stored the bend test
// in draw_link_between fails for every digit.
float g_link_bend = 9.9f;

const int SET_PLANE_COLOURS[4] = {0xF090D0, 0x50E0A0, 0x80E0FF, 0xE0C050};

// Display flags read here.
constexpr int DF_THIN_LINKS = 0x80000;
constexpr int DF_OUTLINED_LINKS = 0x100000;
constexpr int DF_GREY_LINKS = 0x200000;

constexpr float LINK_BLEND_KEEP = 0.9f;   // g_blend_keep after any link

static inline int clamp_index(int v) { return std::clamp(v, 0, 8); }
static inline int clamp_position(int v) { return std::clamp(v, 0, LINE_MAP_SIDE - 1); }

void draw_link_3d(int r1, int c1, int d1, int r2, int c2, int d2, int t, int colour, int style) {
  int colours[6];
  box_face_colours(colour, style, colours);
  float a[3], b[3];
  if (style & BOX_GRID) {
    a[0] = cand_x(c1), a[1] = cand_y(r1), a[2] = cand_z(d1);
    b[0] = cand_x(c2), b[1] = cand_y(r2), b[2] = cand_z(d2);
  } else {
    a[0] = (float)r1, a[1] = (float)c1, a[2] = (float)d1;
    b[0] = (float)r2, b[1] = (float)c2, b[2] = (float)d2;
  }
  float lo[3], hi[3];
  for (int k = 0; k < 3; k++) {
    // Growing by t gives the bar its width of 2t and also carries it t past both ends, so two bars
    // that meet at a bend fill the corner.
    lo[k] = std::min(a[k], b[k]) - (float)t;
    hi[k] = std::max(a[k], b[k]) + (float)t;
  }
  static const int order[6] = {CF_LEFT, CF_RIGHT, CF_FAR, CF_NEAR, CF_BOTTOM, CF_TOP};
  int face_style = style & 0x0D;
  for (int f : order) {
    float c[4][3];
    for (int i = 0; i < 4; i++)
      for (int k = 0; k < 3; k++) c[i][k] = CUBE_FACES[f][i][k] > 0 ? hi[k] : lo[k];
    draw_face(c[0], c[1], c[2], c[3], colours[f], face_style);
  }
  if ((style & BOX_SHADOW) && g_view3d && (g_display_flags & 0x200)) draw_back_shadow(lo, hi);
}

int line_route_sum(int r1, int c1, int r2, int c2, int d, int route_b) {
  d = clamp_index(d);
  int R1 = clamp_position(9 * r1 + LINE_ROW_OFFSET[d]), C1 = clamp_position(9 * c1 + LINE_COL_OFFSET[d]);
  int R2 = clamp_position(9 * r2 + LINE_ROW_OFFSET[d]), C2 = clamp_position(9 * c2 + LINE_COL_OFFSET[d]);
  // The corner position belongs to both runs and is counted twice on either route, which keeps the
  // two sums comparable. Entries beside a run can be below 0, so a sum can be negative.
  int sum = 0;
  auto row_run = [&](int row, int from, int to) {
    for (int c = std::min(from, to); c <= std::max(from, to); c++) sum += g_line_map[row][c];
  };
  auto column_run = [&](int column, int from, int to) {
    for (int r = std::min(from, to); r <= std::max(from, to); r++) sum += g_line_map[r][column];
  };
  if (!route_b) {
    row_run(R1, C1, C2);
    column_run(C2, R1, R2);
  } else {
    column_run(C1, R1, R2);
    row_run(R2, C1, C2);
  }
  return sum;
}

void draw_link_between(int r1, int c1, int d1, int r2, int c2, int d2, int thickness, int colour,
                       int style, int kind) {
  r1 = clamp_index(r1), c1 = clamp_index(c1), d1 = clamp_index(d1);
  r2 = clamp_index(r2), c2 = clamp_index(c2), d2 = clamp_index(d2);
  bool flat = flat_view();
  int D = g_display_flags;
  // The three flags apply in this order. With both the outlined and the grey flag set, the
  // outlined step has already cleared BOX_TRANSLUCENT, so the grey step recolours the link
  // whatever style it came with.
  if (!flat && thickness <= g_set_box_size) {
    if ((D & DF_THIN_LINKS) && !(style & BOX_TRANSLUCENT)) thickness = 3;
    if (D & DF_OUTLINED_LINKS) {
      if (kind & (LINK_ROUTED | LINK_STUBS)) thickness--;
      style = (style & ~BOX_TRANSLUCENT) | BOX_OUTLINE_GREY;
    }
    if (D & DF_GREY_LINKS) {
      if (!(style & BOX_TRANSLUCENT)) colour = 0x505050;
      style = (style & ~BOX_OUTLINE_GREY) | BOX_TRANSLUCENT;
    }
  }
  int t = thickness - 1;
  float x1 = cand_x(c1), y1 = cand_y(r1), z1 = cand_z(d1);
  float x2 = cand_x(c2), y2 = cand_y(r2), z2 = cand_z(d2);
  int hs = g_grid_side / 2;
  if ((style & BOX_FLAT_SPREAD) && flat) {
    if (d1 == d2 || (kind & LINK_STUBS)) {
      spread_in_cell(d1, &x1, &y1);
      spread_in_cell(d2, &x2, &y2);
    } else {
      // Links between different digits stay at the cell centres and become wide strips: opaque
      // ones end at 19 - 4 = 15, translucent ones at 21 - 3 = 18, or 20 when routed.
      t = (style & BOX_TRANSLUCENT) ? 21 : 19;
      z1 = (float)(hs - 4);
      z2 = (float)(hs - 8);
    }
    if (!(style & BOX_TRANSLUCENT)) {
      style &= ~BOX_OUTLINE;
      // Opaque links replace the depths set above; routed ones get the lower z, nearer the viewer.
      z1 = (float)((kind & LINK_ROUTED) ? hs - 10 : hs - 5);
      z2 = z1 - 5;
      t -= 4;
    } else {
      t -= (kind & (LINK_ROUTED | LINK_STUBS)) ? 1 : 3;
    }
  }
  // The ends are cube positions by now. Left in, BOX_GRID would make the drawing routines convert
  // them a second time.
  int raw = style & ~(BOX_GRID | BOX_FLAT_SPREAD);
  if (style & LINK_MARKER_BOX) {
    if (!flat) g_blend_keep = 0.87f;
    int L = flat ? 18 : 25, E = flat ? 11 : 14;
    int hx = t, hy = t, hz = t;
    if (kind & LINK_MARKER_X) hx += L;
    if (kind & LINK_MARKER_Y) hy += L;
    if (kind & LINK_MARKER_Z) hz += L;
    if (!(kind & (LINK_MARKER_X | LINK_MARKER_Y | LINK_MARKER_Z)) && (kind & (LINK_ROUTED | LINK_STUBS)))
      hx += E, hy += E, hz -= 1;
    draw_candidate_box((int)x1, (int)y1, (int)z1, hx, hy, hz, colour, raw);
    g_blend_keep = LINK_BLEND_KEEP;
    return;
  }
  if (!flat && (kind & (LINK_ROUTED | LINK_STUBS))) {
    // The link is lifted off its layer, away from the mean digit: d2 = 6 with a mean of 3.5 gives
    // +1. Index 8 takes -1, and LINK_STUBS reverses the sign. The stubs lead back to the unshifted
    // ends.
    int s = (d2 != 8 && g_link_bend < (float)d2) ? 1 : -1;
    if (kind & LINK_STUBS) s = -s;
    s *= g_box_scale;
    z1 += (float)s, z2 += (float)s;
    draw_link_3d((int)x1, (int)y1, (int)z1, (int)x1, (int)y1, (int)(z1 - (float)s), t, colour, raw);
    if (!(style & LINK_NO_END_STUB))
      draw_link_3d((int)x2, (int)y2, (int)z2, (int)x2, (int)y2, (int)(z2 - (float)s), t, colour, raw);
  }
  if ((kind & LINK_ROUTED) && x1 != x2 && y1 != y2 &&
      line_route_sum(r1, c1, r2, c2, d1, 1) < line_route_sum(r1, c1, r2, c2, d1, 0)) {
    // The bars below go along x at the first end's y, then along y, which is route A. Exchanging
    // the ends makes the same code draw route B; a tie keeps route A.
    std::swap(x1, x2), std::swap(y1, y2), std::swap(z1, z2), std::swap(d1, d2);
  }
  if (x1 != x2) draw_link_3d((int)x1, (int)y1, (int)z1, (int)x2, (int)y1, (int)z1, t, colour, raw);
  if (y1 != y2) draw_link_3d((int)x2, (int)y1, (int)z1, (int)x2, (int)y2, (int)z1, t, colour, raw);
  if (d1 != d2) draw_link_3d((int)x2, (int)y2, (int)z1, (int)x2, (int)y2, (int)z2, t, colour, raw);
  g_blend_keep = LINK_BLEND_KEEP;
}

void draw_set_marker(int set, int flags) {
  if (set < 0 || set >= NSETS) return;
  bool flat = flat_view();
  g_blend_keep = flat ? 0.92f : 0.94f;
  // Recorded ahead of the next test, so a virtual set gets its flag although nothing is drawn for
  // it.
  g_set_rec[set].flags |= (flags & 0x10) ? 0x8 : 0x4;
  if (set >= NCONSTRAINTS) return;
  // Set 100 gives plane 1, a = 2, b = 1: column index 2, digit index 1.
  int plane = set / 81, a = (set % 81) / 9, b = set % 9, half = g_half_cell;
  int thickness, inset, style;
  if (flat) {
    if (g_set_drawn[set]) return;
    if (plane == 2) {
      g_set_drawn[set] = 1;
    } else {
      // In the flat view the nine digits of a house share one strip, so the first one drawn stands
      // for them all: set 100 marks 99..107.
      int first = 9 * (set / 9);
      for (int k = 0; k < 9; k++) g_set_drawn[first + k] = 1;
    }
    thickness = half, inset = 0, style = 0x11;
  } else {
    thickness = (flags & 0x10) ? half - 12 : half - 6, inset = 12, style = 0x15;
  }
  int colour = (flags & 0x20) ? 0x606060 : SET_PLANE_COLOURS[plane];
  if (flags & 0x40000000) {
    if (flat) {
      style |= 0x80, thickness = 0, colour = 0x808080;
    } else {
      style |= 0x88, colour = 0xFFFF03, thickness = 1;
      inset = half;
    }
  }
  // Tested last, so this colour wins over the plane colour and the other flags.
  if (flags & 0x20000000) colour = 0xDDDDD3;
  switch (plane) {
    case 0: draw_link_between(a, 0, b, a, 8, b, thickness, colour, style, 0); break;
    case 1: draw_link_between(0, a, b, 8, a, b, thickness, colour, style, 0); break;
    case 2: draw_link_between(a, b, 0, a, b, 8, thickness, colour, style, 0); break;
    default: {
      // The box is centred on its middle cell: box index 5 gives row 4, column 7.
      int h = 3 * half - inset;
      draw_candidate_box(3 * (a / 3) + 1, 3 * (a % 3) + 1, b, h, h, thickness, colour, style | BOX_GRID);
      break;
    }
  }
}

void mark_cells_on_line(int a1, int a2, int a3, int a4, int a5, int a6, int kind) {
  if (kind != 0x100 && kind != 0x200) return;
  int d3 = clamp_index(a3), d6 = clamp_index(a6);
  int line, start, end;
  if (kind == 0x100) {
    // The line takes its offset from a6 alone; a3 only shifts the start of the run.
    line = clamp_position(9 * a2 + LINE_ROW_OFFSET[d6]);
    start = clamp_position(9 * a1 + LINE_COL_OFFSET[d3]);
    end = clamp_position(9 * a4 + LINE_COL_OFFSET[d6]);
  } else {
    line = clamp_position(9 * a1 + LINE_COL_OFFSET[d6]);
    start = clamp_position(9 * a2 + LINE_ROW_OFFSET[d3]);
    end = clamp_position(9 * a5 + LINE_ROW_OFFSET[d6]);
  }
  auto entry = [&](int p) -> i8& { return kind == 0x100 ? g_line_map[line][p] : g_line_map[p][line]; };
  // A run given from its high end still lowers the entries outside it, never its own.
  int lo = std::min(start, end), hi = std::max(start, end);
  // With a1 = 0, a4 = 1 and both digit indexes 4, kind 0x100 sets positions 4..13 to 2 and lowers
  // 3 and 14.
  for (int p = lo; p <= hi; p++) entry(p) = 2;
  if (lo - 1 >= 0) entry(lo - 1)--;
  if (hi + 1 < LINE_MAP_SIDE) entry(hi + 1)--;
}
