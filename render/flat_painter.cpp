/*
 * Draws a 9 by 9 digit grid, with its candidates, marks, selections and set outlines, into the
 * current drawing target. paint_grid_2d gathers what the whole picture shares into a PictureState,
 * then gives each cell to paint_placed or paint_candidates, which lay down fills and marks first
 * and let draw_cell put the glyphs on top. Positions derive from the grid origin and the cell
 * unit, so set_grid_origin has to come before painting. A few globals act as hidden arguments
 * between the helpers, namely g_any_cell_colour, g_framed_marks and g_outline_style. Set
 * highlights last for one picture, because paint_grid_2d clears them at its end.
 */
#include "render/flat_painter.h"

#include <algorithm>
#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/set_bars.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/colour_ramp.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "solver/aur.h"
#include "solver/backtracker.h"
#include "solver/classifier.h"
#include "solver/grid_eval.h"

int g_grid_origin_x, g_grid_origin_y;
int g_cand_font = FONT_HELV15;
const int g_filter_colours[10] = {0,        0xFFFF01, 0x80FF01, 0x00FFFD, 0x5555FD,
                                  0xFF8001, 0x00FF81, 0xD555D5, 0x0080FD, 0xFF2B29};
const int g_hatch_colours[10] = {0,        0xDCDC01, 0x6EDC01, 0x0000DCDD, 0x4A4ADD,
                                 0xDC6E01, 0x00DC6D, 0xB84AB9, 0x006EDD, 0xDC4A49};
// Rebuilt only in filter mode 1 and left stale in the other modes, so readers must also check
// filter1_active.
u8 g_cell_filter[NCELLS];
int g_any_cell_colour;
// Reset for each cell by paint_grid_2d. The cell painters set it to 1 once they have filled a mark
// area, so that a colour mark drawn afterwards does not cover that fill.
int g_framed_marks;
int g_outline_style;

// Options word at offset 2 of the options record.
constexpr int OPT_CHECK_SOLUTION = 0x0010;
constexpr int OPT_PRINT_COLOURS = 0x0020;
constexpr int OPT_SMALL_GRIDS = 0x0200;
// Display flags read here.
constexpr int DF_ELIM_ZONES = 0x8;
constexpr int DF_ASSIGNED_3D = 0x20;
constexpr int DF_CLASS_MARKS = 0x100;
constexpr int DF_LITE_ASSIGNED = 0x20000;
constexpr int DF_HIDE_ASSIGNED = 0x800000;
constexpr int DF_ALL_ELIMINATES = 0x1000000;
constexpr int DF_USER_MARK_VIEW = 0x8000000;
constexpr int DF_CELL_TILES = 0x40000000;
// Candidate colour codes besides plain colours.
constexpr int CODE_PLAIN = 3;
// Compared as a whole value and not used as a colour: draw_cell answers it with a white glyph on a
// 0x777777 box.
constexpr int CODE_IN_MASK = 0x7703;
constexpr int CODE_SOLUTION = 0xE06063;
// The two frame flags lie above the 24 colour bits, so they can be added to a colour and removed
// again with COLOUR_MASK.
constexpr int CODE_FRAME_DARK = 0x20000000;
constexpr int CODE_FRAME_WHITE = 0x10000000;
constexpr int COLOUR_MASK = 0xFFFFFF;

constexpr int BEVEL_LIGHT = 0xFFFFFF;
constexpr int BEVEL_DARK = 0x808083;

static inline int unit() { return g_cell_unit; }
// A cell is four units wide: with unit 12, column 2 starts 96 pixels right of the origin.
static inline int corner_x(int column) { return g_grid_origin_x + 4 * unit() * column; }
static inline int corner_y(int row) { return g_grid_origin_y + 4 * unit() * row; }
static inline bool on_grid(int column, int row) {
  return column >= 0 && column < 9 && row >= 0 && row < 9;
}
// Boxes alternate like a chessboard: the four corner boxes and the centre box get shade a, the
// other four shade b.
static inline int box_shade(int column, int row) {
  return ((column / 3) % 2 == (row / 3) % 2) ? g_box_shade_a : g_box_shade_b;
}
static inline int options_word() { return g_options.main_flags; }
// Codes from HIGHLIGHT_CODES upward count as no highlight, which keeps them from indexing past the
// end of HIGHLIGHT_COLOURS.
static inline int highlight_code(int can) {
  int h = g_can_highlight[can];
  return h < HIGHLIGHT_CODES ? h : 0;
}
// The colour of a cell colour mark: marks 1-9 by digit, a byte above 9 by its low four bits.
static inline bool digit_in(int mask, int d) { return (mask >> (d - 1)) & 1; }

