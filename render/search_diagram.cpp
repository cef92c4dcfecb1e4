// The search diagram: the step trace of the last node or set search as a bar chart of the perms
// each step made, a curve of the candidates false in every perm (blue, 2 pixels a candidate) and
// one of those true in every perm (red, 4 pixels), and under the plot the candidates that changed
// at each step.
//
//   (262,180) +-------------------------------+  title, " n =" steps
//             |        ||                      |
//             |    || ||||  ||                 |  bars: perms of step i, scaled to the largest
//   (262,436) +-------------------------------+  w x (n + 1) wide, w = 4 (3 past 200 steps)
//             612 527 ...                         labels, 9 rows apart, from y = 444
#include <algorithm>
#include <cstdio>

#include "engine/candidate_nodes.h"
#include "engine/node_search.h"
#include "engine/search_diagram.h"
#include "engine/set_notation.h"
#include "render/bitmap_font.h"
#include "render/cube_scene.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"

constexpr int PLOT_X = 262, PLOT_TOP = 180, PLOT_HEIGHT = 256;
constexpr int PLOT_BOTTOM = PLOT_TOP + PLOT_HEIGHT - 1;   // 435, the last row of the bars
constexpr int LABEL_TOP = 259;     // row counter of the labels; drawn at counter + 185
constexpr int LABEL_END = 637;     // no label is drawn from this counter on
constexpr int LABEL_STEP = 9;
constexpr int BAR_COLOUR = 0x999999;

// A curve of per-step counts: from step 1 on, a segment per step; an end point above the plot is
// held at its top edge and ends the curve.
static void draw_count_curve(const u8* counts, int n, int w, int base, int scale, int colour) {
  for (int i = 1; i < n; i++) {
    int y0 = std::max(base - scale * counts[i - 1], PLOT_TOP);
    int y1 = base - scale * counts[i];
    bool last = y1 < PLOT_TOP;
    if (last) y1 = PLOT_TOP;
    draw_line(g_target_pixels, PLOT_X + i * w, y0, PLOT_X + (i + 1) * w, y1, g_target_width, g_target_height, colour);
    if (last) break;
  }
}

// Draws the entries of list up to step k in the column of step k, advancing the row counter.
static bool draw_labels(const TraceEntry* list, int count, int& next, int k, int x, int& row, int ink) {
  bool any = false;
  for (; next < count && list[next].step <= k; next++) {
    if (row < LABEL_END) {
      char text[8];
      int len = write_candidate(text, list[next].can, ' ', 1);
      text[len > 0 ? len - 1 : 0] = 0;
      draw_text(x, row + 185, text, ink, NO_PAPER, 0);
    }
    row += LABEL_STEP;
    any = true;
  }
  return any;
}

void draw_search_diagram(int start, int colour) {
  int n = std::clamp(g_step_count, 0, TRACE_STEPS);
  int w = n <= DIAGRAM_WIDE_STEPS ? 4 : 3;
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
  clear_frame_and_depth(g_frame, g_depth_buffer, g_board_colour);
  fill_rect(PLOT_X + 1, PLOT_TOP + 1, PLOT_X + w * (n + 1), PLOT_BOTTOM, colour);
  draw_bevel_frame(PLOT_X, PLOT_TOP, w * (n + 1), PLOT_HEIGHT, 3);

  int max = 1;
  for (int i = 0; i < n; i++) max = std::max(max, (int)g_step_new[i]);
  for (int i = 0; i < n; i++) {
    int h = (int)((long long)std::max(g_step_new[i], 0) * PLOT_HEIGHT / max);
    int x = PLOT_X + 1 + i * w;
    fill_rect(x, PLOT_BOTTOM + 1 - h, x + 1 + (w == 4 ? 1 : 0), PLOT_BOTTOM, BAR_COLOUR);
  }

  NameText name = start >= 0 ? set_name(start) : candidate_name(-start - 1, CN_NODE);
  char text[64];
  snprintf(text, sizeof text, "%s sols=%d max=%d", name.s, g_end_perms, max);
  draw_text(266, 184, text, 0x6600, NO_PAPER, 0);
  snprintf(text, sizeof text, " n =%d", n);
  draw_text(266, 200, text, 0x660000, NO_PAPER, 0);

  draw_count_curve(g_step_false, n, w, 431, 2, 0x80);
  draw_count_curve(g_step_true, n, w, 434, 4, 0x990000);

  int row = LABEL_TOP, last_labelled = 0, next_true = 0, next_false = 0;
  for (int k = 0; k < n; k++) {
    if (k - last_labelled > 22 / w) row = LABEL_TOP;
    int x = PLOT_X + k * w;
    bool any = draw_labels(g_step_true_list, g_step_true_count, next_true, k, x, row, 0xCC0000);
    any |= draw_labels(g_step_false_list, g_step_false_count, next_false, k, x, row, 0);
    if (any) last_labelled = k;
  }
  blit_frame_to_display();
}
