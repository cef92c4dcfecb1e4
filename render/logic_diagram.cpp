/*
 * Builds, paints and rearranges a matrix with truths as rows and links as columns, where a cell
 * holds the candidates the two share. build_logic_diagram chooses the row order and adds rows,
 * which create columns as they need them, then gives letters to candidates found in several cells.
 * draw_logic_diagram paints the result; while a drag runs it first redoes the move from the
 * snapshot that diagram_hit_test took at the press. save_diagram keeps the row and column ids, and
 * later paints compare against them. The matrix and its id arrays are shared globals, so ids and
 * cells must move together.
 */
#include "render/logic_diagram.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/set_notation.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/bitmap_font.h"
#include "render/cube_scene.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "render/view_loop.h"
#include "solver/classifier.h"

int g_diag_rows, g_diag_cols;
i16 g_diag_row_sets[DIAG_MAX_ROWS + 1];
i16 g_diag_col_sets[DIAG_MAX_COLS + 1];
// A slot holds candidate + 1, so candidate 0 is stored as 1 and 0 means empty. Slots fill from the
// front without gaps. The extra row and column are scratch space for swaps and moves.
i16 g_diag_matrix[DIAG_MAX_ROWS + 1][DIAG_MAX_COLS + 1][DIAG_SLOTS];
// Indexed by slot value, that is candidate + 1: a letter, '*' for a candidate in one cell, or a
// blank.
char g_diag_labels[NCANDS + 1];
// A set is placed when its row stamp equals this value. Adding one at each build forgets the
// earlier placements without clearing the array; the start value differs from the zeroed stamps.
int g_diag_stamp = 3;
int g_diag_row_stamp[NSETS];
// Points at the caller's list and is not a copy. order_new_columns reads it while a build runs.
const i16* g_diag_source;
u8 g_diag_spans[DIAG_MAX_ROWS][DIAG_MAX_ROWS];
// Set by each paint and used to turn the pointer into a row and column, so a press is matched to
// the cell size last painted.
int g_diag_cell_w = 8, g_diag_cell_h = 8;
int g_diag_text_dx, g_diag_text_dy;
std::atomic<int> g_diag_pressed{0};
std::atomic<int> g_diag_press_row{0}, g_diag_press_col{0};
// The row is -1 while the pointer is above or below the rows, which also turns off the row
// highlight.
std::atomic<int> g_diag_target_row{0}, g_diag_target_col{0};

u8 g_mark_acc[NCANDS];
int g_diagram_view;
int g_saved_nbase;
int g_saved_ncover;
// 0 when the diagram does not match the stored ids, 1 when it holds the same ids in another order,
// 3 when the order is the same too.
int g_saved_diag_state;
i16 g_saved_base_ids[MAX_DIAGRAM_SETS];
i16 g_saved_cover_ids[MAX_DIAGRAM_SETS];
// Set when the order is stored and cleared when it is applied; it decides whether brackets
// surround the state mark.
int g_diag_saved_ok;

// The matrix, row ids and column ids as they were at the press of a drag.
static i16 g_diag_snapshot[DIAG_MAX_ROWS][DIAG_MAX_COLS + 1][DIAG_SLOTS];
static i16 g_diag_snapshot_rows[DIAG_MAX_ROWS];
static i16 g_diag_snapshot_cols[DIAG_MAX_ROWS];
static u8 g_label_counts[NCANDS + 1];   // cells of each candidate while a build fills the rows

constexpr int DF_HIDE_DIAGRAM_ELIMS = 0x40;
constexpr u16 SET_FLAG_LINK = 0x8000;
constexpr u8 ROLE_LINK_ROW = 0x08;
constexpr int OPT_COMPACT_LAYOUT = 0x0800;
constexpr int DIAG_POINTER_DX = 215, DIAG_POINTER_DY = 66;   // panel pointer to diagram cells
constexpr int DIAG_LAST_ROW_Y = 930;                          // rows below this are not painted
constexpr int DIAG_ROW_NUMBER = 48;                           // the number in every row label

// ---- node bitsets over all words -------------------------------------------------------------

static void or_into(NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++) a.w[w] |= b.w[w];
}
static int common_count(const NodeBitset& a, const NodeBitset& b) {
  int n = 0;
  for (int w = 0; w < NODE_WORDS; w++) n += __builtin_popcount(a.w[w] & b.w[w]);
  return n;
}

