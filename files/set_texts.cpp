/*
 * Turns the renderer's diagram tables into clipboard text, either as a compact matrix or as a
 * drawn diagram. The matrix is written straight from the slot labels. The diagram first goes onto
 * a character page: lay_out_rows places the candidates and records where rows start and which
 * columns are occupied, link_columns draws the vertical joins from those records, and
 * format_logic_diagram_text then prints the head and the lines. The page and its records are
 * static, so each diagram call clears them before the layout.
 */
#include "files/set_texts.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "files/grid_texts.h"
#include "render/logic_diagram.h"

constexpr int ELIM_ROW_SET = 325;   // the diagram's row of the eliminations
constexpr int LABEL_WIDTH = 5;      // "5R1: ", "Elim " or blanks before every line
constexpr int HEAD_MAX = 2 * (LABEL_WIDTH + 161 * 7) + 8;

static int diagram_rows() { return g_diag_rows < 0 ? 0 : g_diag_rows > DIAG_MAX_ROWS ? DIAG_MAX_ROWS : g_diag_rows; }
static int diagram_cols() { return g_diag_cols < 0 ? 0 : g_diag_cols > DIAG_MAX_COLS ? DIAG_MAX_COLS : g_diag_cols; }

// Candidate of a slot (index + 1), or -1 for an empty slot or a value outside the candidates.
static int slot_candidate(int row, int col, int slot) {
  // Slots store the candidate index plus one so that 0 can mean empty: 1 is candidate 0 and 729 is
  // candidate 728. g_diag_labels is read with the same shifted index.
  int v = g_diag_matrix[row][col][slot];
  return v >= 1 && v <= NCANDS ? v - 1 : -1;
}
// The label of a slot; blank for an empty slot or a label that is no character.
static char slot_label(int row, int col, int slot) {
  int can = slot_candidate(row, col, slot);
  char c = can < 0 ? ' ' : g_diag_labels[can + 1];
  return c ? c : ' ';
}

namespace {
// A bounded text being written: what does not fit is dropped, the text stays terminated.
struct TextOut {
  char* p;
  int size;
  int n;
};
}  // namespace

static void out_put(TextOut* t, const char* s) {
  for (; *s && t->n + 1 < t->size; s++) t->p[t->n++] = *s;
  t->p[t->n] = 0;
}

void format_set_matrix() {
  static char text[SET_MATRIX_MAX];
  TextOut t = {text, SET_MATRIX_MAX, 0};
  text[0] = 0;
  int rows = diagram_rows(), cols = diagram_cols();
  char piece[16];
  // The four blanks cover a three-character row name and its space. The cells are four characters
  // wide too, which keeps each column name above its cells.
  out_put(&t, "\n    ");
  for (int j = 0; j < cols; j++) {
    snprintf(piece, sizeof piece, "%s ", set_name_digit_first_lower(g_diag_col_sets[j]).s);
    out_put(&t, piece);
  }
  out_put(&t, "\n");
  for (int i = 0; i < rows; i++) {
    snprintf(piece, sizeof piece, "%s ", set_name_digit_first(g_diag_row_sets[i]).s);
    out_put(&t, piece);
    for (int j = 0; j < cols; j++) {
      char first = slot_label(i, j, 0);
      // Labels 'A' in slot 0 and '*' in slot 1 give " A* ", and a cell with no labels gives " .
      // ".
      snprintf(piece, sizeof piece, "%c%c%c ", slot_label(i, j, 2), first == ' ' ? '.' : first, slot_label(i, j, 1));
      out_put(&t, piece);
    }
    out_put(&t, "\n");
  }
  out_put(&t, "\n\n");
  add_cb(nullptr, 0);
  g_clip_text[0] = 0;
  add_cb(text, 0);
}

// The diagram text's page: every character '.' at the start.
static char s_page[DIAG_PAGE_LINES][DIAG_PAGE_WIDTH + 1];
static int s_line_row[DIAG_PAGE_LINES];    // row (1-based) that starts on the line, 0 none
static bool s_has_cand[DIAG_PAGE_LINES][DIAG_MAX_COLS];   // a candidate written in the column