void set_grid_origin(int x, int y) {
  g_grid_origin_x = x;
  g_grid_origin_y = y;
}

void outline_view(int colour) { draw_rect(0, 0, g_grid_side, g_grid_side, colour); }

// Bits 0x3 win over bits 0xC, so value 5 gives 0xFF8883. The added flag equals CODE_FRAME_WHITE,
// which makes draw_cell use the white double frame.
int highlight_colour(int value) {
  int c = (value & 3) ? 0xFF8883 : (value & 0xC) ? 0x88CCFF : 0xAAAAAF;
  return c | 0x10000000;
}

void candidate_anchor(int column, int row, int position, int* x, int* y) {
  int u = unit();
  int cs = 1, rs = 1;
  // Position 0 keeps column and row 1 and so shares the centre anchor. With unit 12, position 5
  // lands at corner + (21, 17) and position 9 at corner + (35, 31).
  if (position != 0) cs = (position - 1) % 3, rs = (position - 1) / 3;
  int ax = corner_x(column) + 1 + (u == 14 ? 1 : 0) + cs * (u + 2) + u / 2;
  int ay = corner_y(row) - 3 + rs * (u + 2) + u / 2;
  // The shift skews the 3 by 3 block: x moves with the sub-row and y against the sub-column.
  // Position 1 moves by (-4, +4), position 3 by (-4, -4), and position 5 stays where it is.
  if (position != 0 && g_bar_overlap) {
    ax += (rs - 1) * 4;
    ay -= (cs - 1) * 4;
  }
  *x = ax;
  *y = ay;
}

void draw_bevel(int x0, int y0, int x1, int y1, int raised) {
  int lit = raised ? BEVEL_LIGHT : BEVEL_DARK, dark = raised ? BEVEL_DARK : BEVEL_LIGHT;
  u8* p = g_target_pixels;
  int w = g_target_width, h = g_target_height;
  draw_line(p, x0, y0, x1, y0, w, h, lit);
  draw_line(p, x1, y0, x1, y1, w, h, dark);
  draw_line(p, x1, y1, x0, y1, w, h, dark);
  draw_line(p, x0, y1, x0, y0, w, h, lit);
}

// The mark area of a cell: inset 3 while no cell has a colour mark, else inset k (6 for unit 11,
// 7 otherwise) so that a colour ring stays visible around it.
static void fill_mark_area(int column, int row, int colour) {
  int x = corner_x(column), y = corner_y(row), s = 4 * unit();
  if (!g_any_cell_colour) {
    fill_rect(x + 3, y + 3, x + s - 3, y + s - 3, colour);
  } else {
    int k = unit() == 11 ? 6 : 7;
    fill_rect(x + k, y + k, x + s - 2 - k, y + s - 2 - k, colour);
  }
}

static void fill_interior(int column, int row, int colour) {
  int x = corner_x(column), y = corner_y(row), s = 4 * unit();
  fill_rect(x + 1, y + 1, x + s - 1, y + s - 1, colour);
}

// Tint of a selected cell, with its raised bevel; returns the new paper.
static int tint_selected_cell(int column, int row, int paper) {
  int x = corner_x(column), y = corner_y(row), s = 4 * unit();
  // The fill takes the whole interior and hides what was painted inside the cell before, so glyphs
  // have to follow it.
  paper = (blend_colour(paper, 0x0000FF, 180) & ~3) | 1;
  fill_interior(column, row, paper);
  draw_bevel(x + 2, y + 2, x + s - 3, y + s - 3, 1);
  return paper;
}

void draw_grid_lines(int with_fill) {
  // Palette 1 stays in force until the matching switch at the end; a return added in between would
  // leave it on. paint_grid_2d follows the same pattern.
  bool print = (options_word() & OPT_PRINT_COLOURS) || g_library_mode;
  if (print) switch_palette(1);
  int u = unit(), side = 36 * u, ox = g_grid_origin_x, oy = g_grid_origin_y;
  if (with_fill)
    for (int r = 0; r < 9; r++)
      for (int c = 0; c < 9; c++) fill_interior(c, r, box_shade(c, r));
  u8* p = g_target_pixels;
  int w = g_target_width, h = g_target_height;
  for (int k = 1; k <= 8; k++) {
    int colour = (k == 3 || k == 6) ? g_thick_line_colour : g_thin_line_colour;
    draw_line(p, ox + 4 * u * k, oy, ox + 4 * u * k, oy + side, w, h, colour);
    draw_line(p, ox, oy + 4 * u * k, ox + side, oy + 4 * u * k, w, h, colour);
  }
  // Entry mode gets a black border even without fills; otherwise the border is drawn only together
  // with the fills.
  if (g_entry_mode)
    draw_rect(ox, oy, ox + side, oy + side, 0x000000);
  else if (with_fill)
    draw_rect(ox, oy, ox + side, oy + side, g_board_colour);
  if (print) switch_palette(0);
}

