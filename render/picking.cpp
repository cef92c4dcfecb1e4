/*
 * Turns the pointer position into a cell and digit and lets mouse events act on them: selecting,
 * editing the current path, marking, dragging and stepping. Both views are picked through
 * pick_candidate, and hover_at turns a hit into the cursor and hover words that the rest reads.
 * mouse_select is the centre of the clicks; the first click leaves an anchor and one selected
 * candidate, and a second click is judged against both. Entry points change the shared words under
 * the engine exclusion, while g_stop, g_band_state and g_list_pos are also used before or without
 * it. A changed picture is requested through g_dirty.
 */
#include "render/picking.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/set_bars.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/puzzle_file.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/cube_scene.h"
#include "render/logic_diagram.h"
#include "render/logic_drawing.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/screen_layout.h"
#include "render/view_loop.h"
#include "solver/chain_recorder.h"
#include "solver/step_solver.h"
#include "solver/undo_history.h"

int g_cursor_row, g_cursor_col, g_cursor_digit;
u8 g_can_sel[NCANDS];
int g_hover_set;
u8 g_cell_sel[NCELLS];
int g_selection_on;
int g_hover_can;
int g_hover_cell;
int g_last_hover;
int g_select_set = -1;
int g_anchor_row = ANCHOR_NONE, g_anchor_col, g_anchor_digit;
int g_click_button;
// Atomic because press_stops_command and click_stops_command read it without holding the
// exclusion.
std::atomic<int> g_band_state{0};
int g_band_x0, g_band_y0, g_band_x1, g_band_y1;
int g_drag_from, g_drag_to;

constexpr int MOD_SHIFT = KEY_MOD_SHIFT, MOD_ALT = KEY_MOD_ALT, MOD_CTRL = KEY_MOD_CTRL;
constexpr u16 OPT_FREEZE_3D = 0x0008;     // main option flags: "Freeze 3D on entry"
constexpr int DF_USER_MARK_VIEW = 0x8000000;
// Must stay above PICK_RANGE_SQ, so that a candidate within range can always replace the starting
// value.
constexpr int PICK_START_SQ = 10000000;   // the 3D search starts from this squared distance

// ---- Picking ------------------------------------------------------------------------------

// The pointer relative to the flat grid's top-left corner.
static void pointer_on_grid(int* gx, int* gy) {
  int half = g_grid_side / 2;
  *gx = g_mouse_x + 60 + g_view_left - (half + g_panel_x);
  *gy = g_mouse_y + 60 + g_view_top - (half + g_panel_y);
}

// The sign is tested before dividing because integer division rounds toward zero: with w = 60, a
// pointer at -5 would otherwise land in cell 0.
static int cell_of(int g, int w) {
  if (g < 0) return -1;
  int k = g / w;
  return k > 8 ? -1 : k;
}

static int clamp3(int v) { return v < 0 ? 0 : v > 2 ? 2 : v; }

int pick_candidate_2d(int* column, int* row) {
  int gx, gy;
  pointer_on_grid(&gx, &gy);
  int w = 4 * g_cell_unit;
  // A cell is four units wide; a unit of 0 counts as outside the grid and avoids the division by
  // zero.
  int c = w > 0 ? cell_of(gx, w) : -1, r = w > 0 ? cell_of(gy, w) : -1;
  if (c < 0 || r < 0) {
    *column = *row = -1;
    return 1;
  }
  *column = c;
  *row = r;
  // px and py lie in 0..w-1, so each third comes out as 0..2 without clamping.
  int px = gx - w * c, py = gy - w * r;
  int sx = 3 * px / w, sy = 3 * py / w;
  if (g_bar_overlap) {
    // The painter moved digit p by (dx, dy): dx by its row of the sub-grid, dy by its column.
    int p = 3 * sy + sx;
    // The shift is taken from the digit first guessed at the pointer, then the third is computed
    // again. With w = 60, px = 17 and py = 5 the guess is p = 0, so dx = -4 and dy = 4; 3 * 21 /
    // 60 gives sx = 1 and sy stays 0, which makes the digit 2 instead of 1. The corrected position
    // can leave the cell, hence the clamp.
    int dx = (p / 3 - 1) * 4, dy = -(p % 3 - 1) * 4;
    sx = clamp3(3 * (px - dx) / w);
    sy = clamp3(3 * (py - dy) / w);
  }
  return 3 * sy + sx + 1;
}

