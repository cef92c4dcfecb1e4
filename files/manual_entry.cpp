/*
 * Runs the interactive editing of g_can_state, from set-up through polling to acceptance or
 * rollback. run_puzzle_entry switches the view into entry mode, prepares the grid and calls
 * entry_loop, which turns pointer position, buttons, job bits and keys into edits or an ending.
 * Edits go straight into g_can_state, so an abort depends on the undo history to bring the old
 * grid back. set_entry_mode must be called in on/off pairs, because a second "on" would save the
 * already cleared view state over the real one.
 */
#include "files/manual_entry.h"

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/set_bars.h"
#include "engine/window_ops.h"
#include "engine/worker_thread.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/flat_painter.h"
#include "render/picture_handover.h"
#include "render/pixel_buffers.h"
#include "solver/grid_eval.h"
#include "solver/undo_history.h"

std::atomic<int> g_entry_mode{0};
int g_entry_saved = 1;
int g_entry_colours[256];

namespace {

constexpr int ALL_TOOLBAR_BUTTONS = -1;
constexpr int ALL_TOP_MENUS = 0xfff;    // the twelve top-level menus
constexpr int ENTRY_TOP_MENUS = 0xc04;  // menus 2, 10 and 11 stay on while entry runs
constexpr int BUTTON_LEFT = 0x1, BUTTON_RIGHT = 0x2;
constexpr int NO_CANDIDATE = -1;

// The view state that entry mode clears, as it was before.
int g_saved_main_flags, g_saved_entry_saved = 1, g_saved_bar_overlap;

enum EntryEnd { ENTRY_GOES_ON, ENTRY_ABORT, ENTRY_ACCEPT, ENTRY_ACCEPT_ALL };

void build_entry_colours() {
  int erase = (g_board_colour / 2 + g_board_shade) / 2;
  for (int v = 0; v < 256; v++)
    g_entry_colours[v] = v == CAN_TRUE ? ENTRY_GIVEN_INK : (v & CAN_OPEN) ? ENTRY_OPEN_INK : erase;
}

void redraw_candidate(int can, int ink) { redraw_cell(can_col(can), can_row(can), can_digit(can) + 1, ink); }

// Removes the givens of the candidate's cell; returns whether there was one.
bool remove_givens(int can) {
  bool removed = false;
  int first = can - can % 9;
  for (int k = first; k < first + 9; k++)
    if (g_can_state[k] == CAN_TRUE) {
      g_can_state[k] = 0;
      removed = true;
    }
  return removed;
}

void left_click(int can) {
  // A clicked given is set to 0 here, so the toggle below then opens that same candidate.
  bool removed = remove_givens(can);
  g_can_state[can] = (g_can_state[can] & CAN_OPEN) ? 0 : CAN_OPEN;
  redraw_all_cells(removed ? 1 : 0);
  // The loop polls whether a button is down, so without the wait for release one held click would
  // toggle again on the next pass.
  request_repaint_and_wait(1);
}

void right_click(int can) {
  u8 was = g_can_state[can];
  int first = can - can % 9;
  for (int k = first; k < first + 9; k++) g_can_state[k] = 0;
  if (was != CAN_TRUE) g_can_state[can] = CAN_TRUE;
  redraw_all_cells(1);
  request_repaint_and_wait(1);
}

// Opens all 81 candidates of the digit when at most ENTRY_PLANE_LIMIT are open, else clears them.
void toggle_plane(int digit) {
  // With 40 open candidates the key opens all 81, with 41 it clears them; pressing it again after
  // an opening therefore clears the plane.
  int open = 0;
  for (int cell = 0; cell < NCELLS; cell++) open += g_can_state[cell * 9 + digit] == CAN_OPEN;
  u8 state = open <= ENTRY_PLANE_LIMIT ? CAN_OPEN : 0;
  for (int cell = 0; cell < NCELLS; cell++) g_can_state[cell * 9 + digit] = state;
  redraw_all_cells(1);
  request_repaint_and_wait(1);
}

int job_ending() {
  // One copy of the shared word serves all three tests. With several bits set, abort wins over
  // save, and save over adding candidates.
  int job = g_job;
  if (job & JOB_ENTRY_ABORT) return ENTRY_ABORT;
  if (job & JOB_ENTRY_SAVE) return ENTRY_ACCEPT;
  if (job & JOB_ENTRY_ADD_CANDIDATES) return ENTRY_ACCEPT_ALL;
  return ENTRY_GOES_ON;
}

int key_ending() {
  if (g_posted_key == 0) return ENTRY_GOES_ON;
  int key = map_entry_key(wait_posted_key());
  if (key >= '1' && key <= '9') toggle_plane(key - '1');
  if (key == KEY_ESCAPE) return ENTRY_ABORT;
  if (key == 's') return ENTRY_ACCEPT;
  if (key == 'S') return ENTRY_ACCEPT_ALL;
  return ENTRY_GOES_ON;
}

// The candidate under the pointer, or NO_CANDIDATE.
int pointed_candidate() {
  int column, row, sub = hit_test_entry_cell(&column, &row);
  if (column < 0 || row < 0) return NO_CANDIDATE;
  if (sub <= 0) {
    log_printf(2, "CAND=%d \n", sub);
    return NO_CANDIDATE;
  }
  if (sub > 9) {
    log_message("CAND 9+\n", 1);
    return NO_CANDIDATE;
  }
  return can_index(row, column, sub - 1);
}

int entry_loop() {
  // Clears button bits from before the loop, which could otherwise count as a click on the first
  // candidate hovered.
  g_mouse_buttons = 0;
  int hovered = NO_CANDIDATE;
  for (;;) {
    if (g_quit) return ENTRY_ABORT;
    int over = pointed_candidate();
    if (over != hovered) {
      if (hovered != NO_CANDIDATE) {
        redraw_candidate(hovered, g_entry_colours[g_can_state[hovered]]);
        request_repaint_and_wait(0);
      }
      if (over != NO_CANDIDATE) {
        redraw_candidate(over, ENTRY_HOVER_INK);
        request_repaint_and_wait(0);
      }
      hovered = over;
    }
    if ((g_mouse_buttons & BUTTON_LEFT) && hovered != NO_CANDIDATE) left_click(hovered);
    if ((g_mouse_buttons & BUTTON_RIGHT) && hovered != NO_CANDIDATE) right_click(hovered);
    int end = job_ending();
    if (end != ENTRY_GOES_ON) {
      g_job = 0;
      return end;
    }
    end = key_ending();
    if (end != ENTRY_GOES_ON) return end;
    // Declared last in the pass, so that polling and edits run with the engine exclusion held and
    // only the sleep without it.
    EngineUnlockScope idle;
    sleep_ms(ENTRY_POLL_MS);
  }
}

}  // namespace