void draw_candidate_mark(int column, int row, int colour, int bevel) {
  if (!on_grid(column, row)) return;
  int x = corner_x(column), y = corner_y(row), s = 4 * unit();
  // k matches the inset that fill_mark_area uses once a cell has a colour mark. With unit 12 the
  // ring is six nested rectangles at insets 2 to 7, leaving the middle of the cell as it was.
  int f = (colour & ~3) | 1, k = unit() == 11 ? 6 : 7;
  bool ring = g_framed_marks == 1;
  if (ring)
    for (int i = 1; i < k; i++) draw_rect(x + 1 + i, y + 1 + i, x + s - 1 - i, y + s - 1 - i, f);
  else
    fill_rect(x + 2, y + 2, x + s - 2, y + s - 2, f);
  if (bevel == 0) return;
  draw_bevel(x, y, x + s - 1, y + s - 1, bevel > 0);
  // The inner edge is bevelled the opposite way to the outer one, so the ring looks like a band
  // standing out of the cell or pressed into it.
  if (ring) draw_bevel(x + k, y + k, x + s - k - 1, y + s - k - 1, bevel < 0);
}

// The square of a hatch or virtual-set mark at a candidate's anchor, kept inside the grid.
static void mark_square(int column, int row, int digit, int* x0, int* y0, int* x1, int* y1) {
  // The square is one unit wide. The anchor is corrected separately for units 11, 12 and 14, and
  // any other unit uses it unchanged.
  int u = unit(), x, y;
  candidate_anchor(column, row, digit, &x, &y);
  if (u == 11) x -= 2, y += 1;
  else if (u == 12) x -= 3, y += 1;
  else if (u == 14) x -= 4;
  int lox = g_grid_origin_x, hix = lox + g_grid_side, loy = g_grid_origin_y, hiy = loy + g_grid_side;
  *x0 = std::clamp(x, lox, hix);
  *y0 = std::clamp(y, loy, hiy);
  *x1 = std::clamp(x + u, lox, hix);
  *y1 = std::clamp(y + u, loy, hiy);
}

void draw_hatch_square(int column, int row, int digit, int colour) {
  if (!on_grid(column, row) || digit < 1 || digit > 9) return;
  int x0, y0, x1, y1;
  mark_square(column, row, digit, &x0, &y0, &x1, &y1);
  fill_rect(x0, y0, x1, y1, colour);
  draw_rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 0xFFFFFF);
}

void draw_vset_box(int column, int row, int digit) {
  if (!on_grid(column, row) || digit < 1 || digit > 9) return;
  int x0, y0, x1, y1;
  mark_square(column, row, digit, &x0, &y0, &x1, &y1);
  draw_rect(x0, y0, x1, y1, 0x777777);
  // A second rectangle one pixel further out doubles the line thickness at this size.
  if (unit() == 14) draw_rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 0x777777);
}

// Where the small letters of a candidate go (assumption letters and the user's "X").
static void letter_origin(int column, int row, int digit, bool adjusted, int* lx, int* ly) {
  int u = unit(), x, y;
  candidate_anchor(column, row, digit, &x, &y);
  // Halves d rounding down, where plain division would round -1 to 0: unit 11 gives -1, unit 12
  // gives 0 and unit 14 gives 1.
  int d = u - 12, j = d >= 0 ? d / 2 : -((-d + 1) / 2);
  *lx = x + j;
  *ly = y + j + 9;
  // With these corrections the adjusted origin is anchor + (1, 10) for units 11, 12 and 14 alike.
  if (adjusted && u == 12) *lx += 1, *ly = y + j + 10;
  if (adjusted && u == 11) *lx += 2, *ly = y + j + 11;
}