int pick_candidate_3d(int* column, int* row) {
  int gx, gy;
  pointer_on_grid(&gx, &gy);
  int half = g_grid_side / 2;
  // Screen y grows downward, but the recorded cube positions have their origin at the grid's
  // centre and y upward.
  int x = gx - half, y = half - gy;
  int best = -1, best_sq = PICK_START_SQ;
  for (int can = 0; can < NCANDS; can++) {
    int cx = g_cand_screen_x[can], cy = g_cand_screen_y[can];
    // Candidates without a recorded screen position cannot be picked.
    if (cx == SCREEN_NONE || cy == SCREEN_NONE) continue;
    int sq = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    if (sq < best_sq) {
      best_sq = sq;
      best = can;
    }
  }
  // The limit itself is excluded: an offset of (7, 7) gives 98 and is picked, (6, 8) gives 100 and
  // is not.
  if (best < 0 || best_sq >= PICK_RANGE_SQ) {
    *column = *row = -1;
    return -1;
  }
  *column = can_col(best);
  *row = can_row(best);
  return can_digit(best);
}

int pick_candidate(int* column, int* row) {
  if (g_view3d) return pick_candidate_3d(column, row);
  int digit = pick_candidate_2d(column, row) - 1;
  // The 2D pick returns 1 outside the grid, which would pass for digit index 0 here; the column
  // tells the two apart.
  return *column < 0 ? -1 : digit;
}

// The digit mask of the cell (row, column) for g_hover_cell.
static int cell_digit_mask(int row, int column) {
  // The open bits start at 0x4 and the true bits at 0x40000, so nine digits of each fit without
  // overlap: an open digit 3 (k = 2) sets 0x10.
  int mask = 0;
  for (int k = 0; k < 9; k++) {
    int s = g_can_state[can_index(row, column, k)];
    if (s & CAN_OPEN) mask |= HOVER_OPEN << k;
    if (s == CAN_TRUE) mask |= HOVER_TRUE << k;
  }
  return mask;
}

// Cursor, hovered candidate and its cell; g_dirty when the hovered candidate changed.
static void hover_at(int row, int column, int digit) {
  g_cursor_row = row;
  g_cursor_col = column;
  g_cursor_digit = digit;
  g_hover_can = can_index(row, column, digit);
  // Refreshed even when the candidate is the same as before, since the states of the cell's digits
  // may have changed under a resting pointer.
  g_hover_cell = cell_digit_mask(row, column);
  if (g_hover_can != g_last_hover) g_dirty = 1;
  g_last_hover = g_hover_can;
}

int track_hover_candidate() {
  int column, row, digit = pick_candidate(&column, &row);
  if (column < 0 || row < 0 || digit < 0) return 0;
  hover_at(row, column, digit);
  return 1;
}

// ---- Selections ---------------------------------------------------------------------------

void clear_selection(int flags) {
  if (!(flags & 1)) return;
  memset(g_cell_sel, 0, sizeof g_cell_sel);
  memset(g_can_sel, 0, sizeof g_can_sel);
}

int selection_state(int row, int column, int digit) {
  if (row < 0 || row > 8 || column < 0 || column > 8 || digit < 0 || digit > 8) return 0;
  // The candidate's own mark is asked first, so it wins when its cell is selected as well.
  if (g_can_sel[can_index(row, column, digit)]) return 3;
  if (g_cell_sel[cell_index(row, column)]) return 2;
  return 0;
}

int count_selected_candidates() {
  int n = 0;
  for (u8 sel : g_can_sel) n += sel != 0;
  return n;
}

int count_selected_cells() {
  int n = 0;
  for (u8 sel : g_cell_sel) n += sel != 0;
  return n;
}

