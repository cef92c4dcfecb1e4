/*
 * Derives the main window's geometry from the option word. The option bits select one row of a
 * table, and its columns, partly corrected for the cell unit, are copied into global words. Grid,
 * panel, legend and label words are set separately from those of the puzzle list, so a change of
 * options needs both update functions called again.
 */
#include "render/screen_layout.h"

#include "files/settings.h"
#include "render/pixel_buffers.h"
#include "render/view_loop.h"

const i16 SCREEN_LAYOUTS[LAYOUT_COUNT][LAYOUT_COLUMNS] = {
    {0, 40, 160, 0, 920, 768, 0, 383, 289, 747, 413, 345},
    {54, 94, 160, 0, 812, 660, 54, 280, 330, 720, 413, 237},
    {82, 122, 160, 0, 756, 596, 82, 235, 350, 690, 413, 181},
    {110, 150, 160, 0, 700, 540, 128, 190, 380, 660, 413, 125},
    {70, 85, 0, 0, 615, 680, 240, 400, 349, 735, 413, 50},
    {70, 122, 0, 0, 615, 592, 240, 150, 349, 696, 413, 50},
    {70, 148, 0, 0, 615, 556, 240, 200, 349, 680, 413, 50},
    {70, 183, 0, 0, 615, 492, 240, 150, 349, 658, 413, 50},
};
const int CELL_UNITS[4] = {14, 12, 11, 10};

int g_band_x, g_band_y;
int g_legend_x, g_legend_y;
int g_label_x, g_label_y;
int g_layout_width = 920, g_layout_height = 768;
int g_combo_x = 413, g_combo_width = 345, g_combo_widen, g_bar_right_x = 357;

enum LayoutColumn {
  VIEW_X, VIEW_Y, PANEL_X, PANEL_Y, FRAME_W, FRAME_H, LEGEND_OFFSET, LEGEND_RISE, LABEL_X, LABEL_Y,
  COMBO_X, COMBO_W
};

// Options 0x0A00 give 2 + 4 = 6, whose low two bits select unit 11.
int grid_layout_index() {
  int flags = g_options.main_flags;
  return ((flags & LAYOUT_GRID_SMALL) ? 2 : 0) + ((flags & LAYOUT_GRID_STEP) ? 1 : 0) +
         ((flags & LAYOUT_COMPACT) ? 4 : 0);
}

void update_display_mode() {
  int index = grid_layout_index();
  int unit = CELL_UNITS[index & 3];
  // Only the unit shrinks here; the row stays the one chosen by index. The else keeps 14 from
  // falling through 12 to 11. Since g_view3d is read, the words go stale when it changes.
  if ((index & 4) && g_view3d) {
    if (unit == 14) unit = 12;
    else if (unit == 12) unit = 11;
  }
  g_cell_unit = unit;
  const i16* row = SCREEN_LAYOUTS[index];
  // Zero at unit 12; unit 14 gives 72 and unit 10 gives -72, added to both view coordinates.
  int s = 36 * unit - 432;
  g_view_top = row[VIEW_Y] + s;
  g_panel_x = row[PANEL_X];
  g_panel_y = row[PANEL_Y];
  g_band_y = row[VIEW_Y];
  g_layout_width = row[FRAME_W];
  g_layout_height = row[FRAME_H];
  g_legend_y = row[FRAME_H] - row[LEGEND_RISE];
  g_label_y = row[LABEL_Y];
  // With the legend shown, the two smallest grids move right to make room for it.
  int shift = ((g_options.main_flags & LAYOUT_LEGEND) && unit <= 11) ? 20 : 0;
  g_band_x = row[VIEW_X] + shift;
  g_view_left = row[VIEW_X] + s + shift;
  g_legend_x = row[FRAME_W] + row[LEGEND_OFFSET] + (shift && unit == 11 ? 10 : 0);
  g_label_x = row[LABEL_X] + shift;
}

void select_bar_geometry() {
  const i16* row = SCREEN_LAYOUTS[grid_layout_index()];
  g_combo_x = row[COMBO_X];
  g_combo_width = row[COMBO_W];
  // A width of 125 leaves 220 to widen; 345 leaves 0.
  g_combo_widen = COMBO_FULL_WIDTH - g_combo_width;
  g_bar_right_x = (g_options.main_flags & LAYOUT_COMPACT) ? 57 : g_combo_width + 12;
}
