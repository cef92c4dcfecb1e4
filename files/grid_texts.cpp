/*
 * Builds the clipboard texts: single pieces appended by add_cb, and whole grid texts written by
 * format_grid_text. The latter marks the truth candidates first, then has build_cell_text turn
 * each cell's candidate states and marks into a short text and a placed digit. Only then is the
 * line or the boxed grid written, since a column's width depends on its nine finished texts. Grid
 * output goes through put_chars, which keeps it within the destination. The clipboard buffer and
 * its append position are shared globals; the static work tables are refilled on each call.
 */
#include "files/grid_texts.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "engine/window_ops.h"
#include "files/entry_ops.h"
#include "render/logic_drawing.h"

char g_clip_text[CB_MAX];
int g_cb_pos;

int add_cb(const char* text, int newline) {
  if (!text) {
    g_cb_pos = 0;
    return 0;
  }
  // A position outside the buffer restarts the text at its beginning, so the copy below cannot
  // start out of bounds.
  if (g_cb_pos < 0 || g_cb_pos >= CB_MAX) g_cb_pos = 0;
  // The scan stops at CB_MAX, so a longer text counts as 8000 and is refused below. With g_cb_pos
  // at 7990, 9 characters fit and the NUL lands on index 7999; 10 are refused whole.
  int len = (int)strnlen(text, CB_MAX);
  int total = len + (newline ? 1 : 0);
  if (g_cb_pos + total > CB_MAX - 1) {   // the text and its NUL must fit
    log_message("add_cb:over\n", 3);
    return 0;
  }
  memcpy(g_clip_text + g_cb_pos, text, (size_t)len);
  if (newline) g_clip_text[g_cb_pos + len] = '\n';
  g_cb_pos += total;
  g_clip_text[g_cb_pos] = 0;
  return total;
}

// A bounded text being written: characters past size - 1 are dropped, the text stays terminated.
struct TextOut {
  char* p;
  int size;
  int n;
};

// One place stays free for the NUL: with size 4, three characters are stored and n stops at 3. The
// size must be at least 1, because the NUL is written even when nothing fits.
static void put_chars(TextOut* out, const char* s, int len) {
  for (int i = 0; i < len; i++) {
    if (out->n + 1 >= out->size) break;
    out->p[out->n++] = s[i];
  }
  out->p[out->n] = 0;
}
static void put(TextOut* out, const char* s) { put_chars(out, s, (int)strlen(s)); }
static void put_repeat(TextOut* out, char c, int count) {
  for (int i = 0; i < count; i++) put_chars(out, &c, 1);
}

// Per-cell texts and placed digits of the current grid.
struct GridCells {
  char text[NCELLS][CELL_TEXT_MAX + 1];
  int len[NCELLS];
  u8 placed[NCELLS];
};

static void append_digits(char* text, int* len, const int* digits, int count) {
  for (int i = 0; i < count; i++) text[(*len)++] = (char)('1' + digits[i]);
}

// Sorts the cell's digits into candidates, assigned and eliminated, each on the plain or the truth
// side, and writes the cell text.
static void build_cell_text(int cell, const u8* truth_mark, GridCells* g) {
  enum { PLAIN_CAND, PLAIN_ASSIGN, PLAIN_ELIM, TRUTH_CAND, TRUTH_ASSIGN, TRUTH_ELIM, GROUPS };
  int group[GROUPS][9];
  int count[GROUPS] = {};
  g->placed[cell] = 0;
  for (int d = 0; d < 9; d++) {
    int can = can_index(cell / 9, cell % 9, d);
    u8 state = g_can_state[can];
    u8 mark = g_result_mark[can];
    bool present = state == CAN_TRUE || (state & CAN_OPEN);
    // A digit that is no longer present is still listed when its mark has bit 0x08; it then lands
    // in the plain eliminated group, even if truth_mark names it.
    if (!present && !(mark & 0x08)) continue;
    if (present && state == CAN_TRUE) g->placed[cell] = (u8)(d + 1);
    int side = present && truth_mark[can] ? TRUTH_CAND : PLAIN_CAND;
    // The 0x0b bits are tested first, so they win over 0x04. Adding kind to side relies on the
    // enum order candidate, assigned, eliminated: a truth digit marked 0x04 gives 3 + 1,
    // TRUTH_ASSIGN.
    int kind = (mark & 0x0b) ? 2 : (mark & 0x04) ? 1 : 0;
    group[side + kind][count[side + kind]++] = d;
  }
  // Each digit is in at most one group, so the longest text is 9 digits, two "+", two "-" and two
  // parentheses: 15 characters, exactly CELL_TEXT_MAX.
  char* t = g->text[cell];
  int n = 0;
  append_digits(t, &n, group[PLAIN_CAND], count[PLAIN_CAND]);
  if (count[PLAIN_ASSIGN]) t[n++] = '+', append_digits(t, &n, group[PLAIN_ASSIGN], count[PLAIN_ASSIGN]);
  if (count[PLAIN_ELIM]) t[n++] = '-', append_digits(t, &n, group[PLAIN_ELIM], count[PLAIN_ELIM]);
  if (count[TRUTH_CAND] + count[TRUTH_ASSIGN] + count[TRUTH_ELIM]) {
    t[n++] = '(';
    append_digits(t, &n, group[TRUTH_CAND], count[TRUTH_CAND]);
    if (count[TRUTH_ASSIGN]) t[n++] = '+', append_digits(t, &n, group[TRUTH_ASSIGN], count[TRUTH_ASSIGN]);
    if (count[TRUTH_ELIM]) t[n++] = '-', append_digits(t, &n, group[TRUTH_ELIM], count[TRUTH_ELIM]);
    t[n++] = ')';
  }
  if (n == 0) t[n++] = '.';
  t[n] = 0;
  g->len[cell] = n;
}