void draw_user_mark(int column, int row, int digit, int state) {
  if (!on_grid(column, row) || digit < 1 || digit > 9) return;
  int x, y;
  letter_origin(column, row, digit, (state & CAN_MARK) != 0, &x, &y);
  if (state & CAN_MARK) {
    y -= 2;
    // The letter is drawn twice, one pixel apart, to make its strokes thicker.
    draw_text(x - 8, y - 9, "X", 0x0000A3, NO_PAPER, FONT_PC6X8);
    draw_text(x - 9, y - 9, "X", 0x0000A3, NO_PAPER, FONT_PC6X8);
    x -= 4;
  }
  // The small bar for CAN_AUR is left out while all three conditions hold. If CAN_MARK is set too,
  // the bar is placed from the origin already moved for the X.
  bool aurs_shown = g_naurs && (g_logic_mode & LM_AURS) && (g_show_flags & 0x04);
  if ((state & CAN_AUR) && !aurs_shown) fill_rect(x + 8, y - 10, x + 10, y - 6, 0xFF0003);
}

static void draw_assumption_letter(int column, int row, int digit, bool assumed_true, int state) {
  int x, y;
  letter_origin(column, row, digit, true, &x, &y);
  const char* letter = assumed_true ? "1" : "O";
  // Four copies run along a diagonal. The two white ones lie at the ends and are drawn first, so
  // the two inked ones between them keep a light edge on both sides.
  draw_text(x - 11, y - 13, letter, 0xFFFFFF, NO_PAPER, FONT_PC6X8);
  draw_text(x - 8, y - 10, letter, 0xFFFFFF, NO_PAPER, FONT_PC6X8);
  // paint_candidates draws this letter in place of draw_user_mark, so a user mark on an assumed
  // candidate shows only through the ink.
  int ink = (state & CAN_MARK) ? 3 : 0xF00063;
  draw_text(x - 10, y - 12, letter, ink, NO_PAPER, FONT_PC6X8);
  draw_text(x - 9, y - 11, letter, ink, NO_PAPER, FONT_PC6X8);
}

// A glyph on a small box, bevelled for the two larger grids.
static void glyph_on_box(int glyph, int x, int y, int ink, int box) {
  if (unit() > 12)
    draw_glyph_on_box4(glyph, x, y, ink, box, NO_PAPER, g_cand_font);
  else
    draw_glyph_boxed(glyph, x, y, ink, box, NO_PAPER, g_cand_font);
}

// The style is picked by the first test that matches: placed digit, entry mode, hidden glyph,
// colour ramp, then the special codes, and last a coloured box. Moving a test changes which style
// wins.
void draw_cell(int digit, int column, int row, int position, int code, int paper) {
  if (!on_grid(column, row) || digit < 0 || digit > 9) return;
  int p = position < 10 ? position : 0;
  if (p < 0) return;
  int glyph = '0' + digit, x, y;
  candidate_anchor(column, row, p, &x, &y);
  if (p == 0) {
    // Applies to placed digits only; candidates keep their anchor under this option.
    if (options_word() & OPT_SMALL_GRIDS) x += 1, y += 5;
    if (paper == -1)
      draw_glyph_shadowed(glyph, x - 4, y - 7, code, 0, NO_PAPER, g_digit_font);
    else
      draw_glyph(glyph, x - 3, y - 7, code, NO_PAPER, g_digit_font);
    return;
  }
  // This branch must stay ahead of the code == paper return below. Here a glyph in the paper
  // colour is really drawn, which wipes out the same glyph painted earlier in the same font and
  // place.
  if (g_entry_saved == 0) {
    int erase = ((g_board_colour >> 1) + g_board_shade) >> 1;
    int colour = (code == paper || code == erase) ? paper : code;
    draw_glyph(glyph, x, y, colour, NO_PAPER, FONT_COUR20B);
    return;
  }
  // A code equal to the paper means nothing to show; paint_candidates uses this to leave out
  // closed candidates.
  if (code == paper) return;
  int can = row * 81 + column * 9 + p - 1;
  if (g_chaos_cmd == 1) {
    // A level of zero or less falls through to the normal styles, and levels above 126 share the
    // last ramp entry used, so 200 is drawn like 126.
    int level = (int)(g_can_colour[can] * g_slider_scale);
    if (level > 0) {
      glyph_on_box(glyph, x, y, 0xFFFFFF, g_colour_ramp[std::min(level, 126)] | 3);
      return;
    }
  }
  if (code == CODE_PLAIN) {
    int ink = 0x505053;
    if (g_display_flags & DF_USER_MARK_VIEW) {
      int s = g_can_state[can];
      // CAN_EDIT2 is tested first and decides the ink when both edit bits are set.
      ink = (s & CAN_EDIT2) ? 0x0000F3 : (s & CAN_EDIT1) ? 0xF30003 : 0xFFFFFF;
    }
    draw_glyph(glyph, x, y, ink, NO_PAPER, g_cand_font);
    return;
  }
  if (code == CODE_IN_MASK) {
    glyph_on_box(glyph, x, y, 0xFFFFFF, 0x777777);
    return;
  }
  int r = (code >> 16) & 0xFF, g = (code >> 8) & 0xFF, b = code & 0xFF;
  // Green counts in full, red and blue by their low six bits. 0xFF8883 gives 63 + 136 + 3 = 202
  // and white text; 0x88CCFF gives 8 + 204 + 63 = 275 and the dark ink 3.
  int text = ((r & 0x3F) + g + (b & 0x3F) <= 204) ? 0xFFFFFF : 3;
  int box = code & COLOUR_MASK;
  if (code == CODE_SOLUTION)
    draw_glyph_shadowed(glyph, x, y, CODE_SOLUTION, 3, NO_PAPER, g_cand_font);
  else if (code & CODE_FRAME_DARK)
    draw_glyph_double_frame(glyph, x, y, text, box, NO_PAPER, g_cand_font);
  else if (code & CODE_FRAME_WHITE)
    draw_glyph_double_frame_white(glyph, x, y, text, box, NO_PAPER, g_cand_font);
  else
    glyph_on_box(glyph, x, y, text, box);
}

