#include "files/paste_grid.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"
#include "solver/state_slots.h"
#include "solver/undo_history.h"

char g_paste_text[PASTE_MAX];

static const char PUZZLE_SEPARATORS[] = " =|*-+-#!\n\r\t";
static const char GRID_CHARS[] = "123456789.";
static const char GRID_SEPARATORS[] = "| \n\r\t";
constexpr int DISPLAY_MAKER_DRAWING = 0x800000;   // display flag the maker clears while it draws

// Work areas of one paste.
static char s_block[PASTE_MAX];              // the block being looked at
static char s_puzzles[2][PASTE_MAX];         // the puzzle blocks found
static int s_puzzle_masks[2];                // per puzzle block: bit d-1 when digit d occurs
static char s_grid_block[PASTE_MAX];         // the grid block found
static char s_reduced[PASTE_MAX];            // a text cut down to the characters a parse reads
static char s_template[TEMPLATE_MAX];        // a template with its letters turned into digits
static int s_layer;                          // the current text is a layer
static u8 s_cell_digits[NCELLS];             // placed digits of the pasted puzzle, 0 none

static bool is_digit(char c) { return c >= '1' && c <= '9'; }
static bool in_class(const char* chars, char c) { return c && strchr(chars, c); }

// The paste buffer's own terminator, whatever was written into it.
static int terminated_paste_length() {
  g_paste_text[PASTE_MAX - 1] = 0;
  return (int)strlen(g_paste_text);
}

// Copies a text of at most PASTE_MAX - 1 characters into the paste buffer.
static void set_paste_text(const char* text) {
  strncpy(g_paste_text, text, PASTE_MAX - 1);
  g_paste_text[PASTE_MAX - 1] = 0;
}

// Copies the characters of src that keep() accepts into dst (PASTE_MAX characters).
template <typename Keep>
static void reduce_text(const char* src, char* dst, Keep keep) {
  int n = 0;
  for (int i = 0; src[i] && n < PASTE_MAX - 1; i++)
    if (keep(src[i])) dst[n++] = src[i];
  dst[n] = 0;
}

static void clear_states() { memset(g_can_state, 0, sizeof g_can_state); }

// A pasted grid becomes the puzzle: one empty path, the set edit mode, a history of the new grid.
static void fresh_grid_reset(bool layer) {
  g_grid_status = 0;
  g_npaths = 1;
  g_cur_path = 0;
  g_logic_mode = (g_logic_mode & ~(LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS)) | LM_SET_EDIT;
  g_display_flags &= ~DISPLAY_MAKER_DRAWING;
  reset_current_path(1);
  if (layer) {
    clear_check_marks();
    g_solution_known = 0;
  }
  history_save(1, 1);
  reset_after_load();
  if (layer) clear_check_marks();
  puzzle_in_buffer();
}

int report_empty_sets(const i16* truths, const i16* links, int ntruths, int nlinks) {
  int logged = 0;
  for (int side = 0; side < 2; side++) {
    const i16* list = side == 0 ? truths : links;
    int count = side == 0 ? ntruths : nlinks;
    if (!list) continue;
    for (int i = 0; i < count; i++) {
      int id = list[i];
      if (id < 0 || id >= NSETS || g_set_count[id] != 0) continue;
      log_printf(3, "[%d <%s>]", i, side == 0 ? set_name(id).s : set_name_lower(id).s);
      logged++;
    }
  }
  return logged;
}

