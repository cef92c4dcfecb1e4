/*
 * Puts the renderer's global state into a known condition, fills paths of the edit buffer by hand,
 * and measures what was drawn by scanning frame pixels. The state lives in globals, so a reset
 * comes first: it clears the paths and flattens the view, undoing an earlier set_path or set_tilt.
 * The counting and bounding-box helpers only read the frame, while frame_point depends on
 * whichever view matrix was set last.
 */
#include "cube_support.h"

#include <cstring>

#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "render/cube_links.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/screen_layout.h"
#include "render/raster.h"
#include "render/transform3d.h"
#include "render/view_loop.h"
#include "render_support.h"
#include "solver/aur.h"
#include "solver/classifier.h"

void clear_frame() { clear_frame_and_depth(g_frame, g_depth_buffer, g_board_colour); }

void set_flat() {
  g_view3d = 0;
  g_angle_a = g_angle_b = g_angle_c = 0;
  g_tilt_sq = 0;
  mat3_from_euler(g_view_matrix, 0, 0, 0);
}

// The matrix takes b as its first angle and a as its second. Angles of 0.4 and 0.3 give a squared
// tilt of 0.25; two zero angles still switch the 3D view on, which set_flat does not.
void set_tilt(float a, float b) {
  g_angle_a = a;
  g_angle_b = b;
  g_angle_c = 0;
  g_tilt_sq = a * a + b * b;
  g_view3d = 1;
  mat3_from_euler(g_view_matrix, b, a, 0);
  shade_from_angles(0, 0);
}

void reset_cube_state() {
  // Has to run first, so that the values assigned below win over whatever it leaves.
  reset_render_state();
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
  clear_frame();
  set_flat();
  g_view_flags = 0;
  g_display_flags = 0;
  g_blend_keep = 0.9f;
  g_logic_visibility = 0.9f;
  g_cand_box_size = 8;
  g_set_box_size = 6;
  g_box_scale = 18;
  g_blink_on = 0;
  g_blink_redraw = 0;
  g_lines_style = 0;
  g_filter_drawn = 0;
  g_last_path_drawn = -1;
  g_last_item_drawn = -1;
  g_logic_item = 0;
  g_cover_group = 0;
  g_ramp_colouring = 0;
  g_logic_loaded = 0;
  g_keep_logic = 0;
  g_solver_open = 0;
  g_solver_list_line = 0;
  g_link_bend = 9.9f;
  g_legend_count = 0;
  g_legend_x = 900;
  g_legend_y = 230;
  g_label_x = 380;
  g_label_y = 760;
  g_class_name[0] = 0;
  g_npaths = 0;
  g_cur_path = 0;
  reset_edit_buffer();
  memset(g_paths, 0, sizeof g_paths);
  memset(g_truth_lists, 0, sizeof g_truth_lists);
  memset(g_link_lists, 0, sizeof g_link_lists);
  memset(g_line_map, 0, sizeof g_line_map);
  memset(g_set_drawn, 0, sizeof g_set_drawn);
  memset(g_drawn_marks, 0, sizeof g_drawn_marks);
  memset(g_path_label, 0, sizeof g_path_label);
}

void set_path(int index, const std::vector<int>& truths, const std::vector<int>& links) {
  LogicPath& p = g_paths[index];
  p = LogicPath{};
  // Every path uses the same list position, so a second call overwrites the list entries of the
  // first; only the bitsets are separate for each index.
  p.truth_list_pos = PATH_LIST_POS;
  p.link_list_pos = PATH_LIST_POS;
  p.truth_bits_pos = index * PATH_PAIR_BYTES;
  p.link_bits_pos = index * PATH_PAIR_BYTES + SET_BITSET_BYTES;
  set_bits_clear(*path_truths(index));
  set_bits_clear(*path_links(index));
  for (int t : truths) set_bit_set(*path_truths(index), t);
  for (int l : links) set_bit_set(*path_links(index), l);
  p.ntruths = (i16)truths.size();
  p.nlinks = (i16)links.size();
  // Three truths and three links give rank 0; with more truths than links the cast turns the
  // wrapped unsigned difference negative.
  p.rank = (i16)(links.size() - truths.size());
  for (size_t i = 0; i < truths.size(); i++) g_truth_lists[PATH_LIST_POS + i] = (i16)truths[i];
  for (size_t i = 0; i < links.size(); i++) {
    g_link_lists[PATH_LIST_POS + i] = (i16)links[i];
    g_set_flags[links[i]] |= 0x8000;
  }
  p.flags = PATH_EVALUATED;
  // The count only grows: filling index 2 of an empty buffer makes it 3, with paths 0 and 1 left
  // zeroed.
  if (g_npaths <= index) g_npaths = index + 1;
  g_last_path_drawn = index;
  g_last_item_drawn = g_logic_item;
}

int count_colour(int colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) n += frame_pixel(x, y) == colour;
  return n;
}

int count_other(int colour, int x0, int y0, int x1, int y1) {
  return (x1 - x0) * (y1 - y0) - count_colour(colour, x0, y0, x1, y1);
}

Box drawn_box(int background, int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      if (frame_pixel(x, y) == background) continue;
      // A negative x0 means no pixel found yet, so the scan must start at non-negative
      // coordinates.
      if (b.x0 < 0) {
        b = Box{x, y, x, y};
        continue;
      }
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

// The turned depth t[2] is dropped, so points differing only in it share a pixel.
void frame_point(float x, float y, float z, int* fx, int* fy) {
  float t[3];
  mat3_apply(g_view_matrix, x, y, z, t);
  *fx = frame_x_of(t[0]);
  *fy = frame_y_of(t[1]);
}
