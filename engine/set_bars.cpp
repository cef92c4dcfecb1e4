/*
 * Tests whether the bars of a path's sets would cover each other, and hands those bars to the line
 * map. check_set_bar_overlap clears g_bar_map once, then set_bars_overlap lays the truths and
 * after them the links into it, each set under a new pass number, until a run meets a foreign bar.
 * Drawing is a separate route: draw_path_sets goes through mark_set_bars and set_bar_span to
 * mark_cells_on_line and does not read the overlap result.
 */
#include "engine/set_bars.h"

#include <climits>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/cube_links.h"
#include "solver/aur.h"

u8 g_bar_map[BAR_POSITIONS];
int g_bar_stamp[BAR_POSITIONS];
int g_bar_pass;
int g_bar_overlap;

// Raising the number makes every older stamp stale without clearing the array for each set. At
// INT_MAX the stamps are wiped and counting restarts at 1, because 0 is the value of an unstamped
// position.
static void new_pass() {
  if (++g_bar_pass == INT_MAX) {
    memset(g_bar_stamp, 0, sizeof g_bar_stamp);
    g_bar_pass = 1;
  }
}

// Whether a link's bar is drawn: the links the last evaluation took, or all of them while AURs
// are shown.
static bool link_drawn(int set) {
  return (g_set_role[set] & SR_LINK_ROW) || (g_naurs > 0 && (g_logic_mode & LM_AURS));
}

// ---- overlap ----

// Horizontal run in row r over columns c1..c2 for digit d: the digit's own position takes the
// bar; a foreign bar of the same sub-row in a position not of this pass is a conflict.
static bool run_horizontal(int r, int c1, int c2, int d) {
  if (c1 > c2) {
    int t = c1;
    c1 = c2;
    c2 = t;
  }
  int o = d % 3;
  for (int c = c1; c <= c2; c++)
    for (int k = 0; k < 3; k++) {
      // For d = 4 in row 0, column 2 the three positions are 21, 22 and 23, and 22 is the digit's
      // own. A bar already at 21 or 23 is a conflict; one at 22 belongs to the same digit and is
      // not.
      int pos = (r * 9 + c) * 9 + d / 3 * 3 + k;
      if (g_bar_stamp[pos] == g_bar_pass) continue;
      if (k != o) {
        if (g_bar_map[pos] & BAR_HORIZONTAL) return true;
      } else {
        g_bar_map[pos] |= BAR_HORIZONTAL;
        g_bar_stamp[pos] = g_bar_pass;
      }
    }
  return false;
}

// Vertical run in column c over rows r1..r2 for digit d, along the digit's sub-column.
static bool run_vertical(int c, int r1, int r2, int d) {
  if (r1 > r2) {
    int t = r1;
    r1 = r2;
    r2 = t;
  }
  int o = d % 3;
  for (int r = r1; r <= r2; r++)
    for (int k = 0; k < 3; k++) {
      int pos = (r * 9 + c) * 9 + k * 3 + o;
      if (g_bar_stamp[pos] == g_bar_pass) continue;
      // The sub-column is fixed here and k walks the sub-rows, so the test singles out k = d / 3.
      if (k * 3 + o != d) {
        if (g_bar_map[pos] & BAR_VERTICAL) return true;
      } else {
        g_bar_map[pos] |= BAR_VERTICAL;
        g_bar_stamp[pos] = g_bar_pass;
      }
    }
  return false;
}

// The open members of a constraint set as (row, column) pairs in member order.
static int open_cells(int set, int* rows, int* cols) {
  const SetRecord& rec = g_set_rec[set];
  int n = 0;
  for (int i = 0; i < rec.nopen && i < 9; i++) {
    int c = rec.open_member[i];
    if (c < 0 || c >= NCANDS) continue;
    rows[n] = can_row(c);
    cols[n] = can_col(c);
    n++;
  }
  return n;
}