int paste_puzzle(int store_givens) {
  int len = terminated_paste_length();
  int solution_known = g_solution_known;
  save_state_slot(SLOT_PASTE);
  clear_states();
  const char* refusal = nullptr;
  int cells = 0;
  if (len < PASTE_MIN) refusal = "Bad Puzzle\n";
  for (int i = 0; !refusal && g_paste_text[i] && cells < NCELLS + 1; i++) {
    char c = g_paste_text[i];
    if (in_class(PUZZLE_SEPARATORS, c)) continue;
    if (cells < NCELLS) {
      if (is_digit(c))
        g_can_state[cells * 9 + (c - '1')] = CAN_TRUE;
      else
        for (int d = 0; d < 9; d++) g_can_state[cells * 9 + d] = CAN_OPEN;
    }
    cells++;
  }
  if (!refusal && cells != NCELLS) refusal = "Bad Puzzle\n";
  if (!refusal) {
    g_solution_known = 1;
    apply_singles(0);
    evaluate_grid(EVAL_PASTED_PUZZLE);
    if (g_solution_known == 0) refusal = "No solution.\n";
  }
  if (refusal) {
    log_message(refusal, 3);
    restore_state_slot(SLOT_PASTE);
    g_solution_known = solution_known;
    return 0;
  }
  if (store_givens && g_solution_known == 1) store_givens_rows();
  fresh_grid_reset(false);
  return 1;
}

int paste_layer() {
  int len = terminated_paste_length();
  save_state_slot(SLOT_PASTE);
  if (len < PASTE_MIN) {
    log_message("No grid\n", 3);
    log_message("Improper Layer\n", 3);
    restore_state_slot(SLOT_PASTE);
    return 0;
  }
  clear_states();
  reduce_text(g_paste_text, s_reduced, [](char c) { return is_digit(c) || c == '.' || in_class(GRID_SEPARATORS, c); });
  const char* p = s_reduced;
  for (int cell = 0; cell < NCELLS; cell++) {
    while (*p && !is_digit(*p) && *p != '.') p++;
    if (!*p) {
      log_message("Improper Layer\n", 3);
      restore_state_slot(SLOT_PASTE);
      return 0;
    }
    if (*p == '.') {
      p++;
      continue;
    }
    for (; is_digit(*p); p++) g_can_state[cell * 9 + (*p - '1')] = CAN_OPEN;
    if (*p == '.') p++;
  }
  fresh_grid_reset(true);
  log_message("Layer Loaded\n", 1);
  return 1;
}

// Reads 81 cells of grid characters from a reduced text. A run of one character is a placed digit
// (or an empty cell for '.') when single_places, else every digit of a run is an open candidate.
// false when the text ends first.
static bool read_grid_cells(const char* text, bool single_places) {
  const char* p = text;
  for (int cell = 0; cell < NCELLS; cell++) {
    while (*p && !in_class(GRID_CHARS, *p)) p++;
    if (!*p) return false;
    const char* run = p;
    while (in_class(GRID_CHARS, *p)) p++;
    bool single = p - run == 1;
    for (const char* q = run; q < p; q++)
      if (is_digit(*q)) g_can_state[cell * 9 + (*q - '1')] = single && single_places ? CAN_TRUE : CAN_OPEN;
  }
  return true;
}

static bool keep_grid_char(char c) { return in_class(GRID_CHARS, c) || in_class(GRID_SEPARATORS, c); }

// A template: letters as digits. Returns 1 when installed.
static int parse_template(const char* text) {
  int solution_known = g_solution_known;
  save_state_slot(SLOT_PASTE);
  if ((int)strlen(text) < PASTE_MIN) {
    log_message("No Grid Found\n", 3);
    return 0;
  }
  clear_states();
  reduce_text(text, s_reduced, keep_grid_char);
  if (!read_grid_cells(s_reduced, false)) {
    log_message("Improper Grid\n", 3);
    restore_state_slot(SLOT_PASTE);
    g_solution_known = solution_known;
    return 0;
  }
  fresh_grid_reset(true);
  log_message("Template Loaded\n", 1);
  return 1;
}

// Header lines, those before the line that holds the text's first digit, lose ':' and '.'.
static void clean_header_lines(char* text) {
  int first = 0;
  while (text[first] && !is_digit(text[first])) first++;
  if (!text[first]) return;
  int line_start = first;
  while (line_start > 0 && text[line_start - 1] != '\n') line_start--;
  for (int i = 0; i < line_start; i++)
    if (text[i] == ':' || text[i] == '.') text[i] = ' ';
}

