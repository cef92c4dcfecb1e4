// The main window's eight screen layouts and the geometry words derived from them. The layout
// is chosen by the grid size (two option bits) and the compact switch; the renderer places the
// grid, legend, labels and diagram by these words and cuts the visible window with them.
//
//   layout index = 2 * (0x0200 set) + (0x2000 set) + 4 * (0x0800 set)      (option word, offset 2)
//   columns of a row: view x, view y, panel x, panel y, frame width, frame height, legend offset,
//                     legend rise, label x, label y, combo x, combo width
#pragma once
#include "engine/core_types.h"

constexpr int LAYOUT_COUNT = 8;
constexpr int LAYOUT_COLUMNS = 12;
constexpr u16 LAYOUT_GRID_SMALL = 0x0200;   // the two smaller grid sizes
constexpr u16 LAYOUT_GRID_STEP = 0x2000;    // the smaller of each pair
constexpr u16 LAYOUT_COMPACT = 0x0800;      // compact layout: no labels, log or slider
constexpr u16 LAYOUT_LEGEND = 0x8000;       // "Show Image Symbols Legend"
constexpr int COMBO_FULL_WIDTH = 345;       // width of the puzzle list when widened

extern const i16 SCREEN_LAYOUTS[LAYOUT_COUNT][LAYOUT_COLUMNS];
extern const int CELL_UNITS[4];             // by the index's low two bits: 14, 12, 11, 10

// Geometry words (g_cell_unit, g_view_left, g_view_top, g_panel_x and g_panel_y live with the
// pixel buffers).
extern int g_band_x, g_band_y;       // origin of the region band and the logic diagram
extern int g_legend_x, g_legend_y;
extern int g_label_x, g_label_y;     // the chain recorder's text
extern int g_layout_width, g_layout_height;   // frame size of the layout
// The puzzle list and the toolbar buttons right of it.
extern int g_combo_x, g_combo_width, g_combo_widen, g_bar_right_x;

// 0-7 from the option word.
int grid_layout_index();
// The cell unit and every geometry word from the option word (and g_view3d: the compact layout
// draws the cube one size smaller for the two largest grids).
void update_display_mode();
// The puzzle list's place and width, how far it widens, and where the buttons right of it start.
void select_bar_geometry();
