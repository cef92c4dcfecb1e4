/*
 * Draws one complete picture of the cube or the flat grid into the frame. draw_cube_frame sets the
 * raster target, clears colour and depth, then draws board, candidates, filter houses, logic, the
 * 2D layer and the legend in that order. Boxes and digits are laid out in cube coordinates and
 * turned by the view before they reach the depth test. The routines share g_blend_keep, which
 * those here that change it put back, and g_drawn_marks, which limits a candidate to one selection
 * box per picture.
 */
#include "render/cube_scene.h"

#include <algorithm>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/set_bars.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/depth_drawing.h"
#include "render/flat_painter.h"
#include "render/legend.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"
#include "render/picking.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "solver/classifier.h"
#include "solver/grid_eval.h"

// Each row goes round the edge of its face, so neighbouring entries are neighbouring corners. A
// corner is the centre plus sign times half size, and the rows must stay in the order of the CF_
// indexes.
const float CUBE_FACES[6][4][3] = {
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},       // top (y = +1)
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},   // bottom (y = -1)
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},       // far (z = +1)
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},   // near (z = -1)
    {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}},   // left (x = -1)
    {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},       // right (x = +1)
};

// Filled with SCREEN_NONE at the start of the 3D candidate pass; only boxes drawn with BOX_RECORD
// on grid positions then write an entry.
i16 g_cand_screen_x[NCANDS];
i16 g_cand_screen_y[NCANDS];
u8 g_cell_digit_drawn[NCELLS];
u8 g_drawn_marks[NCANDS];
int g_box_colour = 0xC8C6B4;

// Display flags read here.
constexpr int DF_OPEN_VIEW = 0x2;          // open candidates shown (with 0x8000000 clear)
constexpr int DF_ELIM_ZONES = 0x8;
constexpr int DF_TRUE_VIEW = 0x20;         // true candidates shown (with 0x800000 clear)
constexpr int DF_SHADOWS = 0x200;
constexpr int DF_TOP_WALL = 0x400;
constexpr int DF_HIDE_ASSIGNED = 0x800000;
constexpr int DF_MARK_VIEW = 0x1000000;
constexpr int DF_USER_MARK_VIEW = 0x8000000;
// g_view_flags.
constexpr int VF_FLAT = 0x01;
constexpr int VF_FRAMED = 0x04;
constexpr int VF_NO_BOARD = 0x08;
// Options word at offset 2.
constexpr int OPT_PRINT_COLOURS = 0x0020;
constexpr int OPT_LEGEND = 0x8000;

constexpr int FACE_STYLE_BITS = 0x0D;      // box style bits that pass on to its faces
constexpr int LINES_SHADED = 0x4;          // g_lines_style: shaded faces

// Face order of the box painter, and the g_face_shade entry of each face of CUBE_FACES.
static const int BOX_FACE_ORDER[6] = {CF_NEAR, CF_FAR, CF_BOTTOM, CF_TOP, CF_LEFT, CF_RIGHT};
static const int FACE_SHADE_OF[6] = {SHADE_TOP, SHADE_BOTTOM, SHADE_FAR, SHADE_NEAR, SHADE_LEFT, SHADE_RIGHT};

static inline int half_side() { return g_grid_side / 2; }

// Centre of a cell with the cube's middle at 0. With a scale of 40, a side of 360 and a half cell
// of 20, column 0 lies at -160 and column 8 at 160.
float cand_x(int column) { return (float)(column * g_scale3d - half_side() + g_half_cell); }
// The sign is reversed against cand_x because y grows upwards while rows count downwards.
float cand_y(int row) { return (float)(half_side() - row * g_scale3d - g_half_cell); }
float cand_z(int digit) { return (float)(digit * g_scale3d - half_side() + g_half_cell); }

int flat_view() { return (g_view_flags & VF_FLAT) || !g_view3d; }

// Wider than flat_view's test of g_view3d: a 3D view with a small enough tilt counts as well. The
// limit is compared with the squared tilt.
int untilted() { return !g_view3d || g_tilt_sq < UNTILTED_TILT_SQ; }