// Writes a candidate at (line, col) and notes it for the column links.
static void page_candidate(int line, int col, int w, int can, int mark, int layout) {
  char cell[8];
  int n = write_candidate(cell, can, mark, layout);   // the layouts are write_candidate's modes
  // There is no bounds check here: the caller has to make sure that the line is on the page and
  // that cols * w fits its width.
  memcpy(&s_page[line][col * w], cell, (size_t)n);
  s_has_cand[line][col] = true;
}

// Lays the rows out on the page; false when they need more lines than it has.
static bool lay_out_rows(int rows, int cols, int w, int layout, int* nlines) {
  int line = 0;
  for (int i = 0; i < rows; i++) {
    int extra = 0;
    if (g_diag_row_sets[i] == ELIM_ROW_SET) {
      for (int j = 0; j < cols; j++) {
        int col_set = g_diag_col_sets[j];
        int members[9], n = 0;
        if (col_set & DIAG_CAN_COLUMN) {
          int can = col_set & ~DIAG_CAN_COLUMN;
          if (can >= 0 && can < NCANDS && (g_can_state[can] & CAN_OPEN)) members[n++] = can;
        } else if (col_set >= 0 && col_set < NSETS) {
          const SetRecord& rec = g_set_rec[col_set];
          int nopen = rec.nopen < 0 ? 0 : rec.nopen > 9 ? 9 : rec.nopen;
          for (int k = 0; k < nopen; k++)
            if (rec.open_member[k] >= 0 && rec.open_member[k] < NCANDS) members[n++] = rec.open_member[k];
        }
        int written = 0;
        for (int k = 0; k < n; k++) {
          u8 mark = g_result_mark[members[k]];
          if (!(mark & 0x07)) continue;
          if (line + written >= DIAG_PAGE_LINES) return false;
          page_candidate(line + written, j, w, members[k], (mark & 0x04) ? '+' : ' ', layout);
          written++;
        }
        if (written > extra) extra = written;
      }
    } else {
      int first = -1, last = -1;
      for (int j = 0; j < cols; j++)
        for (int k = 0; k < DIAG_SLOTS; k++) {
          char label = slot_label(i, j, k);
          if (label == ' ') continue;
          if (line + k >= DIAG_PAGE_LINES) return false;
          page_candidate(line + k, j, w, slot_candidate(i, j, k), label, layout);
          if (k > extra) extra = k;
          if (k == 0) {
            if (first < 0) first = j * w;
            last = j * w;
          }
        }
      // Joins only the slot 0 candidates, from the start of the first to just before the start of
      // the last. Both '.' and '*' count as filler on the page and are printed as blanks; a star
      // that is to be seen stands there as '&'.
      for (int x = first; x >= 0 && x < last; x++)
        if (s_page[line][x] == '.' || s_page[line][x] == '*') s_page[line][x] = '=';
    }
    // The row before may have used up the page exactly, leaving line equal to DIAG_PAGE_LINES, so
    // this test must come before the write to s_line_row.
    if (line >= DIAG_PAGE_LINES) return false;
    s_line_row[line] = i + 1;
    // A row takes two lines plus extra. For a truth row extra is the highest slot used, so slots 0
    // and 1 give three lines; for the eliminations row it is the tallest stack of results, so two
    // results in one column give four.
    line += 2 + extra;
    if (line > DIAG_PAGE_LINES) return false;
  }
  *nlines = line;
  return true;
}