// The candidates of a set: the open members of a constraint set, or the candidates of the node
// bits of a virtual set (as many as its open count). Returns their number.
static int set_members(int set, int* out) {
  const SetRecord& rec = g_set_rec[set];
  if (set < NCONSTRAINTS) {
    int n = std::clamp<int>(rec.nopen, 0, 9);
    for (int i = 0; i < n; i++) out[i] = rec.open_member[i];
    return n;
  }
  int n = 0, limit = std::clamp<int>(rec.nopen, 0, MAX_NODES);
  for (int node = 0; node < MAX_NODES && n < limit; node++) {
    if (!bit_test(g_set_bits[set], node)) continue;
    int can = g_node_to_can[node];
    if (can >= 0 && can < NCANDS) out[n++] = can;
  }
  return n;
}

// The order row, column, cell, box is also the order in which a candidate's new link columns are
// appended.
static void candidate_sets(int can, int sets[4]) {
  int r = can_row(can), c = can_col(can), d = can_digit(can);
  sets[0] = set_id_r(r, d);
  sets[1] = set_id_c(c, d);
  sets[2] = set_id_n(r, c);
  sets[3] = set_id_b(cell_box(r, c), d);
}

// The nodes of the link rows through a candidate.
static void link_bits(int can, NodeBitset& into) {
  int sets[4];
  candidate_sets(can, sets);
  for (int t : sets)
    if (g_set_role[t] & ROLE_LINK_ROW) or_into(into, g_set_bits[t]);
}

// Adds to the bits already in into, so the caller must start from an empty bitset.
static void set_link_bits(int set, NodeBitset& into) {
  int members[MAX_NODES];
  int n = set_members(set, members);
  for (int i = 0; i < n; i++) link_bits(members[i], into);
}

// ---- building -------------------------------------------------------------------------------

static bool placed(int set) { return g_diag_row_stamp[set] == g_diag_stamp; }

// Returns an index into list, or -1 when no unplaced set is linked to what came before. The first
// row is matched against the eliminations, later rows against the row just placed. The score is
// the number of nodes a set shares with the link rows through those candidates.
int pick_next_diagram_row(const i16* list, int n, int i) {
  NodeBitset links{};
  int j = i - 1;
  bool from_row = i > 0;
  if (!from_row) {
    if (g_set_rec[VSET_ELIMS].nopen == 0) return 0;
    // A disagreement between the two counts is only logged; the choice goes on with the members of
    // the virtual set.
    if (g_set_rec[VSET_ELIMS].nopen != g_nelims) log_message("vset killoff\n", 4);
    set_link_bits(VSET_ELIMS, links);
  } else {
    set_link_bits(g_diag_row_sets[j], links);
  }
  for (;;) {
    int best = -1, best_count = 0;
    int row_class = from_row ? g_class_sets[g_diag_row_sets[j]] : 0;
    for (int t = 0; t < n; t++) {
      int set = list[t];
      if (set < 0 || set >= NSETS || placed(set)) continue;
      int count = common_count(g_set_bits[set], links);
      if (count == 0) continue;
      // On equal counts a set of the same class as the compared row takes over. With counts 2, 3,
      // 3 and only the third in that class, the third wins; otherwise the second stays. Class 0
      // switches the rule off.
      if (count > best_count || (count == best_count && row_class && g_class_sets[set] == row_class)) {
        best = t;
        best_count = count;
      }
    }
    if (best >= 0 || !from_row || j == 0) return best;
    // Nothing is linked to this row, so the search steps back one row and starts again with fresh
    // links, down to row 0.
    j--;
    links = NodeBitset{};
    set_link_bits(g_diag_row_sets[j], links);
  }
}

static int find_column(int id) {
  for (int c = 0; c < g_diag_cols; c++)
    if (g_diag_col_sets[c] == id) return c;
  return -1;
}

// Takes the first free slot; once the others are in use, further candidates replace the last one.
// The count goes up for each placement, so a candidate with two link columns in one row already
// counts 2.
static void put_in_cell(int r, int column, int can) {
  i16* cell = g_diag_matrix[r][column];
  int slot = 0;
  while (slot < DIAG_SLOTS - 1 && cell[slot]) slot++;
  cell[slot] = (i16)(can + 1);
  if (g_label_counts[can + 1] < 255) g_label_counts[can + 1]++;
}