void draw_outline_box(int row0, int row1, int column0, int column1) {
  if (g_display_flags & DF_CELL_TILES) return;
  int s = 4 * unit();
  int x = g_grid_origin_x + s * column0, y = g_grid_origin_y + s * row0;
  int w = s * (column1 - column0), h = s * (row1 - row0);
  // Bit 0x04 gives a sunken bevel inset by 2, style 0 a raised one inset by 1. Any other style,
  // such as 0x08 alone, draws nothing.
  if (g_outline_style & 0x04)
    draw_bevel(x + 2, y + 2, x + 2 + w - 4, y + 2 + h - 4, 0);
  else if (g_outline_style == 0)
    draw_bevel(x + 1, y + 1, x + 1 + w - 2, y + 1 + h - 2, 1);
}

void draw_set_outline(int id) {
  if (id < 0 || id >= NCONSTRAINTS) return;
  // Ids come in four planes of 81: rows, columns, cells, boxes. Id 200 is plane 2 with k = 38, so
  // the cell at row 4, column 2. Id 290 is plane 3 with a = 5, so rows 3 to 5 and columns 6 to 8.
  // Outside the cell plane b does not affect the outline, so nine ids share each one.
  int plane = id / 81, k = id % 81, a = k / 9, b = k % 9;
  switch (plane) {
    case 0: draw_outline_box(a, a + 1, 0, 9); break;
    case 1: draw_outline_box(0, 9, a, a + 1); break;
    case 2: draw_outline_box(a, a + 1, b, b + 1); break;
    default: draw_outline_box(3 * (a / 3), 3 * (a / 3) + 3, 3 * (a % 3), 3 * (a % 3) + 3); break;
  }
}

// The set outlines of a picture: rows and columns, boxes, cells; during a morph drag only the
// row, column and cell of the cursor, raised.
static void outline_sets() {
  if (g_morph_state == 0) {
    // Cells come last even though their ids precede those of the boxes, so a cell outline stays on
    // top where they overlap.
    static const int ranges[3][2] = {{0, 161}, {243, 323}, {162, 242}};
    for (auto& range : ranges)
      for (int id = range[0]; id <= range[1]; id++) {
        int flags = g_set_rec[id].flags & 0x0C;
        if (!flags) continue;
        g_outline_style = flags;
        draw_set_outline(id);
      }
  } else {
    g_outline_style = 0;
    // The cursor values are clamped so that the set ids are always built from indexes 0 to 8.
    int r = std::clamp(g_cursor_row, 0, 8), c = std::clamp(g_cursor_col, 0, 8);
    int d = std::clamp(g_cursor_digit, 0, 8);
    draw_set_outline(set_id_r(r, d));
    draw_set_outline(set_id_c(c, d));
    draw_set_outline(set_id_n(r, c));
  }
}

void draw_highlighted_sets() { outline_sets(); }

void clear_set_highlights() {
  // Wipes the whole flags field and not just the 0x0C bits that outline_sets reads.
  for (int id = 0; id < NCONSTRAINTS; id++) g_set_rec[id].flags = 0;
}

// What one picture shares between its cells.
struct PictureState {
  int filter;            // 0-4
  int digits;            // selected digits, bit d - 1 for digit d
  // Set once a selected digit is found placed in the grid; without one, filter mode 1 leaves the
  // cells undarkened.
  bool filter1_active;
  int vset_colour;
  int node_colour;
  NodeBitset nodes;
  // Starting value of g_framed_marks for each cell.
  int ring_default;
};