// Puts digit index d on a 3 x 3 sub-grid around the cell centre: 4 stays, 0 moves left and up, 8
// right and down. With g_bar_overlap the sub-grid is skewed by 4, so digits of one sub-column no
// longer share an x, nor those of one sub-row a y.
void spread_in_cell(int d, float* x, float* y) {
  int step = g_cell_unit + 2;
  *x += (float)((d % 3 - 1) * step);
  *y -= (float)((d / 3 - 1) * step);
  if (g_bar_overlap) {
    *x += (float)(4 * (d / 3 - 1));
    *y += (float)(4 * (d % 3 - 1));
  }
}

int shade_colour(int colour, int s) {
  int out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int c = (colour >> shift) & 0xFF;
    // The channel is drawn towards 68 by s / 256: 200 with s = 128 gives 68 + 66 = 134, and s =
    // 256 leaves it as it is. Above 256 a bright channel can pass 255 and wrap in the mask below.
    int v = 68 + (((c - 68) * s) >> 8);
    out |= (v & 0xFF) << shift;
  }
  // With the two lowest bits set, a shaded colour cannot equal a board colour from
  // window_colours_of, which has them cleared.
  return out | 3;
}

// The six face colours of a box or bar: all the colour, or shaded in the 3D view.
void box_face_colours(int colour, int style, int* colours) {
  // All three conditions are needed; otherwise the six faces share the plain colour and a solid
  // box shows no edges of its own.
  bool shaded = (style & BOX_SHADED) && (g_lines_style & LINES_SHADED) && g_view3d;
  for (int f = 0; f < 6; f++) colours[f] = shaded ? shade_colour(colour, g_face_shade[FACE_SHADE_OF[f]]) : colour;
}

// One face of CUBE_FACES around a centre with half sizes, as draw_face corners.
static void face_corners(int f, const float* centre, const float* half, float corners[4][3]) {
  for (int i = 0; i < 4; i++)
    for (int k = 0; k < 3; k++) corners[i][k] = centre[k] + CUBE_FACES[f][i][k] * half[k];
}

static void draw_box_face(int f, const float* centre, const float* half, int colour, int style) {
  float c[4][3];
  face_corners(f, centre, half, c);
  draw_face(c[0], c[1], c[2], c[3], colour, style);
}

// The candidate's shadow: its far face flat on the plane z = side/2, in the box colour.
void draw_back_shadow(const float* lo, const float* hi) {
  // One unit in front of the board panels at side/2 + 1, so the board does not cover the shadow.
  float z = (float)half_side();
  float c[4][3] = {{lo[0], hi[1], z}, {hi[0], hi[1], z}, {hi[0], lo[1], z}, {lo[0], lo[1], z}};
  int style = BOX_OUTLINE | FACE_OUTLINE_OWN | ((g_view_flags & VF_NO_BOARD) ? FACE_TRANSLUCENT : 0);
  draw_face(c[0], c[1], c[2], c[3], g_box_colour, style);
}

static void depth_line_back(const float* centre) {
  float a[3], b[3];
  turn_point(centre[0], centre[1], centre[2], a);
  turn_point(centre[0], centre[1], (float)half_side(), b);
  draw_line_depth(frame_x_of(a[0]), frame_y_of(a[1]), (int)a[2], frame_x_of(b[0]), frame_y_of(b[1]), (int)b[2],
                  0x909090);
}