// Copies column `from` (id and the cells of rows 0..rows) over column `to`.
static void copy_column(int from, int to, int rows) {
  g_diag_col_sets[to] = g_diag_col_sets[from];
  for (int r = 0; r <= rows; r++) memcpy(g_diag_matrix[r][to], g_diag_matrix[r][from], sizeof(i16) * DIAG_SLOTS);
}

// The scratch column and row lie past every column and row a diagram can have, so a column that
// a build appends after a swap starts empty.
constexpr int SCRATCH_COL = DIAG_MAX_COLS;
constexpr int SCRATCH_ROW = DIAG_MAX_ROWS;

// The rows argument is the last row index copied, not a count. While building it is the current
// row, since later rows are still empty.
static void swap_columns(int a, int b, int rows) {
  copy_column(a, SCRATCH_COL, rows);
  copy_column(b, a, rows);
  copy_column(SCRATCH_COL, b, rows);
}

static void copy_row(int from, int to) {
  g_diag_row_sets[to] = g_diag_row_sets[from];
  memcpy(g_diag_matrix[to], g_diag_matrix[from], sizeof g_diag_matrix[0]);
}

static void swap_rows(int a, int b) {
  copy_row(a, SCRATCH_ROW);
  copy_row(b, a);
  copy_row(SCRATCH_ROW, b);
}

// Order of the link columns a row has just created: for row 0 the columns that meet the
// eliminations come first; for later rows the columns whose candidate sees the fewest truths
// still to be placed come first.
static void order_new_columns(int r, int n, int k) {
  if (r == 0) {
    auto meets_elims = [](int col) {
      int id = g_diag_col_sets[col];
      return id < NSETS && common_count(g_set_bits[id], g_set_bits[VSET_ELIMS]) > 0;
    };
    // Brings the matching columns forward by swaps. For no, yes, yes the first swap gives yes, no,
    // yes and the second yes, yes, no. When no match remains to the right, the work is done.
    for (int pos = 0; pos < k; pos++) {
      if (meets_elims(pos)) continue;
      int q = pos + 1;
      while (q < k && !meets_elims(q)) q++;
      if (q >= k) break;
      swap_columns(pos, q, r);
    }
    return;
  }
  int first = g_diag_cols - k, weight[9], order[9];
  for (int i = 0; i < k; i++) {
    int col = first + i, slot0 = g_diag_matrix[r][col][0] - 1, w = 0;
    if (slot0 >= 0)
      for (int t = 0; t < n; t++) {
        int set = g_diag_source[t];
        if (set >= 0 && set < NSETS && !placed(set) &&
            common_count(g_set_bits[set], g_peer_bits[slot0]) > 0)
          w++;
      }
    weight[i] = w;
    order[i] = i;
  }
  // The stable sort keeps equal columns in the order they were created. Weights 2, 0, 1 give the
  // order 1, 2, 0.
  std::stable_sort(order, order + k, [&](int a, int b) { return weight[a] < weight[b]; });
  // The columns are copied out before any is written back, because writing the new order in place
  // would overwrite columns still to be read. The buffers hold nine columns, which is why the
  // caller caps k at 9.
  static i16 ids[9], cells[9][DIAG_MAX_ROWS + 1][DIAG_SLOTS];
  for (int i = 0; i < k; i++) {
    ids[i] = g_diag_col_sets[first + order[i]];
    for (int row = 0; row <= r; row++) memcpy(cells[i][row], g_diag_matrix[row][first + order[i]], sizeof cells[i][row]);
  }
  for (int i = 0; i < k; i++) {
    g_diag_col_sets[first + i] = ids[i];
    for (int row = 0; row <= r; row++) memcpy(g_diag_matrix[row][first + i], cells[i][row], sizeof cells[i][row]);
  }
}