void set_entry_mode(int on) {
  if (on) {
    g_entry_mode = 1;
    g_saved_main_flags = g_options.main_flags;
    g_saved_entry_saved = g_entry_saved;
    g_saved_bar_overlap = g_bar_overlap;
    g_options.main_flags = (u16)(g_options.main_flags & ENTRY_KEEP_OPTIONS);
    g_entry_saved = 0;
    g_bar_overlap = 0;
    disable_toolbar_buttons(ALL_TOOLBAR_BUTTONS);
    enable_top_menus(ALL_TOP_MENUS, ENTRY_TOP_MENUS);
    enable_puzzle_edit_items(1);
    select_draw_target(1);
  } else {
    g_entry_mode = 0;
    enable_toolbar_buttons(ALL_TOOLBAR_BUTTONS);
    enable_top_menus(ALL_TOP_MENUS, ALL_TOP_MENUS);
    g_options.main_flags = (u16)g_saved_main_flags;
    g_entry_saved = g_saved_entry_saved;
    g_bar_overlap = g_saved_bar_overlap;
    enable_puzzle_edit_items(0);
    select_draw_target(0);
  }
  init_palette();
  g_dirty = 1;
}

int hit_test_entry_cell(int* column, int* row) {
  int c = 4 * g_cell_unit;
  if (c <= 0) c = 56;
  int dx = g_mouse_x + g_view_left - g_panel_x - g_grid_side / 2 + 60;
  int dy = g_mouse_y + g_view_top - g_panel_y - g_grid_side / 2 + 60;
  int col = dx / c, r = dy / c;
  // Integer division truncates toward zero, so dx = -5 with c = 56 gives column 0; only the sign
  // test marks it as off the grid.
  if (col > 8 || dx < 0) col = -1;
  if (r > 8 || dy < 0) r = -1;
  *column = col;
  *row = r;
  // With c = 56, dx = 130 and dy = 20 the cell is column 2, row 0. The remainders 18 and 20 give
  // sx = 0 and sy = 1, so the result is 4.
  int sx = 3 * (dx - col * c) / c, sy = 3 * (dy - r * c) / c;
  // Takes effect right of the grid, where column -1 makes the remainder larger than a cell; inside
  // the grid sx is at most 2.
  if (sx > 2) sx = 2;
  if (sy > 2) sy = 2;
  return 3 * sy + sx + 1;
}

int map_entry_key(int key) {
  if (key == 10 || key == 13) return (g_posted_key_mods & KEY_MOD_SHIFT) ? 'S' : 's';
  if ((key >= '0' && key <= '9') || key == KEY_ESCAPE) return key;
  return 0;
}

void request_repaint_and_wait(int wait_release) {
  g_paint_request = 1;
  publish_grid_image();
  // Lasts to the end of the function, so it covers both waits. The g_quit tests end them at
  // shutdown even if the request is never cleared.
  EngineUnlockScope waiting;
  while (g_paint_request != 0 && !g_quit) sleep_ms(PAINT_POLL_MS);
  if (!wait_release) return;
  while (g_mouse_buttons != 0 && !g_quit) sleep_ms(PAINT_POLL_MS);
}

int run_puzzle_entry(int fresh) {
  build_entry_colours();
  set_entry_mode(1);
  // An abort restores from the undo history, so the checkpoint must hold the old grid before the
  // first change to g_can_state.
  if (fresh) {
    reset_current_path(0);
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = 0;
  } else {
    history_save(1, 1);
  }
  draw_grid_lines(1);
  redraw_all_cells(1);
  request_repaint_and_wait(0);

  int end = entry_loop();
  if (end == ENTRY_ABORT) {
    history_restore(1, 1);
    history_restore_indexes();
  } else {
    if (end == ENTRY_ACCEPT_ALL) {
      // Opens every candidate that is not a given, whatever was eliminated by hand; apply_singles
      // then works from this full set.
      for (int can = 0; can < NCANDS; can++)
        if (g_can_state[can] != CAN_TRUE) g_can_state[can] |= CAN_OPEN;
      apply_singles(0);
      redraw_all_cells(0);
      request_repaint_and_wait(1);
    }
    evaluate_grid(EVAL_EDITED);
  }
  draw_grid_lines(1);
  set_entry_mode(0);
  clean_busets();
  redraw_grid_2d(0);
  publish_grid_image();
  g_job = JOB_EDITED;
  return 0;
}