// Works out a centre, draws the six faces around it and then adds the shadow, the line to the back
// and the recorded screen position as the style asks. With BOX_GRID the arguments are row, column,
// digit, so a sets y and b sets x; without it they are plain x, y, z.
void draw_candidate_box(int a, int b, int c, int hx, int hy, int hz, int colour, int style) {
  int colours[6];
  box_face_colours(colour, style, colours);
  float centre[3];
  bool grid = style & BOX_GRID;
  bool on_grid = grid && a >= 0 && a <= 8 && b >= 0 && b <= 8 && c >= 0 && c <= 8;
  if (grid) {
    // Each coordinate is judged separately: 0..8 is a grid index, anything else a cube position.
    // That lets draw_board_frame combine a row and a column with a raw depth, but a raw position
    // of 0..8 cannot be given in this mode.
    centre[0] = (b >= 0 && b <= 8) ? cand_x(b) : (float)b;
    centre[1] = (a >= 0 && a <= 8) ? cand_y(a) : (float)a;
    centre[2] = (c >= 0 && c <= 8) ? cand_z(c) : (float)c;
  } else {
    centre[0] = (float)a, centre[1] = (float)b, centre[2] = (float)c;
  }
  if ((style & BOX_FLAT_SPREAD) && grid && c >= 0 && c <= 8 && untilted())
    spread_in_cell(c, &centre[0], &centre[1]);
  float half[3] = {(float)hx, (float)hy, (float)hz};
  int face_style = style & FACE_STYLE_BITS;
  for (int f : BOX_FACE_ORDER) {
    // A box flat along an axis has its two faces across that axis on the same corners; the
    // second of a solid pair cannot pass the depth test where the first was drawn, so it is
    // skipped (a translucent pair blends twice, an outline in another colour shows).
    int axis = f == CF_FAR ? 2 : f == CF_TOP ? 1 : f == CF_RIGHT ? 0 : -1;
    // Only far, top and right carry an axis, so this relies on BOX_FACE_ORDER drawing near, bottom
    // and left before them. In another order the face that is kept might not have been drawn yet.
    if (axis >= 0 && hx * (axis == 0) + hy * (axis == 1) + hz * (axis == 2) == 0 &&
        !(face_style & FACE_TRANSLUCENT)) {
      int pair = f == CF_FAR ? CF_NEAR : f == CF_TOP ? CF_BOTTOM : CF_LEFT;
      if (!(face_style & FACE_OUTLINE) || colours[pair] == colours[f]) continue;
    }
    draw_box_face(f, centre, half, colours[f], face_style);
  }
  if ((style & BOX_SHADOW) && g_view3d && (g_display_flags & DF_SHADOWS)) {
    // The z entries can stay 0 because draw_back_shadow reads only x and y.
    float lo[3] = {centre[0] - half[0], centre[1] - half[1], 0};
    float hi[3] = {centre[0] + half[0], centre[1] + half[1], 0};
    draw_back_shadow(lo, hi);
  }
  if ((style & BOX_DEPTH_LINE) && g_view3d) depth_line_back(centre);
  if ((style & BOX_RECORD) && on_grid) {
    float t[3];
    // The stored pair is the turned centre cut to whole numbers, without the frame_x_of and
    // frame_y_of step that the drawing uses.
    mat3_apply(g_view_matrix, centre[0], centre[1], centre[2], t);
    int can = can_index(a, b, c);
    g_cand_screen_x[can] = (i16)(int)t[0];
    g_cand_screen_y[can] = (i16)(int)t[1];
  }
}

// ---- Digits ----

constexpr int STENCIL_SIDE = 48;   // room for the widest and tallest glyph of the fonts

// Renders one glyph white on black into a private buffer (it never shows in a picture) and
// returns its drawn width.
static int render_stencil(int code, int font, u8* stencil) {
  // Glyphs go to the shared raster target, so the current one is saved here and put back after the
  // glyph; otherwise later drawing would land in the stencil.
  u8* pixels = g_target_pixels;
  int w = g_target_width, h = g_target_height;
  memset(stencil, 0, 3 * STENCIL_SIDE * STENCIL_SIDE);
  set_raster_target(stencil, STENCIL_SIDE, STENCIL_SIDE);
  int width = draw_glyph(code, 0, 0, 0xFFFFFF, 0x000000, font);
  set_raster_target(pixels, w, h);
  return width;
}