// Puts each candidate of the set into the columns of its links, or into a column of its own when
// it has none. Returns -1 for a bad set or row, or when the columns run out. Columns added by then
// remain, so the caller has to discard the build.
int add_diagram_row(int set, int r, int n) {
  if (set < 0 || set >= NSETS || r < 0 || r >= DIAG_MAX_ROWS) return -1;
  int members[MAX_NODES];
  int count = set_members(set, members), new_links = 0;
  for (int i = 0; i < count; i++) {
    int can = members[i], sets[4];
    candidate_sets(can, sets);
    bool linked = false;
    for (int t : sets) {
      // A set that is both truth and link gets no column in its own row, as that column would hold
      // every candidate of the row.
      if (t == set || !(g_set_flags[t] & SET_FLAG_LINK)) continue;
      int col = find_column(t);
      if (col < 0) {
        if (g_diag_cols >= DIAG_MAX_COLS) return -1;
        col = g_diag_cols++;
        g_diag_col_sets[col] = (i16)t;
        new_links++;
      }
      put_in_cell(r, col, can);
      linked = true;
    }
    if (linked) continue;
    // The flag bit keeps candidate ids apart from set ids in the same array; painting tests it to
    // choose the heading.
    int col = find_column(can | DIAG_CAN_COLUMN);
    if (col < 0) {
      if (g_diag_cols >= DIAG_MAX_COLS) return -1;
      col = g_diag_cols++;
      g_diag_col_sets[col] = (i16)(can | DIAG_CAN_COLUMN);
    }
    put_in_cell(r, col, can);
  }
  // Reordering needs two new links and a truth still to come. With n = 5 the last row it can
  // affect is 3; the elimination row, r = n, is left as it is.
  if (new_links >= 2 && r <= n - 2) order_new_columns(r, n, std::min(new_links, 9));
  return 0;
}

static bool lettered(int slot_value) {
  char l = g_diag_labels[slot_value];
  return slot_value > 0 && l != '*' && l != ' ';
}

// Leaves an empty diagram and drops the stored order with it.
static void build_failed() {
  g_diag_rows = g_diag_cols = 0;
  g_saved_nbase = g_saved_ncover = 0;
}

// With ordered set, rows follow the list and a longer list is cut to DIAG_ORDERED_MAX. Otherwise
// rows are chosen by their links, and too long a list fails the build. A null list or a negative
// count gives an empty diagram.
void build_logic_diagram(const i16* truths, int n, int ordered) {
  if (g_ui_level == 0) return;
  g_diag_stamp++;
  if (!truths || n < 0) n = 0;
  if (ordered) {
    n = std::min(n, DIAG_ORDERED_MAX);
  } else if (n > DIAG_MAX_TRUTHS) {
    build_failed();
    return;
  }
  // The ids are checked before the first row is placed, because they index the stamps and set
  // tables directly.
  for (int i = 0; i < n; i++)
    if (truths[i] < 0 || truths[i] >= NSETS) {
      build_failed();
      return;
    }
  g_diag_source = truths;
  g_diag_rows = n;
  // One row more than the truths is cleared, for the eliminations that may follow them.
  memset(g_diag_matrix, 0, sizeof g_diag_matrix[0] * (n + 1));
  memset(g_diag_labels, 0, sizeof g_diag_labels);
  memset(g_label_counts, 0, sizeof g_label_counts);
  g_diag_cols = 0;
  if (n == 0) return;
  for (int i = 0; i < n; i++) {
    int index = i;
    if (!ordered) {
      index = pick_next_diagram_row(truths, n, i);
      if (index < 0)   // nothing linked to the rows so far: the first truth not yet placed
        for (index = 0; index < n && placed(truths[index]); index++) {
        }
      // Reached when the list repeats a set. For {5, 5} the second round finds nothing unplaced,
      // and the first truth is used again to keep n rows.
      if (index >= n) index = 0;
    }
    int set = truths[index];
    // Stamped before the row is added, so that weighing its new columns counts only the truths
    // still to come.
    g_diag_row_stamp[set] = g_diag_stamp;
    g_diag_row_sets[i] = (i16)set;
    if (add_diagram_row(set, i, n) < 0) {
      build_failed();
      return;
    }
  }
  if (!(g_display_flags & DF_HIDE_DIAGRAM_ELIMS) && g_set_rec[VSET_ELIMS].nopen > 0) {
    g_diag_row_sets[n] = VSET_ELIMS;
    if (add_diagram_row(VSET_ELIMS, n, n) < 0) {
      build_failed();
      return;
    }
    g_diag_rows = n + 1;
  }
  g_diag_labels[0] = ' ';
  // Letters go to candidates counted at least twice, in candidate order. The 27th gets 'a'; after
  // 'z' the codes run on and stop at 255.
  int next = 'A';
  for (int i = 1; i <= NCANDS; i++) {
    int count = g_label_counts[i];
    if (count == 0) {
      g_diag_labels[i] = ' ';
    } else if (count == 1) {
      g_diag_labels[i] = '*';
    } else {
      g_diag_labels[i] = (char)next;
      next = next == 'Z' ? 'a' : std::min(next + 1, 255);
    }
  }
  for (int r = 0; r < g_diag_rows; r++)
    for (int c = 0; c < g_diag_cols; c++) {
      i16* cell = g_diag_matrix[r][c];
      // In a cell with several candidates a lettered one is moved to slot 0, if there is one in
      // the first three slots. A cell with one candidate needs no change.
      if (!cell[1] || lettered(cell[0])) continue;
      if (lettered(cell[1]))
        std::swap(cell[0], cell[1]);
      else if (lettered(cell[2]))
        std::swap(cell[0], cell[2]);
    }
}

