#include "render/view_loop.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/engine_lock.h"
#include "render/bitmap_font.h"
#include "render/cube_scene.h"
#include "render/depth_drawing.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"
#include "render/picture_handover.h"
#include "render/picking.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/screen_layout.h"
#include "render/transform3d.h"
#include "solver/chain_recorder.h"
#include "solver/grid_eval.h"
#include "solver/step_history.h"
#include "solver/undo_history.h"

int g_view3d;
std::atomic<int> g_steering{0};
std::atomic<int> g_view_options{0};
float g_tilt_sq;
float g_logic_visibility = 0.9f;
float g_light_dir[3];
int g_grip_x, g_grip_y;
std::atomic<int> g_blink_restart{0};
int g_blink_on, g_blink_phase;
int g_blink_redraw;
int g_last_path_drawn = INT_MIN, g_last_view_flags = INT_MIN;
int g_filter_drawn;
int g_cand_box_size = 8, g_set_box_size = 6, g_box_scale = 18;
std::atomic<int> g_list_pos{0};
std::atomic<int> g_explorer_preview{0};
void (*g_wait_step_entry)();
const int g_progress_colours[PROGRESS_COLOURS] = {0xFFAB57, 0xAB8183, 0xFF57AB, 0x81AB57, 0x578183,
                                                  0xAB57FF, 0x57AB83, 0x8181FF, 0x57ABFF};
int g_progress_on, g_progress_steps, g_progress_colour, g_progress_step, g_progress_len,
    g_progress_count;

// Options word (offset 2) bits the pictures read.
constexpr int OPT_SOLUTION_DIGITS = 0x0080;
constexpr int OPT_COORDINATES = 0x0100;
constexpr int DISPLAY_REDRAW_MASK = 0x8800000;   // display flags whose change redraws everything

// What the change test compares with; kept from one picture to the next (and across calls).
static bool s_seen;
static int s_mouse_x, s_mouse_y;
static int s_steering, s_singles, s_grid_status, s_blink_on;
static int s_display_masked, s_display_flags;

void compute_box_sizes() {
  g_box_scale = 18;
  g_set_box_size = 6;
  g_cand_box_size = 8;
  if (!g_view3d) return;
  int df = g_display_flags;
  if ((df & 0x280000) && !(df & (0x40000 | 0x100000))) {
    g_box_scale = 26;
    g_set_box_size = 12;
  }
  if (df & 0x2000) {
    g_set_box_size += 1;
    g_cand_box_size = 9;
  }
  if (df & 0x8000) {
    g_set_box_size -= 1;
    g_cand_box_size -= 1;
  }
  if (g_cell_unit == 11) {
    g_set_box_size = 5;
    g_cand_box_size = 7;
  }
}

// g_view3d from the tilt magnitude s, with the band between SPIN_STOP and SPIN_KEEP keeping it.
static void set_view3d_from_tilt(float s) {
  int before = g_view3d;
  g_tilt_sq = s;
  if (s < SPIN_STOP) {
    g_angle_a = g_angle_b = 0.0f;
    g_view3d = 0;
  } else if (s >= SPIN_KEEP) {
    g_view3d = (g_view_flags & VIEW_FLAT_REQUEST) ? 0 : 1;
  }
  if (g_view3d != before) g_dirty = 1;
}

// The view matrix from the tilt angles, and in 3D the face brightness with the light offsets.
static void build_view_matrix() {
  mat3_from_euler(g_view_matrix, g_angle_b, g_angle_a, g_angle_c);
}
static void build_face_shade() { shade_from_angles(g_light_dir[2], g_light_dir[1]); }

void apply_tilt_test() { set_view3d_from_tilt(g_angle_a * g_angle_a + g_angle_b * g_angle_b); }

void spin_from_mouse(int light) {
  int side = g_grid_side, half = side / 2;
  float f = 1.0f / ((float)(side * 0.11111111 * M_PI) * g_tilt_scale);
  int x = g_mouse_x, y = g_mouse_y;
  if (x < g_panel_x) x = g_panel_x;
  if (x > g_panel_x + 2 * side - 120) x = g_panel_x + 2 * side - 120;
  float X = (float)(g_panel_x + 2 * half - g_view_left - x - 60);
  float Y = (float)(y + g_view_top - g_panel_y - 2 * half + 60);
  if (light) {
    g_light_dir[1] = X * f;
    g_light_dir[2] = Y * f;
    return;
  }
  float a = X * f, b = Y * f;
  float s = a * a + b * b;
  if (s >= SPIN_STOP) {
    g_angle_a = a;
    g_angle_b = b;
  }
  set_view3d_from_tilt(s);
}

