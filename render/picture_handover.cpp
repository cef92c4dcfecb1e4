#include "render/picture_handover.h"

#include <algorithm>

#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/worker_thread.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/flat_painter.h"
#include "render/legend.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"

int g_export_flag;

constexpr int OPT_LEGEND = 0x8000;   // options word at offset 2

void display_window_origin(int* left, int* top) {
  *left = std::clamp(685 + g_view_left - g_grid_side, 0, FRAME_WIDTH - DISPLAY_WIDTH);
  *top = std::clamp(535 + g_view_top - g_grid_side, 0, FRAME_HEIGHT - DISPLAY_ROWS);
}

static inline int channel_sum(const u8* p) { return p[0] + p[1] + p[2]; }

// Gain of a pixel of channel sum c whose eight neighbours sum to n: 1 + 0.2 (1 - n / 8c),
// limited to 0.5-1.5; a black pixel gets 0.5.
static inline float sharpen_gain(int c, int n) {
  if (c == 0) return 0.5f;
  float gain = (float)(1.0 + 0.2 * (1.0 - n / (8.0 * c)));
  return std::clamp(gain, 0.5f, 1.5f);
}

// One window row sharpened against the frame rows above and below it (both inside the frame:
// the window's first and last rows are not sharpened). Neighbours left of column 0 or right of
// the last column repeat the edge column.
static void sharpen_row(int left, int fy, u8* dst) {
  static int column_sums[DISPLAY_WIDTH + 2];
  const u8* rows[3] = {g_frame + 3 * (fy - 1) * FRAME_WIDTH, g_frame + 3 * fy * FRAME_WIDTH,
                       g_frame + 3 * (fy + 1) * FRAME_WIDTH};
  for (int i = 0; i < DISPLAY_WIDTH + 2; i++) {
    int x = std::clamp(left - 1 + i, 0, FRAME_WIDTH - 1);
    column_sums[i] = channel_sum(rows[0] + 3 * x) + channel_sum(rows[1] + 3 * x) + channel_sum(rows[2] + 3 * x);
  }
  const u8* src = rows[1] + 3 * left;
  for (int x = 0; x < DISPLAY_WIDTH; x++, src += 3, dst += 3) {
    int c = channel_sum(src);
    int n = column_sums[x] + column_sums[x + 1] + column_sums[x + 2] - c;
    if (n == 8 * c) {   // gain 1: most of a picture
      dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
      continue;
    }
    float gain = sharpen_gain(c, n);
    for (int i = 0; i < 3; i++) dst[2 - i] = (u8)std::clamp((int)(src[i] * gain), 0, 255);
  }
}

void blit_frame_to_display() {
  int left, top;
  display_window_origin(&left, &top);
  bool flat = !g_view3d;
  for (int r = 0; r < DISPLAY_ROWS; r++) {
    u8* dst = g_display + 3 * r * DISPLAY_WIDTH;
    if (flat && r >= 1 && r <= DISPLAY_HEIGHT - 1) {
      sharpen_row(left, top + r, dst);
      continue;
    }
    const u8* src = g_frame + 3 * ((top + r) * FRAME_WIDTH + left);
    for (int x = 0; x < DISPLAY_WIDTH; x++, src += 3, dst += 3) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
  }
  // The export keeps the sharpened picture; it is written back after the pass so that every
  // pixel was sharpened against the original neighbours.
  if (g_export_flag && flat)
    for (int r = 1; r < DISPLAY_HEIGHT; r++) {
      u8* dst = g_frame + 3 * ((top + r) * FRAME_WIDTH + left);
      const u8* src = g_display + 3 * r * DISPLAY_WIDTH;
      for (int x = 0; x < DISPLAY_WIDTH; x++, src += 3, dst += 3) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
    }
  present_frame_buffer();
}

void publish_grid_image() {
  int side = std::clamp(g_image_side, 0, GRID_IMAGE_MAX_SIDE);
  const u8* src = g_grid_image;
  u8* dst = g_grid_display;
  for (int i = 0; i < side * side; i++, src += 3, dst += 3) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
  g_paint_request = 1;
  gui_notify(102, 3);
}

int wait_grid_painted(int timeout_ms) {
  EngineUnlockScope unlocked;
  for (int waited = 0; g_paint_request != 0; waited += PAINT_POLL_MS) {
    if (g_quit) return 0;
    if (waited >= timeout_ms) {
      g_paint_request = 0;
      return 0;
    }
    sleep_ms(PAINT_POLL_MS);
  }
  return 1;
}

void select_draw_target(int grid) {
  if (grid) {
    set_raster_target(g_grid_image, g_image_side, g_image_side);
    set_grid_origin(0, 0);
  } else {
    set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
    set_grid_origin(g_panel_x + g_grid_side / 2 - 60, g_panel_y);
  }
}

void redraw_grid_2d(int lines) {
  select_draw_target(1);
  if (lines) draw_grid_lines(1);
  paint_grid_2d();
  select_draw_target(0);
  if (g_options.main_flags & OPT_LEGEND) draw_legend();
}
