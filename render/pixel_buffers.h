// Pixel buffers, palette and view geometry. All of it is static for the life of the process.
//
// Buffers (3 bytes a pixel, rows top-down, no padding):
//   g_frame         1250 x 950, B G R   every picture is drawn here
//   g_depth_buffer  one entry per frame pixel (y * 1250 + x) and 100 spare
//   g_grid_image    g_image_side squared, B G R   the flat grid picture
//   g_display       839 x 670, R G B    the window of the frame the panel shows (669 rows)
//   g_grid_display  g_image_side squared, R G B   the copy of the grid picture for the panel
#pragma once

#include "engine/core_types.h"
#include "render/mark_colours.h"

constexpr int FRAME_WIDTH = 1250;
constexpr int FRAME_HEIGHT = 950;
constexpr int DEPTH_BUFFER_SIZE = 1187600;   // frame pixels and 100 spare entries
constexpr int DEPTH_FAR = 10000;             // an empty depth entry
constexpr int GRID_IMAGE_MAX_SIDE = 505;     // grid picture side of the largest grid (unit 14)
constexpr int DISPLAY_WIDTH = 839;
constexpr int DISPLAY_HEIGHT = 669;          // rows the panel shows
constexpr int DISPLAY_ROWS = 670;            // rows copied

extern u8 g_frame[FRAME_WIDTH * FRAME_HEIGHT * 3];
extern i32 g_depth_buffer[DEPTH_BUFFER_SIZE];
extern u8 g_grid_image[GRID_IMAGE_MAX_SIDE * GRID_IMAGE_MAX_SIDE * 3];
extern u8 g_display[DISPLAY_WIDTH * DISPLAY_ROWS * 3];
extern u8 g_grid_display[GRID_IMAGE_MAX_SIDE * GRID_IMAGE_MAX_SIDE * 3];

// Palette (0xRRGGBB). The entry palette is in force while manual puzzle entry runs.
extern int g_board_colour;      // every redraw clears the frame to it
extern int g_board_shade;
extern int g_box_shade_a;       // cells of boxes 1, 3, 5, 7, 9
extern int g_box_shade_b;       // cells of boxes 2, 4, 6, 8
extern int g_thin_line_colour;
extern int g_thick_line_colour;
extern int g_frame_edge_colour;
extern int g_ink_dark;          // 3: also the painter's code of a plain candidate
extern int g_ink_grey;
extern const int* g_highlight_colours;
extern int g_saved_palette[4];  // board colour, board shade, box shades A and B
extern int g_colour_intensity;  // 130 to 230
extern int g_custom_colour;     // board colour of the print colours

// Colour by highlight code 0-13; codes 7 and 10 carry the flag 0x10000000 above the colour.
constexpr int HIGHLIGHT_CODES = 14;
extern const int HIGHLIGHT_COLOURS[HIGHLIGHT_CODES];
// Every table by digit has ten entries indexed by the digit 1-9; entry 0 is 0 (the digit and
// colour-mark tables are in render/mark_colours.h).
extern int g_light_colours[10];
extern int g_pale_colours[10];
extern int g_outline_colours[4];            // by set plane R, C, N, B

// View geometry, derived from the cell unit by init_view_geometry.
extern int g_cell_unit;      // 14, 12, 11 or 10 by the grid size
extern int g_scale3d;        // a cell in pixels, 4 units
extern int g_half_cell;
extern int g_grid_side;      // 36 units
extern int g_image_side;     // g_grid_side + 1, at most GRID_IMAGE_MAX_SIDE
extern int g_box_depth;
extern int g_digit_font;     // font of the large digits
extern float g_grid_face[4][3];
// Layout words of the main window.
extern int g_panel_x, g_panel_y;
extern int g_view_left, g_view_top;

extern float g_tilt_scale;
extern int g_view_flags;                      // view flags of the renderer, saved per puzzle
extern float g_zoom;                          // 3D zoom
extern float g_angle_a, g_angle_b, g_angle_c; // 3D rotation and view value
extern int g_pointer_x, g_pointer_y;          // position of the 3D cursor cross in the frame

// Start-up on the worker: fonts, palette, the grid picture outlined, the frame as target.
void init_view();
// Geometry from g_cell_unit (a unit outside 10-14 becomes 14) and the options word; sets g_dirty.
void init_view_geometry();
void init_palette();
// on != 0: keep the four board colours and switch to the print colours; 0: put them back.
// A second switch-on before the switch-off keeps the first saved colours.
void switch_palette(int on);
// Per channel max(a - b, 0).
int subtract_colour_sat(int a, int b);
// Per channel b + (a - b) * f / 256; f is limited to 0-256.
int blend_colour(int a, int b, int f);
// Highlight codes from the accumulated result marks: 4 assigned, else 3 (bit 0x2), else 5.
void candidate_display_codes();
// Either may be null: the depth buffer to DEPTH_FAR, the frame to the colour.
void clear_frame_and_depth(u8* pixels, i32* depth, int colour);