// ---- painting -------------------------------------------------------------------------------

static int filled_slots(const i16* cell) {
  int k = 0;
  while (k < DIAG_SLOTS && cell[k]) k++;
  return k;
}

// Marks the stretch between the first and last filled cell, bit 0x01 along rows and 0x02 along
// columns. A row filled in columns 2 and 5 is marked from 2 to 5. It must run again after rows or
// columns move, or the connecting lines stay at the old places.
void build_diagram_spans() {
  memset(g_diag_spans, 0, sizeof g_diag_spans);
  int rows = std::min(g_diag_rows, DIAG_MAX_ROWS), cols = std::min(g_diag_cols, DIAG_MAX_COLS);
  for (int r = 0; r < rows; r++) {
    int first = -1, last = -1;
    for (int c = 0; c < cols; c++)
      if (g_diag_matrix[r][c][0]) {
        if (first < 0) first = c;
        last = c;
      }
    for (int c = first; first >= 0 && c <= last; c++) g_diag_spans[r][c] |= 0x01;
  }
  for (int c = 0; c < cols; c++) {
    int first = -1, last = -1;
    for (int r = 0; r < rows; r++)
      if (g_diag_matrix[r][c][0]) {
        if (first < 0) first = r;
        last = r;
      }
    for (int r = first; first >= 0 && r <= last; r++) g_diag_spans[r][c] |= 0x02;
  }
}

// Moves column `from` to `to`, shifting the columns between by one through the scratch column.
static void move_column(int from, int to) {
  int rows = g_diag_rows;
  copy_column(from, SCRATCH_COL, rows);
  if (from < to)
    for (int c = from; c < to; c++) copy_column(c + 1, c, rows);
  else
    for (int c = from; c > to; c--) copy_column(c - 1, c, rows);
  copy_column(SCRATCH_COL, to, rows);
}

// Unlike a swap this keeps the order of the others: moving row 0 of A B C D to 2 gives B C A D.
static void move_row(int from, int to) {
  copy_row(from, SCRATCH_ROW);
  if (from < to)
    for (int r = from; r < to; r++) copy_row(r + 1, r);
  else
    for (int r = from; r > to; r--) copy_row(r - 1, r);
  copy_row(SCRATCH_ROW, to);
}

static void restore_snapshot() {
  int rows = std::min(g_diag_rows, DIAG_MAX_ROWS);
  memcpy(g_diag_matrix, g_diag_snapshot, sizeof g_diag_snapshot[0] * rows);
  memcpy(g_diag_row_sets, g_diag_snapshot_rows, sizeof(i16) * rows);
  memcpy(g_diag_col_sets, g_diag_snapshot_cols, sizeof(i16) * std::min(g_diag_cols, DIAG_MAX_COLS));
}

