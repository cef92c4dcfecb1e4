// The main window's screen layouts and the geometry words derived from them.
#pragma once

// Geometry words (g_cell_unit, g_view_left, g_view_top, g_panel_x and g_panel_y live with the
// pixel buffers).
extern int g_band_x, g_band_y;       // origin of the region band and the logic diagram