// Only the anchor's row is reset; its column and digit go stale, and the readers reject the anchor
// by its negative row. g_select_set is left as it is.
static void deselect_all() {
  clear_selection(1);
  g_selection_on = 0;
  g_anchor_row = ANCHOR_NONE;
  g_dirty = 1;
}

// ---- The rubber band ----------------------------------------------------------------------

static int band_corner_x() { return g_mouse_x + g_band_x + 93; }
static int band_corner_y() { return g_mouse_y + g_band_y + 104; }

void start_rubber_band() {
  g_band_x0 = g_band_x1 = band_corner_x();
  g_band_y0 = g_band_y1 = band_corner_y();
  // Set after both corners, so that a view loop which sees the band shown also finds its corners.
  g_band_state = 1;
}

static int clamp_to(int v, int limit) { return v < 0 ? 0 : v >= limit ? limit - 1 : v; }

void draw_rubber_band() {
  if (!g_band_state) return;
  g_band_x1 = band_corner_x();
  g_band_y1 = band_corner_y();
  // Only the drawn copies are limited to the frame; the stored corners keep the pointer's true
  // position. A value of FRAME_WIDTH becomes FRAME_WIDTH - 1.
  int x0 = clamp_to(g_band_x0, FRAME_WIDTH), x1 = clamp_to(g_band_x1, FRAME_WIDTH);
  int y0 = clamp_to(g_band_y0, FRAME_HEIGHT), y1 = clamp_to(g_band_y1, FRAME_HEIGHT);
  draw_line(g_frame, x0, y0, x1, y0, FRAME_WIDTH, FRAME_HEIGHT, BAND_COLOUR);
  draw_line(g_frame, x1, y0, x1, y1, FRAME_WIDTH, FRAME_HEIGHT, BAND_COLOUR);
  draw_line(g_frame, x1, y1, x0, y1, FRAME_WIDTH, FRAME_HEIGHT, BAND_COLOUR);
  draw_line(g_frame, x0, y1, x0, y0, FRAME_WIDTH, FRAME_HEIGHT, BAND_COLOUR);
}

// ---- The click ----------------------------------------------------------------------------

// The set shared by the anchor candidate A and the clicked candidate B that a second click
// toggles, or -1: their cell; for equal digits their row or column (with Alt the box of A
// instead), or the box of A when they share only the box.
static int shared_set(int ra, int ca, int da, int rb, int cb, int db, bool alt) {
  // Examples: digits 2 and 7 of one cell give the cell's set, equal digits at (0, 0) and (0, 5)
  // give the row's. With Alt the latter gives the box of (0, 0), which does not hold the second
  // candidate; set_holds_open then refuses it.
  if (ra == rb && ca == cb) return da != db ? set_id_n(ra, ca) : -1;
  if (da != db) return -1;
  int box = cell_box(ra, ca);
  if (ra == rb || ca == cb) {
    if (alt) return set_id_b(box, da);
    return ra == rb ? set_id_r(ra, da) : set_id_c(ca, da);
  }
  return cell_box(rb, cb) == box ? set_id_b(box, da) : -1;
}

// Both candidates must still be open in the set; membership by position alone is not enough.
static bool set_holds_open(int set, int a, int b) {
  i16 members[NCANDS];
  int n = set_open_candidates(set, members);
  bool has_a = false, has_b = false;
  for (int k = 0; k < n; k++) {
    has_a |= members[k] == a;
    has_b |= members[k] == b;
  }
  return has_a && has_b;
}

// The second click of an edit: the clicked candidate again toggles it in the current path
// (candidate-edit mode); another candidate toggles the set it shares with the anchor in the
// current click role. Returns whether the path changed.
static bool edit_path_by_click(int row, int column, int digit) {
  if (!edit_mode_active()) return false;
  int ra = g_anchor_row, ca = g_anchor_col, da = g_anchor_digit;
  // Rejects the anchor after a deselect or an outside click (negative row) and a cell anchor
  // (digit -1).
  if (ra < 0 || ra > 8 || ca < 0 || ca > 8 || da < 0 || da > 8) return false;
  if (ra == row && ca == column && da == digit) {
    if (!(g_logic_mode & LM_CAND_EDIT)) return false;
    // g_hover_can is the clicked candidate because mouse_select has called hover_at before.
    return toggle_path_candidate(g_hover_can) != 0;
  }
  int set = shared_set(ra, ca, da, row, column, digit, (g_key_mods & MOD_ALT) != 0);
  if (set < 0 || !set_holds_open(set, can_index(ra, ca, da), can_index(row, column, digit))) return false;
  toggle_set_and_clean(set, g_cursor_mode);
  clean_busets();
  g_job = JOB_EDITED;
  return true;
}