// While a drag runs the pressed cell's column and row follow the pointer, redone from the
// snapshot of the press; off the rows the last arrangement stays.
static void follow_drag() {
  int px = g_mouse_x - DIAG_POINTER_DX, py = g_mouse_y - DIAG_POINTER_DY;
  // Off the columns nothing is changed, so both the target and the last arrangement stay.
  if (px < 0 || px >= g_diag_cols * g_diag_cell_w) return;
  g_diag_target_col = px / g_diag_cell_w;
  g_diag_target_row = (py >= 0 && py < g_diag_rows * g_diag_cell_h) ? py / g_diag_cell_h : -1;
  int pr = g_diag_press_row, pc = g_diag_press_col, tr = g_diag_target_row, tc = g_diag_target_col;
  if (tr < 0 || pr < 0 || pr >= g_diag_rows || pc < 0 || pc >= g_diag_cols) return;
  // Starting from the press arrangement makes each paint one move from the pressed cell to the
  // pointer. Without it the moves of successive paints would add up.
  restore_snapshot();
  move_column(pc, tc);
  move_row(pr, tr);
}

// The state of the diagram against the stored order (see g_saved_diag_state).
static void compare_with_saved() {
  if (g_diag_rows != g_saved_nbase || g_diag_cols != g_saved_ncover) {
    g_saved_diag_state = 0;
    return;
  }
  // Too large for the stored arrays: the state keeps its previous value.
  if (g_diag_rows > MAX_DIAGRAM_SETS || g_diag_cols > MAX_DIAGRAM_SETS) {
    log_message("Cmp diagram too big\n", 3);
    return;
  }
  bool same_order = true, all_present = true;
  auto check = [&](const i16* current, const i16* saved, int n) {
    for (int i = 0; i < n; i++) {
      if (current[i] != saved[i]) same_order = false;
      // Looks up the stored ids in the current ones. As the lengths are equal, this is enough to
      // show the same contents while no id repeats.
      if (std::find(current, current + n, saved[i]) == current + n) all_present = false;
    }
  };
  check(g_diag_row_sets, g_saved_base_ids, g_diag_rows);
  check(g_diag_col_sets, g_saved_cover_ids, g_diag_cols);
  g_saved_diag_state = !all_present ? 0 : same_order ? 3 : 1;
}

static void draw_state_mark(int x, int y) {
  // The state is refreshed at each paint of the mark, so it follows drags and new builds without
  // their having to update it.
  compare_with_saved();
  int state = g_saved_diag_state;
  int colour = !(state & 3) ? 0x909090 : (state & 2) ? 0xCC4444 : 0x333333;
  draw_glyph('*', x + 10, y + 2, colour, NO_PAPER, FONT_HELV29B);
  if (!(state & 3)) return;
  if (state != 0 && g_diag_saved_ok) {
    draw_glyph('[', x, y + 4, 0x000003, NO_PAPER, FONT_XM8X16B);
    draw_glyph(']', x + 20, y + 4, 0x000003, NO_PAPER, FONT_XM8X16B);
  }
}

// An empty cell shows the connecting lines that pass through it. A filled one shows a letter, or a
// small box when no candidate in it is lettered; the colour tells one, two or more candidates.
static void draw_diagram_cell(int r, int c, int cx, int ry, bool large) {
  const i16* cell = g_diag_matrix[r][c];
  int k = filled_slots(cell);
  u8* p = g_target_pixels;
  int w = g_target_width, h = g_target_height;
  if (k == 0) {
    u8 span = g_diag_spans[r][c];
    if (!large) {
      if (span & 0x01) draw_line(p, cx - 1, ry + 3, cx + 6, ry + 3, w, h, 0x404040);
      if (span & 0x02) draw_line(p, cx + 2, ry - 2, cx + 2, ry + 5, w, h, 0x404040);
      put_pixel(cx + 2, ry + 3, 0x000000);
    } else {
      if (span & 0x01) draw_line(p, cx - 4, ry + 9, cx + 15, ry + 9, w, h, 0x404040);
      if (span & 0x02) draw_line(p, cx + 5, ry + 1, cx + 5, ry + 16, w, h, 0x404040);
    }
    return;
  }
  int fill = g_diag_pressed ? 0xCCCC00 : k == 1 ? 0x00FF66 : k == 2 ? 0xEEEE00 : 0xEE6600;
  unsigned char label = (unsigned char)g_diag_labels[cell[0]];
  // The first label other than '*' stands for the whole cell: '*' and 'B' give 'B'. With one
  // candidate the loop is skipped.
  for (int s = 0; k >= 2 && s < k; s++) {
    label = (unsigned char)g_diag_labels[cell[s]];
    if (label != '*') break;
  }
  if (label == '*') {
    if (!large) {
      fill_rect(cx + 1, ry + 2, cx + 3, ry + 4, fill);
      draw_rect(cx, ry + 1, cx + 4, ry + 5, 0x000003);
    } else {
      fill_rect(cx + 2, ry + 5, cx + 8, ry + 12, fill);
      draw_rect(cx + 1, ry + 5, cx + 9, ry + 13, 0x000003);
    }
    return;
  }
  int ink = k == 1 ? 0x000003 : k == 2 ? 0xFF0000 : 0xFF00FF;
  if (!large)
    draw_glyph(label, cx, ry, ink, NO_PAPER, FONT_PC6X8);
  else
    draw_glyph(label, cx + 1, ry + 2, ink, NO_PAPER, FONT_XM8X16B);
}