// Draws the digit as part of the cube: the glyph is rendered flat into a stencil, then each lit
// pixel becomes a cube point that is turned and plotted with depth. Of the style bits that choose
// a font, open or spread comes before DIGIT_HELV and that before DIGIT_LARGE; with none of them
// nothing is drawn.
void draw_candidate_digit(int row, int column, int digit, int size, int colour, int style) {
  if (row < 0 || row > 8 || column < 0 || column > 8 || digit < 0 || digit > 8) return;
  float x = cand_x(column), y = cand_y(row), z = cand_z(digit);
  int ink = (style & DIGIT_RED) ? 0xB00000 : (style & DIGIT_HELV) ? 0x000003 : 0x202020;
  int cell = cell_index(row, column);
  if (style & DIGIT_ONE_PER_CELL) {
    // The first digit to arrive claims the cell until draw_all_candidates clears the table, and it
    // is moved behind the centre of the last digit layer.
    if (g_cell_digit_drawn[cell]) return;
    g_cell_digit_drawn[cell] = 1;
    z = (float)(9 * g_scale3d - half_side());
  }
  int font, cols, rows;
  float dx, dy, dz = 0;   // cube point of stencil pixel (i, j): (x + dx + i, y + dy - j, z + dz)
  float saved_keep = g_blend_keep;
  if (style & (DIGIT_OPEN | DIGIT_SPREAD)) {
    if (style & DIGIT_OPEN) {
      g_blend_keep = 0.75f;
      // On its tile: the tiles of an untilted cube spread over the cell's sub-grid.
      if (untilted()) spread_in_cell(digit, &x, &y);
    } else {
      // The offsets are -2, 0 or 2 times size: digit index 0 goes 2 * size to the left and as far
      // up.
      x += (float)((2 * (digit % 3) - 2) * size);
      y -= (float)((2 * (digit / 3) - 2) * size);
    }
    font = FONT_PC8X16, cols = 8, rows = 14, dx = -4, dy = 7;
  } else if (style & DIGIT_HELV) {
    if (!g_view3d) return;
    g_blend_keep = 0.75f;
    font = FONT_HELV15, cols = 7, rows = 13, dx = -4, dy = (float)(7 - 2 * size), dz = (float)(size / 2 + 3);
  } else if (style & DIGIT_LARGE) {
    // The width differs between glyphs, so cols stays 0 until the stencil has been rendered and
    // the drawn width is known.
    font = g_digit_font, cols = 0, rows = font == FONT_HELV22B ? 22 : 29, dx = 0, dy = (float)(rows / 2 - 1);
  } else {
    return;
  }
  // Being static, the buffer is shared by all calls, so two of them must not overlap.
  static u8 stencil[3 * STENCIL_SIDE * STENCIL_SIDE];
  int width = render_stencil('1' + digit, font, stencil);
  // Centres the glyph on its drawn width: 13 gives dx = -6. The other styles keep their fixed
  // column counts.
  if (style & DIGIT_LARGE && !(style & (DIGIT_OPEN | DIGIT_SPREAD | DIGIT_HELV))) cols = width, dx = (float)(-(width / 2));
  // Keeps the pixel loop inside the stencil if a glyph reports a width above its side.
  cols = std::min(cols, STENCIL_SIDE), rows = std::min(rows, STENCIL_SIDE);
  for (int j = 0; j < rows; j++)
    for (int i = 0; i < cols; i++) {
      // One byte per pixel is enough to test, since the glyph is white on black.
      if (!stencil[3 * (j * STENCIL_SIDE + i)]) continue;
      float t[3];
      turn_point(x + dx + (float)i, y + dy - (float)j, z + dz, t);
      frame_plot_depth(frame_x_of(t[0]), frame_y_of(t[1]), (int)t[2], ink, 2);
    }
  g_blend_keep = saved_keep;
}

// ---- Candidates ----

static inline bool selection_box_due(int can) {
  // The box appears only in the off phase of the blink, and not again once g_drawn_marks shows it
  // was drawn in this picture.
  return g_can_sel[can] && !g_blink_on && !g_drawn_marks[can];
}