void start_progress_bar(int colour, int n) {
  if (n < 1) return;
  if (colour < 0 || colour >= PROGRESS_COLOURS) colour = 0;
  g_progress_on = 1;
  g_progress_steps = n;
  g_progress_colour = colour;
  g_progress_step = g_grid_side / n;
  g_progress_len = g_progress_step * n + 1;
}

void set_progress_count(int k) { g_progress_count = k + 1; }
void stop_progress_bar() { g_progress_on = 0; }

void reset_after_load() {
  history_reset(1);
  step_set_index(0);
  clear_check_marks();
  g_cursor_mode = 0;
  update_panel_cursor(0);
}

// Entry of every mode: a full picture is due; a freshly loaded entry resets the view.
static void enter_view(int mode) {
  g_dirty = 1;
  g_angle_c = 0.0f;
  if (!s_seen) {
    s_seen = true;
    s_mouse_x = s_mouse_y = g_grid_side - 60;
  }
  if (g_keep_logic) {
    init_palette();
    if (g_explorer_preview == 1) {
      g_angle_a = -0.5f;
      g_angle_b = -1.225f;
      g_view_flags &= ~VIEW_FLAT_REQUEST;
      g_view3d = 1;
    } else if (g_explorer_preview == 2) {
      g_angle_a = g_angle_b = 0.0f;
      g_view_flags |= VIEW_FLAT_REQUEST;
      g_view3d = 0;
    } else if (!(g_view_flags & VIEW_FLAT_REQUEST)) {
      g_view3d = 1;
    }
    if (g_view3d) {
      build_view_matrix();
      build_face_shade();
    }
    g_view_options = g_view_flags;
    g_pointer_x = FRAME_CENTRE_X;
    g_pointer_y = FRAME_CENTRE_Y;
    g_grip_x = 2 * (g_grid_side / 2) + g_panel_x - g_view_left - 60;
    g_grip_y = 2 * (g_grid_side / 2) + g_panel_y - g_view_top - 60;
    g_cover_group = 0;
  }
  apply_tilt_test();
  set_raster_target(g_frame, FRAME_WIDTH, FRAME_HEIGHT);
  clear_candidate_highlights();
  memset(g_path_label, 0, sizeof g_path_label);
  snprintf(g_path_label[0], PATH_LABEL_LEN, "No paths");
  compute_box_sizes();
  if (g_view3d) {
    build_view_matrix();
    build_face_shade();
  }
  if (mode != 0) return;
  g_job = 0;
  g_pending_cmd = 0;
  g_last_path_drawn = -1;
  g_singles_count = 0;
  g_logic_item = 0;
  g_stats_mode |= 0x4;
  if (g_cur_path >= g_npaths) g_cur_path = 0;
}

// Column and row numbers around the flat grid (none for the smallest grid).
static void draw_coordinates() {
  struct Offsets {
    int unit, dx, dy, ex, ey;
  };
  static const Offsets offsets[] = {{14, 45, 0, -2, 246}, {12, 112, 35, 70, 275}, {11, 147, 56, 108, 291}};
  const Offsets* o = nullptr;
  for (const auto& candidate : offsets)
    if (candidate.unit == g_cell_unit) o = &candidate;
  if (!o) return;
  int compact = (g_options.main_flags & LAYOUT_COMPACT) ? 162 : 0;
  int left = g_panel_x + g_grid_side / 2 - 60, cell = g_scale3d;
  for (int i = 0; i < 9; i++) {
    int digit = '1' + i;
    draw_glyph(digit, left + i * cell + o->dx + compact, 200 + o->dy, 0xB0B0B0, NO_PAPER, FONT_PC8X16);
    draw_glyph(digit, left + o->ex + compact, o->ey + i * cell, 0xB0B0B0, NO_PAPER, FONT_PC8X16);
  }
}

// The 81 solution digits in a small block beside the grid.
static void draw_solution_digits() {
  int base = g_legend_x - 10;
  if (!(g_options.main_flags & LAYOUT_LEGEND) && g_cell_unit <= 11) base = g_legend_x;
  int ink = g_view3d ? 0xA0A0A0 : 0x404040;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++)
      draw_glyph('0' + g_solution[r * 9 + c], base + 3 * (c / 3) + 8 * c, 750 - g_band_y + 3 * (r / 3) + 8 * r,
                 ink, NO_PAPER, FONT_PC6X8);
}

