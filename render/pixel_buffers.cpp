/*
 * Holds the frame, depth, grid and display buffers and works out the colours and sizes that
 * drawing into them relies on. init_palette derives shades and digit tints from g_board_colour,
 * g_digit_colours and g_colour_intensity, so its results go stale when one of these changes.
 * init_view_geometry does the same for pixel sizes from g_cell_unit and the options word.
 * switch_palette swaps four board colours out and back through g_saved_palette. init_view does not
 * derive the geometry: it outlines the grid picture with the g_image_side it finds, then leaves
 * the frame as the raster target.
 */
#include "render/pixel_buffers.h"

#include <algorithm>

#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/manual_entry.h"
#include "files/settings.h"
#include "render/bitmap_font.h"
#include "render/flat_painter.h"
#include "render/logic_diagram.h"
#include "render/raster.h"
#include "engine/status_texts.h"

u8 g_frame[FRAME_WIDTH * FRAME_HEIGHT * 3];
i32 g_depth_buffer[DEPTH_BUFFER_SIZE];
u8 g_grid_image[GRID_IMAGE_MAX_SIDE * GRID_IMAGE_MAX_SIDE * 3];
u8 g_display[DISPLAY_WIDTH * DISPLAY_ROWS * 3];
u8 g_grid_display[GRID_IMAGE_MAX_SIDE * GRID_IMAGE_MAX_SIDE * 3];

const int HIGHLIGHT_COLOURS[HIGHLIGHT_CODES] = {
    0,        0x0381FF, 0xFF5703, 0xFF0303,   0x03D503, 0xFF5703, 0x575757,
    0x10C060F3, 0xFF03FF, 0x505053, 0x10DFDF03, 0xFFDDBF, 0x666666, 0xEE9943};
int g_light_colours[10];
int g_pale_colours[10];
int g_outline_colours[4];

int g_board_colour = 0xECEAD8;
int g_board_shade = 0xE4E2D0;
int g_box_shade_a = 0xECEAD8;
int g_box_shade_b = 0xE4E2D0;
int g_thin_line_colour = 0xC0C0CC;
int g_thick_line_colour = 0x90909C;
int g_frame_edge_colour = 0x100800;
int g_ink_dark = 0x000003;
int g_ink_grey = 0x606063;
const int* g_highlight_colours = HIGHLIGHT_COLOURS;
int g_saved_palette[4];
int g_colour_intensity = 205;
int g_custom_colour = 0xFFFFFF;
// True between a switch-on and its switch-off; while it is set, g_saved_palette holds the colours
// to put back.
static bool g_palette_switched;

// These start values equal what init_view_geometry computes for unit 14 with the larger font, so
// the sizes agree even before its first call.
int g_cell_unit = 14;
int g_scale3d = 56;
int g_half_cell = 28;
int g_grid_side = 504;
int g_image_side = 505;
int g_box_depth = 255;
int g_digit_font = FONT_HELV29B;
float g_grid_face[4][3] = {{-252, 252, -255}, {252, 252, -255}, {252, -252, -255}, {-252, -252, -255}};
int g_panel_x, g_panel_y;
int g_view_left, g_view_top;

float g_tilt_scale = 1.0f;
int g_view_flags;
float g_zoom = 1.0f;
float g_angle_a, g_angle_b, g_angle_c;
int g_pointer_x, g_pointer_y;

constexpr int OPT_SMALL_GRIDS = 0x0200;   // options word at offset 2: the two smaller grids