static void selection_box(int r, int c, int d, int colour, int style) {
  int s = g_cand_box_size + 5;
  draw_candidate_box(r, c, d, s, s, s, colour, style);
  g_drawn_marks[can_index(r, c, d)] = 1;
}

void draw_all_candidates() {
  // Leaving before the fills means that the recorded screen positions of the last 3D picture
  // remain.
  if (flat_view()) return;
  std::fill(g_cand_screen_x, g_cand_screen_x + NCANDS, SCREEN_NONE);
  std::fill(g_cand_screen_y, g_cand_screen_y + NCANDS, SCREEN_NONE);
  memset(g_cell_digit_drawn, 0, sizeof g_cell_digit_drawn);
  int D = g_display_flags;
  // One comparison covers two conditions: DF_OPEN_VIEW is set and DF_USER_MARK_VIEW is clear.
  // true_view is built the same way.
  bool open_view = (D & (DF_USER_MARK_VIEW | DF_OPEN_VIEW)) == DF_OPEN_VIEW;
  bool mark_view = D & DF_MARK_VIEW;
  bool true_view = (D & (DF_HIDE_ASSIGNED | DF_TRUE_VIEW)) == DF_TRUE_VIEW;
  bool solved = g_grid_status == SOLVE_SOLVED;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++)
      for (int d = 0; d < 9; d++) {
        // The colour table is indexed by digit 1..9, hence d + 1.
        int can = can_index(r, c, d), k = g_filter_colours[d + 1];
        u8 s = g_can_state[can];
        bool open = s & CAN_OPEN;
        if (open && open_view) {
          if (mark_view && g_mark_acc[can]) {
            draw_candidate_box(r, c, d, 7, 8, 2, k, 0x8D5);
            draw_candidate_digit(r, c, d, g_cand_box_size, k, 0xC000005);
          } else {
            if ((g_filter & 7) == 3) {
              // In filter mode 3 an extra cube goes around the tile; a half cell of 20 gives it a
              // half size of 8.
              int h = g_half_cell / 2 - 2;
              draw_candidate_box(r, c, d, h, h, h, k, 0x55);
            }
            draw_candidate_box(r, c, d, 7, 8, 2, k, 0x8D5);
            draw_candidate_digit(r, c, d, g_cand_box_size, k, 0x8000015);
          }
          if (selection_box_due(can)) selection_box(r, c, d, 0xFFFFFF, 0xDD);
        } else if (open && mark_view && g_mark_acc[can]) {
          draw_candidate_box(r, c, d, 7, 8, 2, k, 0x8D5);
          draw_candidate_digit(r, c, d, g_cand_box_size, k, 0xC000015);
          if (can == g_hover_can && g_selection_on && !g_blink_on && !g_drawn_marks[can])
            selection_box(r, c, d, 0x606060, 0xD5);
        } else if (s == CAN_TRUE && (true_view || solved)) {
          draw_candidate_digit(r, c, d, 14, k, (int)0x80000015);
          draw_candidate_box(r, c, d, 14, 14, 2, k, 0x55);
        }
      }
}

