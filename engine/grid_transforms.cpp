#include "engine/grid_transforms.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "render/picking.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"
#include "solver/step_history.h"
#include "solver/undo_history.h"

u16 g_set_perm[NSETS];
int g_replaying;

namespace {

void identity_perm() {
  for (int s = 0; s < NSETS; s++) g_set_perm[s] = (u16)s;
}

// The two sets trade places in the permutation (each is still mapped to itself before).
void perm_exchange(int a, int b) {
  g_set_perm[a] = (u16)b;
  g_set_perm[b] = (u16)a;
}

template <typename T>
void exchange(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

// The per-cell grids that move with the candidates but are not kept per solver step.
void exchange_cells(int cell_a, int cell_b) {
  exchange(g_solution[cell_a], g_solution[cell_b]);
  exchange(g_cell_colour[cell_a], g_cell_colour[cell_b]);
  exchange(g_check_mark[cell_a], g_check_mark[cell_b]);
}

// A line field of an AUR record naming a or b now names the other.
void rename_line(u8& field, int a, int b) {
  if (field == a) field = (u8)b;
  else if (field == b) field = (u8)a;
}

// Exchanges rows (columns = false) or columns (columns = true) a and b: the candidate states,
// unless replaying the per-cell grids and the AUR records' line fields, and in g_set_perm the
// line-digit sets of the two lines and the cells along them. a and b are 0..8.
void exchange_lines(bool columns, int a, int b) {
  for (int k = 0; k < 9; k++) {
    int cell_a = columns ? cell_index(k, a) : cell_index(a, k);
    int cell_b = columns ? cell_index(k, b) : cell_index(b, k);
    for (int d = 0; d < 9; d++) exchange(g_can_state[cell_a * 9 + d], g_can_state[cell_b * 9 + d]);
    if (!g_replaying) exchange_cells(cell_a, cell_b);
    perm_exchange(PLANE_N + cell_a, PLANE_N + cell_b);
    perm_exchange(columns ? set_id_c(a, k) : set_id_r(a, k), columns ? set_id_c(b, k) : set_id_r(b, k));
  }
  if (g_replaying) return;
  int n = g_naurs < 0 ? 0 : g_naurs > MAX_AURS ? MAX_AURS : g_naurs;
  for (int i = 0; i < n; i++) {
    u8* field = columns ? g_aurs[i].cols : g_aurs[i].rows;
    rename_line(field[0], a, b);
    rename_line(field[1], a, b);
  }
}

// Swaps two rows (columns) of one band (stack), or the whole bands (stacks) of two rows
// (columns) in different ones, and remaps every path.
void swap_lines(bool columns, int a, int b) {
  identity_perm();
  int band_a = a / 3, band_b = b / 3;
  if (band_a == band_b) {
    exchange_lines(columns, a, b);
  } else {
    for (int k = 0; k < 3; k++) {
      exchange_lines(columns, band_a * 3 + k, band_b * 3 + k);
      int box_a = columns ? k * 3 + band_a : band_a * 3 + k;
      int box_b = columns ? k * 3 + band_b : band_b * 3 + k;
      for (int d = 0; d < 9; d++) perm_exchange(set_id_b(box_a, d), set_id_b(box_b, d));
    }
  }
  remap_all_paths();
}

// The pair's constraint sets under g_set_perm; the virtual sets are dropped.
void remap_sets(SetBitset& sets) {
  SetBitset moved;
  set_bits_clear(moved);
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (set_bit_test(sets, s)) set_bit_set(moved, g_set_perm[s]);
  sets = moved;
}

bool line_in_range(int v) { return v >= 0 && v < 9; }

}  // namespace

void remap_all_paths() {
  SetBitset* truths = g_truth_bits;
  SetBitset* links = g_link_bits;
  int n = g_npaths < 0 ? 0 : g_npaths > MAX_PATH ? MAX_PATH : g_npaths;
  for (int p = 0; p < n; p++) {
    remap_sets(*path_truths(p));
    remap_sets(*path_links(p));
    path_candidates_from_truths(p);
    g_paths[p].flags &= ~PATH_ORDERED;
  }
  // The working pair and the other side of "Swap path/base" hold logic of this grid too; while
  // replaying they belong to the live grid, which is transformed once, not once per step.
  if (!g_replaying) {
    remap_sets(g_work_truths);
    remap_sets(g_work_links);
    remap_sets(g_saved_truths);
    remap_sets(g_saved_links);
  }
  if (g_cur_path >= 0 && g_cur_path < MAX_PATH) save_path_candidates(g_cur_path);
  g_truth_bits = truths;
  g_link_bits = links;
}

void transpose_grid() {
  for (int r = 0; r < 9; r++) {
    for (int c = r + 1; c < 9; c++) {
      for (int d = 0; d < 9; d++) exchange(g_can_state[can_index(r, c, d)], g_can_state[can_index(c, r, d)]);
      if (!g_replaying) exchange_cells(cell_index(r, c), cell_index(c, r));
    }
  }
  identity_perm();
  for (int line = 0; line < 9; line++) {
    for (int k = 0; k < 9; k++) {
      // Row-digit and column-digit sets trade planes; cells and boxes mirror on the diagonal.
      g_set_perm[set_id_r(line, k)] = (u16)set_id_c(line, k);
      g_set_perm[set_id_c(line, k)] = (u16)set_id_r(line, k);
      g_set_perm[set_id_n(line, k)] = (u16)set_id_n(k, line);
    }
  }
  for (int box = 0; box < 9; box++)
    for (int d = 0; d < 9; d++) g_set_perm[set_id_b(box, d)] = (u16)set_id_b(box % 3 * 3 + box / 3, d);
  remap_all_paths();
}

int morph_swap_rows_cols(int log) {
  int row_a = g_cursor_row, row_b = g_drag_from, col_a = g_cursor_col, col_b = g_drag_to;
  if (!line_in_range(row_a) || !line_in_range(row_b) || !line_in_range(col_a) || !line_in_range(col_b)) {
    log_message("Morph: drag outside the grid\n", 3);
    return 0;
  }
  char text[64];
  int len = snprintf(text, sizeof text, "Morph ");
  int swapped = 0;
  if (row_a != row_b) {
    len += snprintf(text + len, sizeof text - len, "(r%d,r%d) ", row_a + 1, row_b + 1);
    swap_lines(false, row_a, row_b);
    swapped = 1;
  }
  if (col_a != col_b) {
    len += snprintf(text + len, sizeof text - len, "(c%d,c%d) ", col_a + 1, col_b + 1);
    swap_lines(true, col_a, col_b);
    swapped = 1;
  }
  if (log && swapped && (g_logic_mode & LM_LOG_EDITS)) {
    snprintf(text + len, sizeof text - len, "\n");
    log_message(text, 1);
  }
  return swapped;
}

void transform_solver_paths(int transpose) {
  if (!g_solver_open || g_nsteps < 1) return;
  int npaths = g_npaths, cur_path = g_cur_path, step_cur = g_step_cur, step_top = g_step_top;
  LogicPath path0 = g_paths[0];
  SetBitset pair0[2] = {*path_truths(0), *path_links(0)};
  SetBitset* truth_ptr = g_truth_bits;
  SetBitset* link_ptr = g_link_bits;
  SetBitset truths = *g_truth_bits, links = *g_link_bits;
  static u8 live_states[NCANDS];
  memcpy(live_states, g_can_state, sizeof live_states);
  g_replaying = 1;
  g_npaths = 1;
  // Every recorded step, and the newest grid when it was stored after them.
  int last = g_nsteps < MAX_STEPS && step_held(g_nsteps) ? g_nsteps : g_nsteps - 1;
  for (int j = 0; j <= last; j++) {
    if (!step_held(j)) continue;
    g_step_top = j;
    step_load(0);
    g_truth_bits = path_truths(0);
    g_link_bits = path_links(0);
    if (transpose) transpose_grid();
    else morph_swap_rows_cols(0);
    g_paths[0].flags &= ~PATH_ORDERED;
    step_push(0);
  }
  g_npaths = npaths;
  g_paths[0] = path0;
  *path_truths(0) = pair0[0];
  *path_links(0) = pair0[1];
  g_cur_path = cur_path;
  g_truth_bits = truth_ptr;
  g_link_bits = link_ptr;
  *g_truth_bits = truths;
  *g_link_bits = links;
  g_step_cur = step_cur;
  g_step_top = step_top;
  g_replaying = 0;
  if (step_cur < g_nsteps) {
    step_goto(step_cur);
  } else {
    // The newest grid is the live one, transformed already: it stays, with its paths.
    memcpy(g_can_state, live_states, sizeof live_states);
  }
  if (g_cur_path >= 0 && g_cur_path < MAX_PATH) save_path_candidates(g_cur_path);
}

void transpose_all() {
  g_replaying = 0;
  if (!g_solver_open) history_save(1, 1);
  transpose_grid();
  if (g_solver_open) transform_solver_paths(1);
  if (g_logic_mode & LM_LOG_EDITS) log_message("Tranpose grid\n", 1);
  if (g_npaths > 1 || g_solver_open) history_reset(1);
  g_job = JOB_EDITED | JOB_NO_SINGLES;
  g_dirty = 1;
}

int morph_all(int) {
  g_replaying = 0;
  int swapped = morph_swap_rows_cols(1);
  if (!swapped) return 0;
  if (g_solver_open) transform_solver_paths(0);
  if (g_npaths > 1 || g_solver_open) history_reset(1);
  return swapped;
}
