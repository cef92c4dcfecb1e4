// Hand-over of finished pictures to the main window, which paints only the R, G, B copies:
// g_display (the visible window of the frame) through present_frame_buffer, and g_grid_display
// (the square grid picture) through notification channel 102 and g_paint_request.
#pragma once

extern int g_export_flag;   // 1 while the image export runs

constexpr int PAINT_POLL_MS = 3;      // poll interval of a wait for the grid picture
constexpr int PAINT_WAIT_MS = 1000;   // longest wait for the main window to paint it

// Top-left frame pixel of the visible window: (685 + g_view_left - g_grid_side, 535 + g_view_top
// - g_grid_side), kept inside the frame so that all 670 rows and 839 columns lie in it.
void display_window_origin(int* left, int* top);
// Copies the window into g_display (sharpened in the flat view), then presents it.
void blit_frame_to_display();
// Copies the grid picture into g_grid_display, sets g_paint_request and notifies channel 102.
void publish_grid_image();
// Waits, polling every PAINT_POLL_MS without the engine exclusion, until the main window has
// painted the grid picture. Returns 1 when it was painted; 0 when timeout_ms passed (the request
// is then dropped) or the program is quitting.
int wait_grid_painted(int timeout_ms);
// grid != 0: draw into g_grid_image with the grid origin at (0, 0); 0: into g_frame with the
// grid at (g_panel_x + g_grid_side / 2 - 60, g_panel_y).
void select_draw_target(int grid);
// The flat grid into its picture (grid lines first when lines != 0), then the frame again and
// the legend when the option asks for it.
void redraw_grid_2d(int lines);