// Goes through the candidates with an elimination mark, setting their highlight codes and, when
// draw is set in the 3D view, drawing their boxes. With draw 0 or in the flat view only the tables
// are filled.
void draw_elimination_marks(int draw) {
  float saved_keep = g_blend_keep;
  bool flat = flat_view(), boxes = draw && !flat;
  float keep = flat ? 0.8f : 0.94f;
  for (int can = 0; can < NCANDS; can++) {
    int mark = g_result_mark[can];
    if (!(mark & 0x3) || (mark & 0x40)) continue;
    // Set again for each candidate because the box of an open one below changes it to 0.84.
    g_blend_keep = keep;
    int r = can_row(can), c = can_col(can), d = can_digit(can), cell = cell_index(r, c);
    if (g_display_flags & DF_ELIM_ZONES) {
      if (flat) {
        // The flat view gets a flag per cell here in place of the zone box.
        g_digit_marks[cell] = 1;
      } else if (boxes) {
        int h = g_half_cell - 3;
        draw_candidate_box(r, c, d, h, h, h, g_digit_grid[cell] ? 0xE0E0E0 : 0xE0E000, 0x855);
      }
    }
    bool open = g_can_state[can] & CAN_OPEN;
    int colour = 0xFF8003;
    // The logic would remove the known solution digit: a redraw is requested so that the mark
    // blinks, and in the off phase it turns grey with highlight 9.
    if (open && g_solution_known == 1 && g_solution[cell] == d + 1) {
      g_blink_redraw = 1;
      if (!g_blink_on) {
        colour = 0x808080;
        g_can_highlight[can] = 9;
      }
    }
    if (open) {
      if (boxes) {
        g_blend_keep = 0.84f;
        int h = g_cand_box_size + 1;
        draw_candidate_box(r, c, d, h, h, h, colour, 0x18DC);
      }
      // Fills only an empty entry, so the 9 set above and any highlight from earlier are kept.
      if (g_can_highlight[can] == 0) g_can_highlight[can] = 2;
    }
    if (boxes && selection_box_due(can)) selection_box(r, c, d, 0xFFFFFF, 0xDD);
  }
  g_blend_keep = saved_keep;
}

// ---- Board ----

// `rings` rings around (x0, y0)-(x1, y1), ring k grown by k on every side and moved by (dx, -dy):
// top and left in the light colours, bottom and right in the dark ones when raised, swapped when
// sunken. Dark starts at 0x808080 and light at 0xEEEEEE, each ring brighter by the steps.
static void bevel_rings(int x0, int y0, int x1, int y1, int rings, bool raised, int dx, int dy) {
  // Three rings run dark 80, A0, C0 and light EE, F6, FE per channel; two rings run 80, C0 and EE,
  // FE. A fourth ring would pass FF and carry into the next channel.
  int dark_step = rings == 3 ? 0x202020 : 0x404040, light_step = rings == 3 ? 0x080808 : 0x101010;
  for (int k = 0; k < rings; k++) {
    int dark = 0x808080 + k * dark_step, light = 0xEEEEEE + k * light_step;
    int top_left = raised ? light : dark, bottom_right = raised ? dark : light;
    int l = x0 - k + dx, t = y0 - k - dy, r = x1 + k + dx, b = y1 + k - dy;
    u8* p = g_target_pixels;
    int w = g_target_width, h = g_target_height;
    draw_line(p, l, t, r, t, w, h, top_left);
    draw_line(p, l, t, l, b, w, h, top_left);
    draw_line(p, l, b, r, b, w, h, bottom_right);
    draw_line(p, r, t, r, b, w, h, bottom_right);
  }
}

// A frame of rings around (x0, y0)-(x1, y1) as the board and the panels show it.
static void framed_rectangle(int x0, int y0, int x1, int y1, int rings) {
  if (g_logic_mode & LM_COVER_VIEW) {
    // A group of 5 is capped at 3, giving two copies shifted right and up by 4 and 8. The
    // unshifted frame comes last so that it lies on top of them.
    int n = std::min(g_cover_group, 3);
    if (g_cover_group > 1) rings--;
    for (int k = 1; k < n; k++) bevel_rings(x0, y0, x1, y1, rings, true, 4 * k, 4 * k);
    bevel_rings(x0, y0, x1, y1, rings, true, 0, 0);
    return;
  }
  bevel_rings(x0, y0, x1, y1, rings, g_library_mode != 0, 0, 0);
}

void draw_bevel_frame(int x, int y, int w, int h, int rings) {
  framed_rectangle(x - 1, y - 1, x + w + 1, y + h + 1, rings);
}

static void grid_line(float xa, float ya, float za, float xb, float yb, float zb, int colour) {
  float a[3], b[3];
  turn_point(xa, ya, za, a);
  turn_point(xb, yb, zb, b);
  draw_line_depth(frame_x_of(a[0]), frame_y_of(a[1]), (int)a[2], frame_x_of(b[0]), frame_y_of(b[1]), (int)b[2],
                  colour);
}