static bool node_in(const NodeBitset& bits, int can) {
  // The range check comes before the bit test because a candidate's node number may lie outside
  // the bitset.
  int n = g_can_to_node[can];
  return n >= 0 && n < MAX_NODES && bit_test(bits, n);
}

// The digit of `cell` in the solution that the current path stands for after a backtrack save.
static int backtrack_digit(int cell) {
  // Paths count from 1 and slots from 0. g_bt_result may exceed the number of stored solutions,
  // hence the cap. The result 0 matches no digit, so callers can compare it without a further
  // test.
  int slot = g_cur_path - 1, saved = std::min(g_bt_result, BT_MAX_SOLUTIONS);
  if (!g_bt_result || g_cur_path <= 0 || slot >= saved) return 0;
  return g_bt_solutions[slot][cell];
}

// Layers go from bottom to top: filter area, class mark, cell colour mark, selection tint, then
// for each digit its hatch, box, glyph and letter. The order matters because later layers cover
// earlier ones.
static void paint_candidates(const PictureState& ps, int c, int r, int paper, int open,
                             int placed) {
  int cell = r * 9 + c, df = g_display_flags, m = ps.filter, D = ps.digits;
  bool user_view = df & DF_USER_MARK_VIEW;
  if (m == 1 && ps.filter1_active && g_cell_filter[cell]) {
    paper = 0x404041;
    fill_mark_area(c, r, paper);
  }
  int shown = D & open;
  if (!user_view && (m == 0 || m == 4) && shown) {
    int colour;
    // A mask with one bit left is zero after clearing its lowest bit. Counting trailing zeros
    // needs a nonzero value, which the enclosing test on shown guarantees.
    int single = (shown & (shown - 1)) == 0 ? __builtin_ctz(shown) + 1 : 0;
    // Take selected digits 2 and 5, mask 0x12. A cell open for just 2 and 5 gets colour 1. One
    // open for 2, 5 and 7 gets 0x707071. One open for 2 and 7 gets the plain paper in mode 0,
    // since 5 is missing, but the colour of digit 2 in mode 4.
    if (D == open)
      colour = 1;
    else if (m == 0)
      colour = (D & ~open) ? paper : single ? g_filter_colours[single] : 0x707071;
    else
      colour = single ? g_filter_colours[single] : 0x707071;
    fill_mark_area(c, r, colour);
    paper = colour;
    g_framed_marks = 1;
  }
  int class_mark = g_class_marks[cell];
  if (!user_view && (df & DF_CLASS_MARKS) && class_mark >= 1 && class_mark <= 9)
    fill_mark_area(c, r, g_digit_colours[class_mark]);
  if (g_cell_colour[cell] & 0xF) draw_candidate_mark(c, r, cell_mark_colour(g_cell_colour[cell]), -1);
  bool cell_selected = g_selection_on && g_cell_sel[cell];
  if (cell_selected) paper = tint_selected_cell(c, r, paper);

  int opts = options_word();
  for (int d = 1; d <= 9; d++) {
    int can = r * 81 + c * 9 + d - 1, s = g_can_state[can];
    bool is_open = s & CAN_OPEN;
    int code;
    if (user_view) {
      // In this view only edited candidates are drawn; giving the others the paper colour makes
      // draw_cell skip them.
      code = (s & (CAN_EDIT1 | CAN_EDIT2)) ? CODE_PLAIN : paper;
    } else if (!is_open) {
      code = paper;
      if ((opts & OPT_CHECK_SOLUTION) && g_check_mark[cell] == 0x87 && d == g_solution[cell])
        code = CODE_SOLUTION;
      // Comes after the solution test and replaces its result when both apply.
      if ((df & DF_ELIM_ZONES) && !placed && (g_result_mark[can] & 0x08)) code = HIGHLIGHT_COLOURS[13];
    } else {
      int h = highlight_code(can);
      // The digit of the current backtrack solution takes code 6 in place of whatever highlight it
      // had.
      if (backtrack_digit(cell) == d) h = 6;
      if (h)
        code = HIGHLIGHT_COLOURS[h];
      else
        code = ((g_logic_mode & LM_CAND_EDIT) && (s & CAN_IN_PATH)) ? CODE_IN_MASK : CODE_PLAIN;
      if (g_selection_on && g_can_sel[can]) {
        // The frame is dark inside a selected cell and white elsewhere. A plain candidate gets a
        // fixed box colour, any other keeps its own colour blended with white. A selected
        // candidate gets no hatch, as that is the else branch.
        int k = cell_selected ? CODE_FRAME_DARK : CODE_FRAME_WHITE;
        code = code == CODE_PLAIN ? k + 0xFFDDBF : k + (blend_colour(code, 0xFFFFFF, 150) | 3);
      } else if (m == 2 && digit_in(D, d)) {
        // Drawn now, before draw_cell, so that the digit ends up on top of the square.
        draw_hatch_square(c, r, d, g_hatch_colours[d]);
      }
      // Node membership replaces the highlight, backtrack and selection colours chosen above.
      if (node_in(ps.nodes, can)) code = ps.node_colour;
    }
    if (!user_view && (s & CAN_VSET)) {
      // Outside the virtual-set display the candidate just gets a grey box. Inside it the colour
      // replaces the code even for a closed candidate, which thereby becomes visible; an open one
      // with highlight 10 keeps that colour.
      if ((g_vset_mode & 0xF) == 0 || g_vset_count == 0 || !(g_logic_mode & LM_VIRTUAL_SETS))
        draw_vset_box(c, r, d);
      else
        code = (is_open && highlight_code(can) == 10) ? HIGHLIGHT_COLOURS[10] : ps.vset_colour;
    }
    draw_cell(d, c, r, d, code, paper);
    int node = g_can_to_node[can];
    bool assumed = !user_view && is_open && g_assume_flags && node >= 0 && node < MAX_NODES &&
                   (bit_test(g_mark_on_bits, node) || bit_test(g_mark_off_bits, node));
    // A node marked on shows as true even if its off bit is set as well.
    if (assumed)
      draw_assumption_letter(c, r, d, bit_test(g_mark_on_bits, node), s);
    else if (s & (CAN_MARK | CAN_AUR))
      draw_user_mark(c, r, d, s);
  }
}