// Joins the candidates of every column by '|' from its first to its last line.
static void link_columns(int cols, int nlines, int w, int layout) {
  int offset = layout == DIAG_TEXT_NRC ? 2 : layout == DIAG_TEXT_RCN ? 1 : 0;
  for (int j = 0; j < cols; j++) {
    int first = -1, last = -1;
    for (int l = 0; l < nlines; l++)
      if (s_has_cand[l][j]) {
        if (first < 0) first = l;
        last = l;
      }
    if (first < 0) continue;
    // A lone candidate still gets a short tail: last is exclusive, so first + 2 marks just the
    // line below it.
    if (first == last) last = first + 2 <= nlines ? first + 2 : nlines;
    // A '|' also replaces a '=' where the column crosses a joined row, so this has to run after
    // the row layout. Lines holding a candidate of the column are left alone.
    for (int l = first + 1; l < last; l++)
      if (!s_has_cand[l][j]) s_page[l][j * w + offset] = '|';
  }
}

void format_logic_diagram_text(int layout) {
  if (layout != DIAG_TEXT_RCN && layout != DIAG_TEXT_SYMBOLS) layout = DIAG_TEXT_NRC;
  int w = layout == DIAG_TEXT_NRC ? 7 : layout == DIAG_TEXT_RCN ? 5 : 3;
  int rows = diagram_rows(), cols = diagram_cols();
  memset(s_page, '.', sizeof s_page);
  memset(s_line_row, 0, sizeof s_line_row);
  memset(s_has_cand, 0, sizeof s_has_cand);
  int nlines = 0;
  add_cb(nullptr, 0);
  g_clip_text[0] = 0;
  // The width is tested first because lay_out_rows writes at col * w without checking it. The 400
  // characters hold 57 columns of width 7, 80 of width 5 or 133 of width 3.
  if (cols * w > DIAG_PAGE_WIDTH || !lay_out_rows(rows, cols, w, layout, &nlines)) {
    log_message("format_logic_diagram_text: diagram > page\n", 3);
    return;
  }
  link_columns(cols, nlines, w, layout);

  static char head[HEAD_MAX];
  TextOut t = {head, HEAD_MAX, 0};
  head[0] = 0;
  char piece[16];
  out_put(&t, "\n    ");
  for (int pass = 0; pass < (layout == DIAG_TEXT_SYMBOLS ? 2 : 1); pass++) {
    if (pass == 1) out_put(&t, "\n    ");
    // Three-character names would touch in columns of width 3, so the symbols layout puts even
    // columns on the first head line and odd ones on the second, each piece spanning two columns.
    for (int j = pass; j < cols; j += layout == DIAG_TEXT_SYMBOLS ? 2 : 1) {
      NameText name = set_name_digit_first_lower(g_diag_col_sets[j]);
      snprintf(piece, sizeof piece, layout == DIAG_TEXT_NRC ? " (%s) " : layout == DIAG_TEXT_RCN ? " %s " :
                                    pass == 0 ? "%s   " : "   %s", name.s);
      out_put(&t, piece);
    }
  }
  out_put(&t, "\n");
  add_cb(head, 0);

  static char line_text[LABEL_WIDTH + DIAG_PAGE_WIDTH + 2];
  for (int l = 0; l < nlines; l++) {
    int row = s_line_row[l];
    if (row == 0)
      memcpy(line_text, "     ", LABEL_WIDTH);
    else if (g_diag_row_sets[row - 1] == ELIM_ROW_SET)
      memcpy(line_text, "Elim ", LABEL_WIDTH);
    else {
      NameText name = set_name_digit_first(g_diag_row_sets[row - 1]);   // three characters
      bool ended = false;
      // A shorter name is padded with blanks, and ended keeps the loop from reading past its NUL.
      for (int k = 0; k < 3; k++) {
        ended = ended || !name.s[k];
        line_text[k] = ended ? ' ' : name.s[k];
      }
      memcpy(line_text + 3, ": ", 2);
    }
    int n = LABEL_WIDTH;
    for (int x = 0; x < cols * w; x++) {
      char c = s_page[l][x];
      line_text[n++] = c == '.' || c == '*' ? ' ' : c == '&' ? '*' : c;
    }
    line_text[n++] = '\n';
    line_text[n] = 0;
    add_cb(line_text, 0);
  }
}