// The grid block in g_paste_text: as a template when it is one, else as a layer or a grid.
static int paste_grid_block(int store_givens) {
  int len = terminated_paste_length();
  if (len < TEMPLATE_MAX) {
    char letter_digit[26] = {};
    int letters_seen = 0, marks = 0;
    bool is_template = true;
    for (int i = 0; i < len && is_template; i++) {
      char c = g_paste_text[i];
      if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
      if (c >= '0' && c <= '9') {
        is_template = false;
      } else if (c >= 'A' && c <= 'Z') {
        if (!letter_digit[c - 'A']) {
          if (letters_seen == 9) is_template = false;
          else letter_digit[c - 'A'] = (char)('1' + letters_seen++);
        }
        c = letter_digit[c - 'A'];
        marks++;
      } else if (c == '.' || c == '/' || c == '\\') {
        c = '.';
        marks++;
      }
      s_template[i] = c;
    }
    s_template[len] = 0;
    if (is_template && marks >= NCELLS) {
      log_message("Temlate Read\n", 0);
      return parse_template(s_template);
    }
  }

  int solution_known = g_solution_known;
  save_state_slot(SLOT_PASTE);
  if (len < PASTE_MIN) {
    log_message("No Grid Found\n", 3);
    return 0;
  }
  clean_header_lines(g_paste_text);
  if (s_layer) {
    // The layer parse keeps the grid as it is when it refuses the text.
    int done = paste_layer();
    if (!done) {
      restore_state_slot(SLOT_PASTE);
      g_solution_known = solution_known;
    }
    return done;
  }
  clear_states();
  reduce_text(g_paste_text, s_reduced, keep_grid_char);
  if (!read_grid_cells(s_reduced, true)) {
    log_message("Improper Grid\n", 3);
    restore_state_slot(SLOT_PASTE);
    g_solution_known = solution_known;
    return 0;
  }
  save_state_slot(SLOT_PASTE_EVAL);
  evaluate_grid(EVAL_PASTED_GRID);
  if (store_givens && g_solution_known == 1) store_givens_rows();
  restore_state_slot(SLOT_PASTE_EVAL);
  fresh_grid_reset(false);
  return 1;
}

// The copied grid text writes the givens as a line of their own, ended by this mark, when the
// grid has placed digits beyond them. The mark ends a block and is passed over at a block's start,
// so that the givens and the current digits read as two puzzles.
static const char ORIGINAL_MARK[] = " original";
constexpr int ORIGINAL_MARK_LEN = sizeof ORIGINAL_MARK - 1;

static bool starts_original_mark(const char* p) {
  if (strncmp(p, ORIGINAL_MARK, ORIGINAL_MARK_LEN) != 0) return false;
  char after = p[ORIGINAL_MARK_LEN];
  return after == 0 || after == '\r' || after == '\n';
}

// Counts of one block or text: empties ('0' and '.'), givens ('1'-'9') and the digits that occur.
struct DigitCounts {
  int zeros, dots, givens, mask;
};

static void count_char(DigitCounts* k, char c) {
  if (is_digit(c)) {
    k->givens++;
    k->mask |= 1 << (c - '1');
  } else if (c == '0') {
    k->zeros++;
  } else if (c == '.') {
    k->dots++;
  }
}

static bool puzzle_counts(int empties, const DigitCounts& k) {
  return empties + k.givens == NCELLS && popcount((u32)k.mask) > 6 && k.givens > 16;
}

// The whole paste text read as one puzzle: separators skipped, at most 82 digits. Returns 1 for
// a puzzle, 0 for a grid (setting s_layer when it reads as a layer).
static int whole_text_is_puzzle(int* mask) {
  const char* p = g_paste_text;
  while (in_class(PUZZLE_SEPARATORS, *p)) p++;
  if (!*p) return 0;
  DigitCounts k = {};
  for (int digits = 0; *p && digits < NCELLS + 1; p++) {
    count_char(&k, *p);
    if (*p >= '0' && *p <= '9') digits++;
  }
  *mask = k.mask;
  if (puzzle_counts(k.zeros, k)) return 1;
  if (k.dots + k.givens == NCELLS && popcount((u32)k.mask) <= 6) s_layer = 1;
  return 0;
}