static void paint_placed(const PictureState& ps, int c, int r, int paper, int placed) {
  int cell = r * 9 + c, df = g_display_flags, s4 = 4 * unit();
  int x = corner_x(c), y = corner_y(r);
  bool tinted = g_selection_on && g_cell_sel[cell];
  if (tinted)
    paper = tint_selected_cell(c, r, paper);
  else if (df & DF_CELL_TILES)
    draw_bevel(x, y, x + s4 - 1, y + s4 - 1, 1);
  // Checked before the hiding test below, so a digit with this mark is drawn even when placed
  // digits are hidden. It also skips highlights, filter areas and colour marks.
  if ((options_word() & OPT_CHECK_SOLUTION) && (g_check_mark[cell] & 0x40)) {
    draw_cell(placed, c, r, 0, CODE_SOLUTION, -1);
    return;
  }
  if ((g_view3d && g_grid_status == SOLVE_SOLVED) || (df & DF_HIDE_ASSIGNED)) return;
  int h = highlight_code(r * 81 + c * 9 + placed - 1);
  if (h) {
    draw_cell(placed, c, r, 0, HIGHLIGHT_COLOURS[h], 0xFFFFFF);
    return;
  }
  int ink = (df & DF_LITE_ASSIGNED) ? 0x606061 : g_ink_grey;
  // The selection tint stands in for the filter area and the colour mark, so a selected cell shows
  // neither.
  if (!tinted) {
    bool in_d = digit_in(ps.digits, placed);
    if (ps.filter == 1 && ps.filter1_active && g_cell_filter[cell]) {
      // The dark area covers the cells seen by a filtered digit, while cells holding a selected
      // digit take that digit's colour.
      paper = in_d ? g_filter_colours[placed] : 0x404041;
      fill_mark_area(c, r, paper);
    } else if (ps.filter == 0 && (df & DF_USER_MARK_VIEW) && in_d) {
      fill_mark_area(c, r, g_filter_colours[placed]);
      if (df & DF_CELL_TILES) draw_bevel(x, y, x + s4 - 1, y + s4 - 1, 1);
      g_framed_marks = 1;
    }
    if (g_cell_colour[cell] & 0xF)
      draw_candidate_mark(c, r, cell_mark_colour(g_cell_colour[cell]), -1);
  }
  draw_cell(placed, c, r, 0, ink, paper);
}