// Bits above the low 24 are lost here, so the 0x10000000 flag of a highlight colour does not
// survive a subtraction or a blend.
static int channel(int c, int shift) { return (c >> shift) & 0xFF; }
static int pack(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

int subtract_colour_sat(int a, int b) {
  int r = std::max(channel(a, 16) - channel(b, 16), 0);
  int g = std::max(channel(a, 8) - channel(b, 8), 0);
  int bl = std::max(channel(a, 0) - channel(b, 0), 0);
  return pack(r, g, bl);
}

int blend_colour(int a, int b, int f) {
  f = std::clamp(f, 0, 256);
  auto mix = [&](int shift) {
    int ca = channel(a, shift), cb = channel(b, shift);
    // The division truncates toward zero, so direction matters: at f = 128, blending 255 over 0
    // gives 127, but 0 over 255 gives 255 - 127 = 128. The ends are exact: f = 256 yields a and f
    // = 0 yields b.
    return cb + (ca - cb) * f / 256;
  };
  return pack(mix(16), mix(8), mix(0));
}

void init_palette() {
  if (g_colour_intensity < 130 || g_colour_intensity > 230) g_colour_intensity = 205;
  // Computed before the branch because g_box_shade_b copies it outside entry mode. The default
  // board 0xECEAD8 gives 0xE4E2D0.
  g_board_shade = subtract_colour_sat(g_board_colour, 0x080808);
  if (g_entry_mode) {
    g_box_shade_a = g_board_colour;
    g_box_shade_b = subtract_colour_sat(g_board_colour, 0x0A0A0C);
    g_thin_line_colour = g_thick_line_colour = g_frame_edge_colour = 0xC0C0C0;
  } else {
    g_box_shade_a = g_board_colour & ~3;
    g_box_shade_b = g_board_shade;
    g_thin_line_colour = 0xC0C0CC;
    g_thick_line_colour = 0x90909C;
    g_frame_edge_colour = 0x100800;
  }
  g_ink_dark = 0x000003;
  g_ink_grey = 0x606063;
  g_highlight_colours = HIGHLIGHT_COLOURS;
  // Channel by channel on the packed colour, in wrapping 32-bit arithmetic: a lower channel's
  // bits take part in each sum, so a channel can come out one above the per-channel formula.
  static const u32 masks[3] = {0xFF0000, 0xFF00, 0xFF};
  static const u32 pale_target[3] = {0xE00000, 0xDD00, 0xD4};
  // The range check above keeps k within 30-130, the share of 256 by which a channel moves toward
  // full. With k = 105 a blue of 100 becomes 100 + (155 * 105 >> 8) = 163.
  u32 k = (u32)(g_colour_intensity - 100);
  g_light_colours[0] = g_pale_colours[0] = 0;
  for (int d = 1; d <= 9; d++) {
    u32 c = (u32)g_digit_colours[d], light = 0, pale = 0;
    for (int i = 0; i < 3; i++) {
      u32 m = masks[i];
      light |= (c + (((m - (c & m)) * k) >> 8)) & m;
      // A channel above its target wraps below zero, and the mask brings it back: blue 0xFF gives
      // 255 - 36 = 219. This needs unsigned arithmetic; the red products can also exceed a signed
      // int.
      pale |= (c + (((pale_target[i] - (c & m)) * 212u) >> 8)) & m;
    }
    g_light_colours[d] = (int)light;
    g_pale_colours[d] = (int)pale;
  }
  static const int outlines[4] = {0xE7A2B9, 0xA2E7B9, 0xA2BBE5, 0xE7BB89};
  std::copy(outlines, outlines + 4, g_outline_colours);
}

void switch_palette(int on) {
  if (on) {
    // Saving again here would overwrite the real board colours with the print colours.
    if (g_palette_switched) return;
    g_saved_palette[0] = g_board_colour;
    g_saved_palette[1] = g_board_shade;
    g_saved_palette[2] = g_box_shade_a;
    g_saved_palette[3] = g_box_shade_b;
    g_palette_switched = true;
    if (g_library_mode)
      g_custom_colour = 0xE8F0F4;
    else
      g_custom_colour &= ~3;
    g_board_colour = g_box_shade_a = g_custom_colour;
    g_board_shade = g_box_shade_b = subtract_colour_sat(g_custom_colour, 0x080808);
  } else {
    if (!g_palette_switched) return;
    g_board_colour = g_saved_palette[0];
    g_board_shade = g_saved_palette[1];
    g_box_shade_a = g_saved_palette[2];
    g_box_shade_b = g_saved_palette[3];
    g_palette_switched = false;
  }
}

void init_view_geometry() {
  if (g_cell_unit < 10 || g_cell_unit > 14) g_cell_unit = 14;
  int u = g_cell_unit;
  g_digit_font = (g_options.main_flags & OPT_SMALL_GRIDS) ? FONT_HELV22B : FONT_HELV29B;
  g_scale3d = 4 * u;
  g_half_cell = 2 * u;
  g_grid_side = 36 * u;
  // Unit 14 gives 505, exactly GRID_IMAGE_MAX_SIDE, so a larger unit would overrun the grid
  // buffers.
  g_image_side = g_grid_side + 1;
  int h = g_grid_side / 2;
  g_box_depth = g_grid_side - h + 3;
  static const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  for (int i = 0; i < 4; i++) {
    g_grid_face[i][0] = corners[i][0] * h;
    g_grid_face[i][1] = corners[i][1] * h;
    g_grid_face[i][2] = -(float)g_box_depth;
  }
  g_dirty = 1;
}

void candidate_display_codes() {
  for (int c = 0; c < NCANDS; c++) {
    int m = g_mark_acc[c] & 7;
    // Bit 4 wins over bit 2, and bit 1 counts only alone: marks 6 give code 4, marks 1 give code
    // 5. A candidate with no marks keeps its earlier code.
    if (m) g_can_highlight[c] = (m & 4) ? 4 : (m & 2) ? 3 : 5;
  }
}

void clear_frame_and_depth(u8* pixels, i32* depth, int colour) {
  if (depth) std::fill(depth, depth + DEPTH_BUFFER_SIZE, DEPTH_FAR);
  if (pixels) {
    // The packed colour is 0xRRGGBB but the frame stores blue first: 0xECEAD8 is written as D8,
    // EA, EC.
    u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
    for (int i = 0; i < FRAME_WIDTH * FRAME_HEIGHT; i++) {
      pixels[3 * i] = b;
      pixels[3 * i + 1] = g;
      pixels[3 * i + 2] = r;
    }
  }
}

void init_view() {
  loadfont();
  init_palette();
  set_raster_target(g_grid_image, g_image_side, g_image_side);
  set_grid_origin(0, 0);
  outline_view(0x00FF00);
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
}