// The user-mark view's click: blue (bit 0x08) without Shift, red (0x04) with it; the other
// colour is cleared.
static void toggle_view_mark(int can) {
  u8 s = g_can_state[can];
  // The exclusive-or toggles the chosen colour and the mask drops the other, so a candidate
  // carries at most one: Shift on a blue mark turns it red, and Shift again clears it.
  if (g_key_mods & MOD_SHIFT) s = (u8)((s ^ CAN_EDIT1) & ~CAN_EDIT2);
  else s = (u8)((s ^ CAN_EDIT2) & ~CAN_EDIT1);
  g_can_state[can] = s;
  g_dirty = 1;
}

static bool cell_has_true_digit(int row, int column) {
  for (int k = 0; k < 9; k++)
    if (g_can_state[can_index(row, column, k)] == CAN_TRUE) return true;
  return false;
}

bool press_stops_command() {
  if (g_search_busy || g_band_state || g_assume_pick == 1) return false;
  int gx, gy;
  pointer_on_grid(&gx, &gy);
  return gx >= 0 && gx < g_grid_side && gy >= 0 && gy < g_grid_side;
}

// Whether a click that reaches the grid may stop a running command before waiting for the
// exclusion that the command holds.
static bool click_stops_command() {
  // Stricter than press_stops_command: an existing stop request is left alone, and in the cube the
  // pointer must be near a recorded candidate, not merely within the grid's square.
  if (g_search_busy || g_band_state || g_assume_pick == 1 || g_stop != 0) return false;
  int column, row;
  return pick_candidate(&column, &row) >= 0;
}