int paste_grid(int) {
  int len = terminated_paste_length();
  s_layer = 0;
  int npuzzles = 0;
  bool have_grid = false;
  int pos = 0;
  for (int round = 0; round < PASTE_BLOCKS && pos < len; round++) {
    int rest = len - pos;
    if (rest < PASTE_MIN) break;
    memcpy(s_block, g_paste_text + pos, (size_t)rest + 1);
    int start = 0;
    for (;;) {
      if (s_block[start] == '\n' || s_block[start] == '\r') start++;
      else if (starts_original_mark(s_block + start)) start += ORIGINAL_MARK_LEN;
      else break;
    }
    int end = start;
    DigitCounts k = {};
    for (; s_block[end]; end++) {
      const char* e = s_block + end;
      if (e[0] == '\n' && e[1] == '\n') break;
      if (e[0] == '\r' && e[1] == '\n' && e[2] == '\r' && e[3] == '\n') break;
      if (starts_original_mark(e)) break;
      count_char(&k, *e);
    }
    bool puzzle = puzzle_counts(k.zeros + k.dots, k);
    int mask = k.mask;
    if (puzzle) {
      s_block[end] = 0;
      pos += end;
    } else {
      puzzle = whole_text_is_puzzle(&mask) == 1;
      pos = len;
    }
    if (puzzle && npuzzles < 2) {
      memcpy(s_puzzles[npuzzles], s_block + start, strlen(s_block + start) + 1);
      s_puzzle_masks[npuzzles++] = mask;
    } else if (!puzzle && !have_grid) {
      memcpy(s_grid_block, s_block, strlen(s_block) + 1);
      have_grid = true;
    }
  }
  if (npuzzles == 0 && !have_grid) {
    log_message("Puzzle not recognized\n", 4);
    return 0;
  }
  log_printf(1, "Input %s%s\n", npuzzles == 2 ? "2 puzzles " : npuzzles == 1 ? "1 puzzle " : "",
             have_grid ? ", 1 grid" : "");

  bool digits_recorded = false;
  bool puzzle_pasted = false;
  if (npuzzles > 0) {
    int first = 0;
    if (npuzzles == 2 && s_puzzle_masks[0] > s_puzzle_masks[1]) first = 1;
    set_paste_text(s_puzzles[first]);
    puzzle_pasted = paste_puzzle(1) == 1;
    bool last_pasted = puzzle_pasted;
    if (npuzzles == 2) {
      set_paste_text(s_puzzles[1 - first]);
      last_pasted = paste_puzzle(puzzle_pasted ? 0 : 1) == 1;
      puzzle_pasted = puzzle_pasted || last_pasted;
    }
    if (last_pasted) {
      for (int cell = 0; cell < NCELLS; cell++) {
        s_cell_digits[cell] = 0;
        for (int d = 0; d < 9; d++)
          if (g_can_state[cell * 9 + d] == CAN_TRUE) s_cell_digits[cell] = (u8)(d + 1);
      }
      digits_recorded = true;
    }
  }
  if (have_grid) {
    set_paste_text(s_grid_block);
    paste_grid_block(puzzle_pasted ? 0 : 1);
  }
  if (digits_recorded) {
    // Only the puzzle's own givens stay placed.
    for (int cell = 0; cell < NCELLS; cell++)
      if (s_cell_digits[cell] == 0)
        for (int d = 0; d < 9; d++)
          if (g_can_state[cell * 9 + d] == CAN_TRUE) g_can_state[cell * 9 + d] = CAN_OPEN;
  }
  return 1;
}