static void put_separator(TextOut* out, const int* width) {
  put(out, "+");
  for (int c = 0; c < 9; c++) {
    // The 2 covers the blanks that put_row sets around each text, which keeps the "+" corners
    // under the bars.
    put_repeat(out, '-', width[c] + 2);
    if (c % 3 == 2) put(out, "+");
  }
  put(out, "\r\n");
}

static void put_row(TextOut* out, const GridCells* g, int row, const int* width) {
  for (int c = 0; c < 9; c++) {
    int cell = row * 9 + c;
    put(out, c % 3 == 0 ? "| " : " ");
    put_chars(out, g->text[cell], g->len[cell]);
    put_repeat(out, ' ', width[c] - g->len[cell]);
    put(out, " ");
  }
  put(out, "|\r\n");
}

// The boxed grid; with extra_line one empty line after it.
static void put_grid(TextOut* out, const GridCells* g, bool extra_line) {
  int width[9];
  for (int c = 0; c < 9; c++) {
    width[c] = 1;
    for (int r = 0; r < 9; r++)
      if (g->len[r * 9 + c] > width[c]) width[c] = g->len[r * 9 + c];
    if (width[c] > COLUMN_WIDTH_MAX) width[c] = COLUMN_WIDTH_MAX;
  }
  for (int r = 0; r < 9; r++) {
    if (r % 3 == 0) put_separator(out, width);
    put_row(out, g, r, width);
  }
  put_separator(out, width);
  if (extra_line) put(out, "\r\n");
}

int format_grid_text(char* dest, int dest_size, int type) {
  if (!dest || dest_size < 1 || type < GRID_TEXT_LINE || type > GRID_TEXT_PM_BARE) return 0;
  static u8 truth_mark[NCANDS];
  static GridCells cells;
  memset(truth_mark, 0, sizeof truth_mark);
  int nranks = g_path_rank_sum < 0 ? 0 : g_path_rank_sum > PATH_RANKS_MAX ? PATH_RANKS_MAX : g_path_rank_sum;
  for (int i = 0; i < nranks; i++)
    if (g_path_ranks[i] >= 0 && g_path_ranks[i] < NCANDS) truth_mark[g_path_ranks[i]] = 1;
  for (int cell = 0; cell < NCELLS; cell++) build_cell_text(cell, truth_mark, &cells);

  char line[NCELLS + 1];
  // A cell without a true candidate has placed 0 and so prints as "0".
  for (int cell = 0; cell < NCELLS; cell++) line[cell] = (char)('0' + cells.placed[cell]);
  line[NCELLS] = 0;

  TextOut out = {dest, dest_size, 0};
  dest[0] = 0;
  switch (type) {
    case GRID_TEXT_LINE:
      put(&out, line);
      put(&out, "\r\n\r\n");
      break;
    case GRID_TEXT_PM:
      put_grid(&out, &cells, true);
      put(&out, "\r\n");
      break;
    case GRID_TEXT_BOTH: {
      char givens[NCELLS + 1];
      int lost = format_givens_rows(givens);
      // The givens line appears only when format_givens_rows returned 0 and at least one of the 81
      // digits differs, as after a digit was placed.
      if (lost == 0 && memcmp(givens, line, NCELLS) != 0) {
        put(&out, givens);
        put(&out, " original\r\n");
      }
      put(&out, line);
      put(&out, "\r\n\r\n");
      put_grid(&out, &cells, true);
      put(&out, "\r\n");
      break;
    }
    case GRID_TEXT_PM_BARE:
      put_grid(&out, &cells, false);
      break;
  }
  return 0;
}

// Since g_cb_pos keeps its old value, an add_cb after this writes at that position, not at the end
// of the grid text.
void copy_grid_text(int type) { format_grid_text(g_clip_text, CB_MAX, type); }

void format_grid_text_into(char* dest, int type) { format_grid_text(dest, CB_MAX, type); }