void draw_logic_diagram(int x, int y) {
  if (g_ui_level == 0) return;
  // Comes before the spans and the state mark, which must describe the moved arrangement. It still
  // uses the cell size of the previous paint.
  if (g_diag_pressed) follow_drag();
  int view = g_diagram_view;
  bool large = view == 2;
  int shown_cols = std::min(g_diag_cols, large ? 42 : 83);
  int shown_rows = std::min(g_diag_rows, large ? 35 : 70);
  build_diagram_spans();
  g_diag_cell_w = g_diag_cell_h = large ? 16 : 8;
  g_diag_text_dx = large ? 3 : 0;
  g_diag_text_dy = large ? 5 : 0;
  if (view == 0) {
    draw_list_panel(-3, -2, x, y);
  } else {
    draw_list_panel(shown_cols, shown_rows, x, y);
    int target_row = g_diag_target_row, target_col = g_diag_target_col;
    for (int r = 0; r < shown_rows; r++) {
      int ry = y + 30 + r * g_diag_cell_h;
      if (ry > DIAG_LAST_ROW_Y) break;
      char label[24];
      snprintf(label, sizeof label, "%s %2d", set_name_digit_first(g_diag_row_sets[r]).s,
               DIAG_ROW_NUMBER);
      int w = draw_text(x, ry + g_diag_text_dy, label, 0x000000,
                        r == target_row ? 0xF08080 : NO_PAPER, FONT_PC6X8) + 4;
      // Headings are painted along with row 0 because their left edge depends on the width of that
      // row's label.
      for (int c = 0; r == 0 && c < shown_cols; c++) {
        int id = g_diag_col_sets[c], paper = c == target_col ? 0x80F080 : NO_PAPER;
        int hx = x + w + c * g_diag_cell_w + g_diag_text_dx, hy = y + g_diag_text_dx;
        if (id & DIAG_CAN_COLUMN)
          draw_text_vertical(hx, hy, candidate_name(id & ~DIAG_CAN_COLUMN, 4).s, 0x770000, paper, FONT_PC6X8);
        else
          draw_text_vertical(hx, hy, set_name_digit_first_lower(id).s, 0x000000, paper, FONT_PC6X8);
      }
      for (int c = 0; c < shown_cols; c++) draw_diagram_cell(r, c, x + 40 + c * g_diag_cell_w, ry, large);
    }
  }
  bool shown = view == 0 ? (g_diag_rows || g_diag_cols) : (shown_rows || shown_cols);
  if (shown) draw_state_mark(x, y);
}

// ---- mouse and the stored order -------------------------------------------------------------