// Lays one set's bar into the map and reports the first conflict. A row or column set needs only
// its first and last open member, which relies on the members being in order along the line.
static bool set_conflicts(int set) {
  int rows[9], cols[9];
  int n = open_cells(set, rows, cols);
  if (n == 1 || n == 0) return false;
  int d = set % 9;
  switch (set / 81) {
    case 0: return run_horizontal(rows[0], cols[0], cols[n - 1], d);
    case 1: return run_vertical(cols[0], rows[0], rows[n - 1], d);
    case 3:
      // A box bar is a chain of segments between neighbouring members, with a corner where both
      // row and column differ. From (0,1) to (1,2) the row sum is 1, so it runs down column 1 and
      // then along row 1. From (7,6) to (8,7) the sum is 15, so it runs along row 7 first and then
      // down column 7.
      for (int i = 1; i < n; i++) {
        int r1 = rows[i - 1], c1 = cols[i - 1], r2 = rows[i], c2 = cols[i];
        bool hit;
        if (r1 == r2) hit = run_horizontal(r1, c1, c2, d);
        else if (c1 == c2) hit = run_vertical(c1, r1, r2, d);
        else if (r1 + r2 > 8) hit = run_horizontal(r1, c1, c2, d) || run_vertical(c2, r1, r2, d);
        else hit = run_vertical(c1, r1, r2, d) || run_horizontal(r2, c1, c2, d);
        if (hit) return true;
      }
      return false;
    default: return false;
  }
}

int set_bars_overlap(const i16* sets, int count, int links) {
  if (!sets || count < 1) return 0;
  if (count > NSETS) count = NSETS;
  for (int i = 0; i < count; i++) {
    int s = sets[i];
    if (s < 0 || s >= NCONSTRAINTS) continue;
    if (links && !(g_set_role[s] & SR_LINK_ROW)) continue;
    new_pass();
    if (set_conflicts(s)) return 1;
  }
  return 0;
}

int check_set_bar_overlap(int path) {
  if (g_options.picture_options & PICTURE_OPT_NO_OVERLAP) {
    g_bar_overlap = 1;
    return 1;
  }
  g_bar_overlap = 0;
  if (path < 0 || path >= MAX_PATH || g_paths[path].ntruths <= 0) return 0;
  const LogicPath& p = g_paths[path];
  // Cleared once for the whole path and not between the two calls below, so link bars are also
  // tested against truth bars.
  memset(g_bar_map, 0, sizeof g_bar_map);
  int hit = set_bars_overlap(path_truth_list(path), p.ntruths, 0);
  if (!hit) hit = set_bars_overlap(path_link_list(path), p.nlinks, 1);
  if (hit) g_bar_overlap = 1;
  return hit;
}

// ---- bars in the line map ----

int set_bar_span(int set, int links, int* first, int* last) {
  if (set < 0 || set >= PLANE_N) return 0;   // only row-digit and column-digit sets have bars
  if (links && !link_drawn(set)) return 0;
  const SetRecord& rec = g_set_rec[set];
  // Start values outside 0..8: the first member replaces both, and hi still at -1 means there was
  // none. Members in columns 2, 5 and 7 give 2 and 7; a single member gives a bar with equal ends.
  int lo = 9, hi = -1;
  for (int i = 0; i < rec.nopen && i < 9; i++) {
    int c = rec.open_member[i];
    if (c < 0 || c >= NCANDS) continue;
    if (links) {
      int n = g_can_to_node[c];
      if (n < 0 || n >= MAX_NODES || n >= g_inode) continue;
      bool member = bit_test(g_perm_mask, n) ||
                    ((g_logic_mode & LM_LINK_BARS_ELIMS) && bit_test(g_set_bits[VSET_ELIMS], n));
      if (!member) continue;
    }
    int at = set < PLANE_C ? can_col(c) : can_row(c);
    if (at < lo) lo = at;
    if (at > hi) hi = at;
  }
  if (hi < 0) return 0;
  if (first) *first = lo;
  if (last) *last = hi;
  return set < PLANE_C ? BAR_KIND_ROW : BAR_KIND_COLUMN;
}

void mark_set_bars(const i16* sets, int count, int links) {
  if (!sets || count < 1) return;
  if (count > NSETS) count = NSETS;
  for (int i = 0; i < count; i++) {
    int s = sets[i], first = 0, last = 0;
    int kind = set_bar_span(s, links, &first, &last);
    int line = s % 81 / 9, d = s % 9;
    if (kind == BAR_KIND_ROW) mark_cells_on_line(first, line, d, last, line, d, kind);
    else if (kind == BAR_KIND_COLUMN) mark_cells_on_line(line, first, d, line, last, d, kind);
  }
}

void draw_path_sets(int path, int) {
  if (path < 0 || path >= MAX_PATH || g_paths[path].ntruths <= 0) return;
  const LogicPath& p = g_paths[path];
  mark_set_bars(path_truth_list(path), p.ntruths, 0);
  mark_set_bars(path_link_list(path), p.nlinks, 1);
}