// The length of the chain text's line that starts at text; depth carries the parenthesis depth
// from line to line (a ')' never takes it below 0).
static int chain_line_length(const char* text, int* depth) {
  int n = 0;
  for (; text[n] && n < CHAIN_LINE_HARD; n++) {
    char c = text[n];
    if (n > CHAIN_LINE_SOFT && *depth == 0 && (c == '-' || c == '=')) break;
    if (c == '(') ++*depth;
    if (c == ')' && *depth > 0) --*depth;
  }
  return n;
}

void draw_chain_text() {
  if (!g_chaining || !g_chain_text[0]) return;
  const char* line = g_chain_text;
  int depth = 0;
  for (int k = 0; k < CHAIN_TEXT_LINES && *line; k++) {
    int n = chain_line_length(line, &depth);
    int x = g_label_x, y = g_label_y + CHAIN_LINE_STEP * k;
    for (int i = 0; i < n; i++) {
      unsigned char c = (unsigned char)line[i];
      int ink = strchr("()=-|", c) ? 0xB00003 : 0x000003;
      x += draw_glyph(c, x, y, ink, NO_PAPER, FONT_HELV15);
    }
    line += n;
  }
}

// The overlays of the wait step's pictures; whole: the picture was asked for whole (g_dirty).
static void draw_wait_overlays(bool whole) {
  int options = g_options.main_flags;
  if (!(options & LAYOUT_COMPACT)) draw_logic_diagram(g_band_x + 270, g_band_y + 140);
  if (!g_steering && g_view3d) {
    draw_line(g_frame, g_pointer_x - 8, g_pointer_y, g_pointer_x + 8, g_pointer_y, FRAME_WIDTH, FRAME_HEIGHT, 0x000000);
    draw_line(g_frame, g_pointer_x, g_pointer_y - 8, g_pointer_x, g_pointer_y + 8, FRAME_WIDTH, FRAME_HEIGHT, 0x000003);
  }
  if (g_assume_pick == 1) draw_text(539, 750, "Select Candidate", 0xCC2203, g_board_colour, FONT_PC6X8);
  if (!(options & LAYOUT_COMPACT) && (options & OPT_SOLUTION_DIGITS) && g_solution_known) draw_solution_digits();
  draw_chain_text();
  if (g_band_state)
    draw_text(499, 750, "LeftClick to Start, RightClick to Save", 0xCC2203, g_board_colour, FONT_PC6X8);
  if (whole) {
    g_blink_on = 0;
    g_stats_mode |= 0x4;
  }
  if (g_band_state) draw_rubber_band();
}

// The progress bar below the grid: a frame box and one box per step done.
static void draw_progress_bar() {
  int h = g_view3d ? 9 : 6;
  int y = -(g_grid_side / 2) - 18, z = 100;
  draw_candidate_box(0, y, z, g_progress_len / 2, h + 2, 6, 0xA0A0A0, 5);
  int colour = g_progress_colours[g_progress_colour];
  int style = g_view3d ? 12 : 5;
  int left = (int)std::floor(-g_progress_len / 2.0);
  for (int i = 0; i < g_progress_count; i++)
    draw_candidate_box(left + g_progress_step / 2 + i * g_progress_step + 1, y, z, g_progress_step / 2 - 1, h, 4,
                       colour, style);
}

// One picture into g_frame, handed over to the main window.
static void draw_picture(int mode) {
  s_mouse_x = g_mouse_x;
  s_mouse_y = g_mouse_y;
  s_steering = g_steering;
  s_singles = g_singles_count;
  s_grid_status = g_grid_status;
  s_blink_on = g_blink_on;
  if (g_view_flags == g_last_view_flags) {
    if (g_steering) {
      spin_from_mouse(0);
      build_view_matrix();
    } else if ((g_lines_style & 0x4) && g_view3d && (g_key_mods & 6) == 6) {
      spin_from_mouse(1);
    }
  } else {
    g_dirty = 1;
    if (g_view_flags & VIEW_FLAT_REQUEST) {
      g_steering = 0;
      mat3_from_euler(g_view_matrix, 0.0f, 0.0f, 0.0f);
    } else {
      build_view_matrix();
    }
    if (g_view3d) build_face_shade();
  }
  if ((g_lines_style & 0x4) && g_view3d) build_face_shade();
  int masked = g_display_flags & DISPLAY_REDRAW_MASK;
  if (masked != s_display_masked) {
    s_display_masked = masked;
    g_dirty = 1;
  }
  // The requests this picture answers are taken here. One the windows make from now on starts the
  // next picture: the picture's window operations (its hand-over above all) wait for the GUI
  // thread with the exclusion released, and the windows may then step the path, ask for an
  // analysis again or turn the wheel.
  bool whole = g_dirty.exchange(0) != 0;
  int path = g_cur_path;
  if (whole) compute_box_sizes();
  // Board, candidates, count filter, the current path's logic, the flat grid picture, the legend
  // and the grid picture on the board face, in both views.
  draw_cube_frame(mode);
  if (!g_view3d && (g_options.main_flags & OPT_COORDINATES)) draw_coordinates();
  if (mode == 0) draw_wait_overlays(whole || g_dirty);
  if (g_progress_on) draw_progress_bar();
  g_list_pos = 0;
  if (mode != 3) {
    g_stats_mode |= 0x4;
    g_last_path_drawn = path;
    g_last_view_flags = g_view_flags;
  }
  blit_frame_to_display();
}