void paint_grid_2d() {
  PictureState ps{};
  // The low three bits hold the mode, bits 6 to 14 the digits: 0x481 is mode 1 with digits 2 and
  // 5.
  ps.filter = g_filter & 7;
  ps.digits = (g_filter >> 6) & 0x1FF;
  if (ps.filter == 0 && (g_key_mods & KEY_MOD_SHIFT)) ps.filter = 4;
  if (ps.filter == 1) {
    memset(g_cell_filter, 0, sizeof g_cell_filter);
    for (int cell = 0; cell < NCELLS; cell++) {
      int r = cell / 9, c = cell % 9;
      for (int d = 1; d <= 9; d++) {
        if (!digit_in(ps.digits, d) || g_can_state[r * 81 + c * 9 + d - 1] != CAN_TRUE) continue;
        ps.filter1_active = true;
        for (int o = 0; o < NCELLS; o++) {
          int r2 = o / 9, c2 = o % 9;
          // A cell shares a row with itself, so the placed digit's own cell is marked too.
          if (r2 == r || c2 == c || cell_box(r2, c2) == cell_box(r, c)) g_cell_filter[o] = 1;
        }
      }
    }
  }
  if (g_display_flags & DF_ALL_ELIMINATES) candidate_display_codes();
  bool print = (options_word() & OPT_PRINT_COLOURS) || g_library_mode;
  if (print) switch_palette(1);
  // Has to be settled before the first cell is painted, because fill_mark_area chooses its inset
  // from it for the whole grid.
  g_any_cell_colour = 0;
  bool any_class = false, any_filtered = false;
  for (int cell = 0; cell < NCELLS; cell++) {
    if (g_cell_colour[cell] & 0xF) g_any_cell_colour = 1;
    if (g_class_marks[cell]) any_class = true;
    if (g_cell_filter[cell]) any_filtered = true;
  }
  ps.vset_colour = highlight_colour(g_vset_word);
  ps.node_colour = highlight_colour(candidates_to_highlight(ps.nodes));
  ps.ring_default = any_class || (ps.filter1_active && any_filtered);

  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int cell = r * 9 + c, paper = box_shade(c, r);
      // The painters may set this to 1 for their own cell, so it must be reset here or the ring
      // style would carry over to the next one.
      g_framed_marks = ps.ring_default;
      int check = g_check_mark[cell];
      // Only cells with a check mark are filled here. The others are painted over what the target
      // already holds, so their fills, as drawn by draw_grid_lines, must come first.
      if ((options_word() & OPT_CHECK_SOLUTION) && (check & 0xC0)) {
        paper = g_cell_mark_colours[check & 0xF];
        fill_interior(c, r, paper);
      }
      int open = 0, placed = 0;
      for (int d = 1; d <= 9; d++) {
        int s = g_can_state[r * 81 + c * 9 + d - 1];
        if (s & CAN_OPEN) open |= 1 << (d - 1);
        if (s == CAN_TRUE) placed = d;
      }
      // In the 3D view with this flag, a cell with a placed digit is painted through its
      // candidates.
      if (placed == 0 || (g_view3d && (g_display_flags & DF_ASSIGNED_3D)))
        paint_candidates(ps, c, r, paper, open, placed);
      else
        paint_placed(ps, c, r, paper, placed);
    }
  // Outlines come after all the cells so that no fill covers them.
  outline_sets();
  if (print) switch_palette(0);
  clear_set_highlights();
}

void redraw_all_cells(int with_fill) {
  g_view3d = 0;
  for (int c = 0; c < 9; c++)
    for (int r = 0; r < 9; r++) {
      int paper = box_shade(c, r), placed = 0;
      if (with_fill) fill_interior(c, r, paper);
      for (int d = 1; d <= 9; d++)
        if (g_can_state[r * 81 + c * 9 + d - 1] == CAN_TRUE) placed = d;
      if (placed) {
        draw_cell(placed, c, r, 0, 0, paper);
        continue;
      }
      for (int d = 1; d <= 9; d++) {
        bool open = g_can_state[r * 81 + c * 9 + d - 1] & CAN_OPEN;
        // Closed candidates are drawn in the paper colour on purpose: in entry mode this erases a
        // digit left from before.
        draw_cell(d, c, r, d, open ? 0x4040FF : paper, paper);
      }
    }
}

void redraw_cell(int column, int row, int digit, int ink) {
  if (!on_grid(column, row) || digit < 1 || digit > 9) return;
  int paper = box_shade(column, row), placed = 0;
  for (int d = 1; d <= 9; d++)
    if (g_can_state[row * 81 + column * 9 + d - 1] == CAN_TRUE) placed = d;
  // If a different digit is placed in the cell, nothing is drawn, since a candidate would run into
  // the large glyph.
  if (placed == digit)
    draw_cell(digit, column, row, 0, ink, paper);
  else if (!placed)
    draw_cell(digit, column, row, digit, ink, paper);
}