// The tests run from special modes to ordinary selection, and each one that applies ends the
// click: diagram, rubber band, outside the grid, assumption pick, user marks, chain recording,
// then deselect, path edit and selection.
void mouse_select(int menu) {
  if (click_stops_command()) g_stop = 1;
  EngineLockGuard held;
  // Asked again under the exclusion, because a search may have begun while the click waited.
  if (g_search_busy) return;
  if (!menu && diagram_hit_test(0)) return;
  if (g_band_state) {
    if (menu) {
      g_band_state = 0;
    } else {
      // A left click while the band is shown starts a new band at the old second corner; a right
      // click ends it and keeps the corners.
      g_band_x0 = g_band_x1;
      g_band_y0 = g_band_y1;
      g_band_x1 = band_corner_x();
      g_band_y1 = band_corner_y();
    }
    return;
  }
  int column, row, digit = pick_candidate(&column, &row);
  if (column < 0 || row < 0 || digit < 0) {
    clear_selection(1);
    g_anchor_row = ANCHOR_OUTSIDE;
    g_selection_on = 0;
    return;
  }
  hover_at(row, column, digit);
  int can = g_hover_can;
  if (g_assume_pick == 1) {
    // hover_at has already put the picked candidate into the cursor; 2 reports that the pick was
    // made.
    g_assume_pick = 2;
    update_panel_cursor(0);
    g_selection_on = 0;
    return;
  }
  int s = g_can_state[can];
  if (g_display_flags & DF_USER_MARK_VIEW) {
    if (!menu && !cell_has_true_digit(row, column)) {
      toggle_view_mark(can);
      return;
    }
    // With the state blanked, the candidate no longer counts as open, so the click below addresses
    // the whole cell and cannot edit the path.
    s = 0;
  }
  int sel = selection_state(row, column, digit);
  bool same = can == g_select_set;
  // Cleared for a repeated click; it is set again below if this click ends up selecting.
  if (same) g_select_set = -1;
  // Written only over 0, so another pending stop value survives.
  if (g_stop == 0) g_stop = 1;
  // Counted before any change; the edit and the last-item test below rely on the numbers before
  // this click.
  int nc = count_selected_candidates(), ncell = count_selected_cells();
  if (g_chaining) {
    chain_add_click(g_hover_can);
    return;
  }
  int mods = g_key_mods;
  bool ctrl = mods & MOD_CTRL, left = !menu;
  // A plain left click on something selected, other than the candidate selected last, drops the
  // whole selection.
  if (left && !ctrl && sel != 0 && !same) {
    deselect_all();
    return;
  }
  if (!ctrl && (sel == 0 || (same && left))) {
    // An edit needs exactly one selected candidate from the click before, and it must run before
    // the anchor is overwritten. Click A, then B in the same row: nc is 1 and their row set is
    // toggled. If nothing changes, the click goes on as an ordinary selection of B.
    bool changed = left && nc == 1 && (s & CAN_OPEN) && edit_path_by_click(row, column, digit);
    clear_selection(1);
    nc = ncell = 0;
    if (changed) {
      g_selection_on = 0;
      g_anchor_row = ANCHOR_NONE;
      g_dirty = 1;
      return;
    }
  }
  // A right click on a selected item skips the toggling, so that the menu acts on the selection as
  // it stands.
  if (!(sel != 0 && menu)) {
    bool on_cell = !(s & CAN_OPEN) || (mods & MOD_SHIFT);
    int item_digit = on_cell ? -1 : digit;
    // Compared before the anchor moves to this click. A cell is recorded with digit -1, so a cell
    // and a candidate in it are different items.
    bool at_anchor = g_anchor_row == row && g_anchor_col == column && g_anchor_digit == item_digit;
    g_anchor_row = row;
    g_anchor_col = column;
    g_anchor_digit = item_digit;
    // A left click on the last clicked item with nothing selected (a command has cleared the
    // selection since) deselects; a right click selects it again and opens its menu.
    if (at_anchor && !menu && nc <= 0 && ncell <= 0) {
      deselect_all();
      return;
    }
    u8& mark = on_cell ? g_cell_sel[cell_index(row, column)] : g_can_sel[can];
    mark = !mark;
    // The counts include this item if it was marked, so 1 means that the toggle has just removed
    // the last one.
    bool only = on_cell ? (ncell <= 1 && nc == 0) : (nc <= 1 && ncell == 0);
    if (!mark && only) {
      deselect_all();
      return;
    }
  }
  g_selection_on = 1;
  g_select_set = can;
  if (menu) {
    // Requested before the menu opens, so that the view loop can show the selection behind it.
    g_dirty = 1;
    int closed;
    {
      // The exclusion is given back while the menu is open and taken again at the end of this
      // block, before the selection words are written. The menu gets the state s read before.
      EngineUnlockScope menu_is_modal;
      closed = popup_grid_context_menu(s);
    }
    if (closed) g_selection_on = 0;
  }
  g_dirty = 1;
}

// ---- Entry points -------------------------------------------------------------------------

void mouse_press_select() {
  g_click_button = 1;
  mouse_select(0);
  g_blink_restart = 1;
}

void mouse_drag_select() {
  {
    // Held for the steering decision only; mouse_select below takes the exclusion for itself.
    EngineLockGuard held;
    if (!(g_view_flags & VIEW_FLAT_REQUEST)) {
      if (g_steering) {
        g_steering = 0;
        g_grip_x = g_mouse_x;
        g_grip_y = g_mouse_y;
        draw_cursor_marks(g_grip_x, g_grip_y, 1);
        return;
      }
      int dx = g_mouse_x - g_grip_x, dy = g_mouse_y - g_grip_y;
      // An offset of (5, 1) gives 26 and starts steering; (5, 2) gives 29 and is treated as a
      // right click.
      if (dx * dx + dy * dy < GRIP_RANGE_SQ) {
        g_steering = 1;
        return;
      }
    }
  }
  g_click_button = 2;
  mouse_select(1);
}