// Every return: an empty board first when a command asked for it.
static int finish(int code) {
  if (g_clear_frame_request) {
    clear_frame_and_depth(g_frame, nullptr, g_board_colour);
    blit_frame_to_display();
    g_clear_frame_request = 0;
  }
  return code;
}

static bool is_key_result(int code) {
  return code == CMD_ENTRY_EDIT || code == CMD_ENTRY_NEW || code == CMD_QUIT || code == CMD_ESCAPE ||
         (code >= 1001 && code <= 1100);
}

// One polling pass up to the change test: a command code, or 0.
static int poll_requests() {
  engine_take_posted();   // the windows' writes handed over while the worker was busy, in order
  if (g_blink_restart) {
    g_blink_on = 1;
    g_blink_phase = 0;
    timer_d_start();
    g_blink_restart = 0;
  }
  bool high = (timer_d_elapsed_us() & BLINK_BIT) != 0;
  if (high && g_blink_phase == 1) {
    g_blink_phase = 0;
    g_blink_on = 1;
  } else if (!high && g_blink_phase == 0) {
    g_blink_phase = 1;
    g_blink_on = 0;
  }
  int key = g_posted_key.exchange(0);
  if (key) {
    int code = handle_view_key(key);
    if (is_key_result(code)) return code;
  }
  if (g_assume_pick == 2) return CMD_ASSUME_AT_CURSOR;
  if (g_reload) return CMD_RELOAD;
  if (g_job) {
    EngineBusyMark running(WORK_PASS);
    int code = map_request_word();
    if (code) return code;
  }
  if (g_pending_cmd) {
    EngineBusyMark running(WORK_PASS);
    int code = run_pending_command();
    if (code) return code;
  }
  if (g_display_flags != s_display_flags) {
    s_display_flags = g_display_flags;
    compute_box_sizes();
  }
  g_view_flags = g_view_options;
  if (g_morph_state) {
    int code = poll_morph_drag();
    if (code) return code;
  }
  int step = g_list_pos;
  if (step == 1 || step == -1) {
    int n = g_npaths;
    int p = g_cur_path + step;
    if (p >= n) p = 0;
    if (p < 0) p = n > 0 ? n - 1 : 0;
    g_cur_path = p;
    g_dirty = 1;
    g_list_pos = 2;
  }
  return 0;
}

static bool something_changed() {
  return g_band_state || g_cur_path != g_last_path_drawn || g_mouse_x != s_mouse_x || g_mouse_y != s_mouse_y ||
         g_view_flags != g_last_view_flags || g_dirty || (g_blink_on != s_blink_on && g_view3d) ||
         g_blink_redraw || g_steering != s_steering || g_singles_count != s_singles ||
         g_grid_status != s_grid_status;
}

int run_view_loop(int mode) {
  if (mode == 0 && g_wait_step_entry) g_wait_step_entry();
  EngineLockGuard held;
  enter_view(mode);
  if (mode != 0) {
    draw_picture(mode);
    return finish(0);
  }
  while (!g_quit) {
    int code = poll_requests();
    if (code) return finish(code);
    bool drew = something_changed();
    if (drew) {
      draw_picture(0);
      if (g_steering) continue;
    }
    // Idle while asleep: the GUI thread may take the queued writes.
    EngineBusyMark idle(WORK_IDLE);
    EngineUnlockScope sleeping;
    sleep_ms(drew ? PICTURE_SLEEP_MS : IDLE_SLEEP_MS);
  }
  return 0;
}