void draw_board_frame() {
  if (!(g_view_flags & VF_FRAMED) || (g_view_flags & VF_NO_BOARD)) return;
  int side = g_grid_side, hs = half_side(), half = g_half_cell, cell = g_scale3d;
  bool flat = flat_view();
  if (flat) {
    // Only the flat view gets this frame, and its grid lines below leave out the outer edge for
    // that reason.
    int x0 = FRAME_CENTRE_X - hs, y0 = FRAME_CENTRE_Y - hs;
    framed_rectangle(x0 - 2, y0 - 2, x0 + side + 1, y0 + side + 1, 3);
  }
  bool print = (g_options.main_flags & OPT_PRINT_COLOURS) || g_library_mode;
  // Held for the panels alone and switched back before the grid lines. An early exit between the
  // two calls would leave the other palette active.
  if (print) switch_palette(1);
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 9; j++) {
      // The corner boxes and the middle one get the board colour, the other four the shade.
      int colour = (i / 3) % 2 == (j / 3) % 2 ? g_board_colour : g_board_shade;
      // hs + 1 lies outside 0..8 and is therefore taken as a raw depth, while j and i are still
      // row and column; the half depth of 0 makes it a flat panel.
      draw_candidate_box(j, i, hs + 1, half, half, 0, colour, 0x440);
    }
  // The same trick with the first argument: hs + 1 becomes a raw y, and the panels run over
  // columns and digits.
  if (g_display_flags & DF_TOP_WALL)
    for (int i = 0; i < 9; i++)
      for (int j = 0; j < 9; j++)
        draw_candidate_box(hs + 1, i, j, half, 0, half, i / 3 == 1 ? g_board_shade : g_board_colour, 0x440);
  if (print) switch_palette(0);
  // The lines lie two units in front of the panels at hs + 1, so they pass the depth test over
  // them.
  float z = (float)(hs - 1), top = (float)hs;
  for (int b = 0; b <= 9; b++) {
    bool major = b % 3 == 0;
    int colour;
    if (flat) {
      if (b == 0 || b == 9) continue;
      colour = major ? g_thick_line_colour : g_thin_line_colour;
    } else {
      colour = major ? 0xA0A0A0 : 0xD0D0D0;
    }
    float L = (float)(b * cell - hs), e = (float)hs;
    grid_line(-e, L, z, e, L, z, colour);
    grid_line(L, -e, z, L, e, z, colour);
    if (g_display_flags & DF_TOP_WALL) {
      grid_line(-e, top, L, e, top, L, colour);
      grid_line(L, top, -e, L, top, e, colour);
    }
  }
}

void draw_cursor_marks(int x, int y, int kind) {
  int hs = half_side();
  // Kinds 1 and 2 draw nothing and only set the pointer position; kind 0 draws a cross with arms
  // of 8 pixels straight into the raster target, without depth.
  if (kind == 1) {
    g_pointer_x = (i16)(x + g_view_left - 2 * hs - g_panel_x + 685);
    g_pointer_y = (i16)(y + g_view_top - 2 * hs - g_panel_y + 535);
  } else if (kind == 2) {
    g_pointer_x = FRAME_CENTRE_X;
    g_pointer_y = FRAME_CENTRE_Y;
  } else if (kind == 0) {
    u8* p = g_target_pixels;
    int w = g_target_width, h = g_target_height;
    draw_line(p, x - 8, y, x + 8, y, w, h, 0x000000);
    draw_line(p, x, y - 8, x, y + 8, w, h, 0x000003);
  }
}