void mouse_double_click() {
  int hit = diagram_hit_test(0);
  {
    EngineLockGuard held;
    if (hit == 2) {
      // Cycles through 0, 1 and 2.
      g_diagram_view = (g_diagram_view + 1) % 3;
      g_dirty = 1;
      return;
    }
    if (hit == 1) return;
    if (!(g_logic_mode & (LM_CAND_EDIT | LM_AUTO_LINKS))) {
      g_cursor_mode = g_cursor_mode ? 0 : 1;
      update_panel_cursor(0);
      g_dirty = 1;
      return;
    }
  }
  mouse_press_select();
}

void diagram_mouse_up() {
  diagram_hit_test(1);
  g_dirty = 1;
}

void mouse_drag_candidate(int press) {
  EngineLockGuard held;
  g_dirty = 1;
  if (!press) {
    int held_down = 1;
    // Only a held button becomes a release to be handled; a release without a press, or a second
    // one, resets the drag to none.
    if (!g_morph_state.compare_exchange_strong(held_down, 2)) g_morph_state = 0;
    return;
  }
  // A new drag waits until the previous one, held or released, has been taken back to 0.
  if (g_morph_state != 0) return;
  history_save(1, 1);
  if (diagram_hit_test(0)) return;
  int column, row, digit = pick_candidate(&column, &row);
  if (column < 0 || row < 0 || digit < 0) {
    clear_selection(1);
    return;
  }
  hover_at(row, column, digit);
  if (g_assume_pick) return;
  g_morph_state = 1;
  // Despite their names these are the row and column of the starting candidate, not two ends of
  // the drag.
  g_drag_from = row;
  g_drag_to = column;
}

bool listing_wheel_step(int rotation) {
  int waits = LIST_WAITS_FOR_WHEEL;
  // The exchange succeeds only while the listing still waits, so one wait takes one answer and
  // later turns fall through to the other uses of the wheel.
  return g_list_pos.compare_exchange_strong(waits, rotation >= 0 ? -1 : 1);
}

int mouse_wheel_step(int rotation) {
  EngineLockGuard held;
  if (listing_wheel_step(rotation)) return 1;
  bool editing = (g_logic_mode & (LM_CAND_EDIT | LM_SET_EDIT)) != 0;
  if (g_logic_mode & LM_COVER_VIEW) {
    // Turning down goes to the previous item here, whereas for puzzles and paths below it goes
    // forward.
    if (rotation < 0) prev_logic_item();
    else next_logic_item();
  } else if (editing && (g_key_mods & MOD_SHIFT) && g_puzzle_count >= 2) {
    // With g_keep_logic set no puzzle is changed, yet the event still counts as used.
    if (!g_keep_logic) {
      if (rotation < 0) next_puzzle_or_path(1);
      else prev_puzzle_or_path(1);
    }
  } else if (editing && g_npaths >= 2) {
    // A step that has not been consumed yet is not overwritten; the event is passed on without a
    // stop request.
    if (g_list_pos != 0) return 0;
    g_list_pos = rotation < 0 ? 1 : -1;
  } else {
    return 0;
  }
  g_stop = 1;
  g_dirty = 1;
  return 1;
}

void toggle_3d_view() {
  EngineLockGuard held;
  bool freeze = (g_options.main_flags & OPT_FREEZE_3D) != 0;
  // The current view is read from g_view_flags, but the new one is written to g_view_options, so
  // refresh_display_mode has to follow both branches.
  if (g_view_flags & VIEW_FLAT_REQUEST) {
    g_view3d = 1;
    g_view_options = g_view_flags & ~VIEW_FLAT_REQUEST;
    if (!freeze) g_steering = 1;
  } else {
    g_view_options = g_view_flags | VIEW_FLAT_REQUEST;
    // Without the freeze option the cube's angles are reset on leaving it, and entering it starts
    // steering at once; with the option the angles are kept and steering waits for the grip.
    if (!freeze) g_angle_a = g_angle_b = 0.0f;
    g_steering = 0;
    g_view3d = 0;
  }
  refresh_display_mode();
  g_dirty = 1;
}