int diagram_hit_test(int release) {
  // Returns 1 when a drag starts, 2 for a press in the fixed rectangle by the diagram, and 0
  // otherwise.
  if (g_options.main_flags & OPT_COMPACT_LAYOUT) return 0;
  EngineLockGuard held;
  if (release) {
    // Ending the drag leaves the matrix as the last paint arranged it.
    g_diag_pressed = 0;
    return 0;
  }
  if (g_view3d && g_steering) return 0;
  int mx = g_mouse_x, my = g_mouse_y;
  if (mx >= 163 && mx <= 214 && my >= 37 && my <= 65) return 2;
  int px = mx - DIAG_POINTER_DX, py = my - DIAG_POINTER_DY;
  if (g_diagram_view == 0 || px < 0 || px >= g_diag_cols * g_diag_cell_w) return 0;
  if (py < 0 || py >= g_diag_rows * g_diag_cell_h) {
    g_diag_press_row = g_diag_target_row = -1;
    return 0;
  }
  // With cells of 8, a pointer at x = 252 is 37 past the left edge and falls in column 4.
  g_diag_press_row = g_diag_target_row = py / g_diag_cell_h;
  g_diag_press_col = g_diag_target_col = px / g_diag_cell_w;
  int rows = std::min(g_diag_rows, DIAG_MAX_ROWS);
  memcpy(g_diag_snapshot, g_diag_matrix, sizeof g_diag_snapshot[0] * rows);
  memcpy(g_diag_snapshot_rows, g_diag_row_sets, sizeof(i16) * rows);
  memcpy(g_diag_snapshot_cols, g_diag_col_sets, sizeof(i16) * std::min(g_diag_cols, DIAG_MAX_COLS));
  // Set after the snapshot is complete, because the next paint restores from it as soon as it sees
  // the flag.
  g_diag_pressed = 1;
  return 1;
}

// Stores the ids and not the cells, which is enough to put the same sets back in order later.
// Returns 0 and keeps the earlier order when the diagram is too large.
int save_diagram() {
  EngineLockGuard held;
  if (g_diag_rows > MAX_DIAGRAM_SETS || g_diag_cols > MAX_DIAGRAM_SETS) {
    log_message("Save diagram too big\n", 3);
    return 0;
  }
  g_saved_nbase = g_diag_rows;
  g_saved_ncover = g_diag_cols;
  memcpy(g_saved_base_ids, g_diag_row_sets, sizeof(i16) * g_diag_rows);
  memcpy(g_saved_cover_ids, g_diag_col_sets, sizeof(i16) * g_diag_cols);
  g_diag_saved_ok = 1;
  g_saved_diag_state = 3;
  return 1;
}

// With apply 0 it only tests whether the stored order fits; otherwise it also moves rows and
// columns. Returns 1 on success and 0 when the sizes or ids do not match.
int reorder_like_saved(int apply) {
  EngineLockGuard held;
  if (g_saved_diag_state == 0) return 0;
  int nbase = g_saved_nbase, ncover = g_saved_ncover;
  if (nbase < 0 || nbase > MAX_DIAGRAM_SETS || ncover < 0 || ncover > MAX_DIAGRAM_SETS) return 0;
  if (g_diag_rows != nbase || g_diag_cols != ncover) return 0;
  for (int i = 0; i < nbase; i++) {
    int j = std::find(g_diag_row_sets, g_diag_row_sets + nbase, g_saved_base_ids[i]) - g_diag_row_sets;
    if (j == nbase) return 0;
    // Each step swaps the wanted id into its final place. For C A B and a stored A B C, the first
    // swap gives A C B and the second A B C.
    if (apply && j != i) swap_rows(i, j);
  }
  for (int i = 0; i < ncover; i++) {
    int j = std::find(g_diag_col_sets, g_diag_col_sets + ncover, g_saved_cover_ids[i]) - g_diag_col_sets;
    if (j == ncover) return 0;
    if (apply && j != i) swap_columns(i, j, g_diag_rows);
  }
  if (!apply) return 1;
  build_diagram_spans();
  g_diag_saved_ok = 0;
  g_dirty = 1;
  return 1;
}

int apply_saved_diagram_order() {
  // The trial pass finds a missing id before anything moves; otherwise a missing column would be
  // noticed after the rows had been swapped.
  if (reorder_like_saved(0) != 1) return 0;
  return reorder_like_saved(1);
}

void merge_result_marks() {
  for (int c = 0; c < NCANDS; c++) {
    int mark = g_result_mark[c] & 7;
    if (!(g_can_state[c] & CAN_OPEN) || !mark) continue;
    // Of several marks on an open candidate the highest bit counts: 6 adds 4, and 3 adds 2.
    // Results are merged by OR, so a candidate can gather different marks over several calls.
    g_mark_acc[c] |= (mark & 4) ? 4 : (mark & 2) ? 2 : 1;
  }
}

// Also resets the assignment and elimination counts and the permutation status; the current result
// marks are left alone.
void clear_accumulated_marks() {
  memset(g_mark_acc, 0, sizeof g_mark_acc);
  g_nassigns = 0;
  g_perm_status = 0;
  g_nelims = 0;
}