void draw_list_panel(int columns, int rows, int x, int y) {
  int cw = g_diag_cell_w, ch = g_diag_cell_h;
  // The margins are fixed and only the cells scale: 10 columns of width 12 make the panel 120 + 58
  // = 178 wide.
  int x0 = x - 4, y0 = y - 4, x1 = x0 + columns * cw + 58, y1 = y0 + rows * ch + 48;
  // With narrow cells the panel is blended over the picture row by row and the class colours of
  // the rows are left out.
  if (cw < 9) {
    for (int row = y0; row <= y1; row++) blend_pixel_depth(x0, row, 0, x1, row, 0, 0xAAAAAA, 0.8f);
  } else {
    fill_rect(x0, y0, x1, y1, 0xE0DDD4);
    if (g_display_flags & 0x100)
      for (int i = 0; i < std::min(rows, g_diag_rows); i++) {
        // The set id is range checked before it is used as an index. Marks 0 and 10..15 have no
        // pale colour and fall back to the panel colour.
        int set = g_diag_row_sets[i], mark = (set >= 0 && set < NSETS) ? g_class_sets[set] & 0xF : 0;
        int colour = (mark >= 1 && mark <= 9) ? g_pale_colours[mark] : 0xE0DDD4;
        fill_rect(x + 39, y + 32 + i * ch, x1 - 14, y + 32 + (i + 1) * ch - 1, colour);
      }
  }
  static const int light[2] = {0xEEEEEE, 0xFEFEFE}, dark[2] = {0x808080, 0xC0C0C0};
  for (int k = 0; k < 2; k++) {
    int l = x0 - k, t = y0 - k, r = x1 + k, b = y1 + k;
    draw_line_depth(l, t, 0, r, t, 0, light[k]);
    draw_line_depth(l, t, 0, l, b, 0, light[k]);
    draw_line_depth(l, b, 0, r, b, 0, dark[k]);
    draw_line_depth(r, t, 0, r, b, 0, dark[k]);
  }
}

// ---- The picture ----

// The count filter (the panel's "Truth" filter): every constraint set whose open count n has bit
// n in the chosen counts is drawn as a house; the smallest count is emphasised when several are
// chosen.
static void draw_count_filter() {
  // Reset before the early return, so the flag is 0 when the filter is off or no set matches.
  g_filter_drawn = 0;
  // Count n sits in bit n + 5 of g_filter: 0x183 is mode 3 with m = 0xC, that is counts 2 and 3,
  // and 2 is the one emphasised.
  int m = (g_filter >> 5) & 0x1FE;
  if ((g_filter & 7) != 3 || m == 0) return;
  int saved = g_display_flags;
  // Shadows are switched off for the houses only; the whole flag word is put back after the loop.
  g_display_flags &= ~0x200;
  // m is not 0 at this point, which __builtin_ctz requires.
  int smallest = __builtin_ctz(m);
  bool several = (m & (m - 1)) != 0;
  for (int set = 0; set < NCONSTRAINTS; set++) {
    int n = g_set_rec[set].nopen;
    if (n <= 0 || n > 8 || !((m >> n) & 1)) continue;
    draw_house_set(set, 3, 6, several && n == smallest);
    g_filter_drawn = 1;
  }
  g_display_flags = saved;
}

void draw_cube_frame(int mode) {
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
  // Cleared once per picture, ahead of the passes that draw selection boxes; without it a box
  // drawn in the last picture would be missing from this one.
  memset(g_drawn_marks, 0, sizeof g_drawn_marks);
  clear_frame_and_depth(g_frame, g_depth_buffer, g_board_colour);
  draw_board_frame();
  draw_all_candidates();
  draw_count_filter();
  draw_logic(g_cur_path, mode);
  // Target 1 is selected for the grid lines and the 2D grid only; target 0 has to be back before
  // the legend and the board face.
  select_draw_target(1);
  draw_grid_lines(1);
  paint_grid_2d();
  select_draw_target(0);
  if (g_options.main_flags & OPT_LEGEND) draw_legend();
  // Drawn after everything else; in the 3D view it is left out once g_logic_visibility reaches
  // 0.95.
  if (flat_view() || g_logic_visibility < 0.95f)
    draw_face(g_grid_face[0], g_grid_face[1], g_grid_face[2], g_grid_face[3], 0x876543, FACE_BOARD);
}
