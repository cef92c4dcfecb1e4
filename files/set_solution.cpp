/*
 * Builds the clipboard report of one path of the edit buffer. format_set_solution fills two
 * bounded static texts: the main one takes the head, the AUR part, the result counts and, in the
 * long form, the assignments; the second takes the long form's eliminations or the whole compact
 * candidate list. They go to add_cb in that order, after a null call that restarts the clipboard
 * text. The counts come from the path record, but the candidates come from g_result_mark and set
 * membership from g_set_rec, so those globals must already describe the same path.
 */
#include "files/set_solution.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/set_notation.h"
#include "engine/window_words.h"
#include "files/compact_notation.h"
#include "files/grid_texts.h"
#include "files/puzzle_file.h"
#include "solver/aur.h"

// A bounded text being written: what does not fit is dropped, the text stays terminated.
struct SolutionText {
  char* p;
  int size;
  int n;
};

// The test n + 1 < size keeps the last byte for the NUL, so a size of 8 holds seven characters.
// The NUL is written even when nothing is added, so p needs at least one byte.
static void text_put(SolutionText* t, const char* s) {
  for (; *s && t->n + 1 < t->size; s++) t->p[t->n++] = *s;
  t->p[t->n] = 0;
}

// One call adds at most 599 characters because vsnprintf cuts the piece to its buffer; the long
// set lists go through text_put instead.
__attribute__((format(printf, 2, 3))) static void text_printf(SolutionText* t, const char* format, ...) {
  char piece[600];
  va_list args;
  va_start(args, format);
  vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  text_put(t, piece);
}

static bool set_holds(int id, int candidate) {
  if (id < 0 || id >= NSETS) return false;
  const SetRecord& rec = g_set_rec[id];
  // The count is clamped to 0..9 before it bounds the loop, so a record with a count outside that
  // range cannot push the index past 8.
  int n = rec.nopen < 0 ? 0 : rec.nopen > 9 ? 9 : rec.nopen;
  for (int k = 0; k < n; k++)
    if (rec.open_member[k] == candidate) return true;
  return false;
}

char* format_sets_with_candidate(char* dest, int dest_size, const i16* links, int nlinks, const i16* truths,
                                 int ntruths, int candidate, int bracket) {
  if (!dest || dest_size < 1) return dest;
  SolutionText t = {dest, dest_size, 0};
  text_put(&t, bracket ? "[" : "(");
  int star = -1;
  for (int side = 0; side < 2; side++) {
    const i16* list = side == 0 ? truths : links;
    int count = side == 0 ? ntruths : nlinks;
    for (int i = 0; list && i < count; i++) {
      if (!set_holds(list[i], candidate)) continue;
      text_put(&t, side == 0 ? set_name_digit_first(list[i]).s : set_name_digit_first_lower(list[i]).s);
      // Remembers the last '*' that fits, which later becomes the closing bracket: "(5R1*5c2*"
      // turns into "(5R1*5c2)". Without any star the bracket is appended, giving "() => ".
      if (t.n + 1 < t.size) star = t.n;
      text_put(&t, "*");
    }
  }
  const char* close = bracket ? "]" : ")";
  if (star >= 0 && star < t.n) {
    dest[star] = close[0];
  } else {
    text_put(&t, close);
  }
  text_put(&t, " => ");
  return dest + t.n;
}

// The report's head: title, counts, the truths and the links.
static void put_head(SolutionText* t, const LogicPath& p, const i16* truths, int ntruths, const i16* links,
                     int nlinks) {
  text_printf(t, nlinks < ntruths ? "E    [%d,%d] %d Candidates \n     %d Truths = " :
                                    "E    [%d,%d] %d Candidates, \n     %d Truths = ",
              g_nplaced, g_inode, p.ncands, ntruths);
  const char* title = g_list_sel >= 0 && g_list_sel < MAX_PUZZLES && g_puzzle_titles[g_list_sel] ?
                          g_puzzle_titles[g_list_sel] : "";
  bool ended = false;
  // The title replaces the first four characters of the prefix and leaves the fifth as the blank
  // before '['. A title "AB" gives "AB.. [", and an invalid selection gives "....". Once the NUL
  // is met, ended keeps the loop from reading further.
  for (int i = 0; i < 4 && i < t->n; i++) {
    if (!ended && !title[i]) ended = true;
    t->p[i] = ended ? '.' : title[i];
  }
  char list[SET_LIST_TEXT_MAX];
  set_list_text(truths, ntruths, list, 0);
  text_put(t, list);
  text_printf(t, "\n     %d Links = ", nlinks);
  if (links) {
    set_list_text(links, nlinks, list, SL_LOWER);
    text_put(t, list);
  }
}

static void put_aurs(SolutionText* t) {
  int naurs = g_naurs < 0 ? 0 : g_naurs > MAX_AURS ? MAX_AURS : g_naurs;
  if (naurs == 0) return;
  if (naurs > 1) {
    text_printf(t, "\n     %d AURs = ", g_naurs);
    for (int i = 0; i < naurs; i++) {
      const AurRecord& a = g_aurs[i];
      // Digits, rows and columns are stored from 0: digits 0 and 4, rows 0 and 1, columns 2 and 5
      // print as "(15)R12C36".
      text_printf(t, "(%d%d)R%d%dC%d%d%c ", a.digits[0] + 1, a.digits[1] + 1, a.rows[0] + 1, a.rows[1] + 1,
                  a.cols[0] + 1, a.cols[1] + 1, i + 1 < naurs ? ',' : ' ');
      if (i % 6 == 5) text_put(t, "\n     ");
    }
  } else if (g_aur_status == AUR_ST_MUG) {
    text_printf(t, "\n     %d H/N MUG => ", g_naurs);
  } else if (g_aur_status == AUR_ST_PMUG) {
    text_printf(t, "\n     %d Permiable XUG => ", g_naurs);
  }
  text_put(t, "\n     AUR points {aur ");
  int written = 0;
  for (int can = 0; can < NCANDS; can++) {
    if ((g_can_state[can] & (CAN_OPEN | CAN_AUR)) != (CAN_OPEN | CAN_AUR)) continue;
    text_printf(t, "%dr%dc%d ", can_digit(can) + 1, can_row(can) + 1, can_col(can) + 1);
    if (++written % 10 == 0) text_put(t, "\n     ");
  }
  text_put(t, "}");
}

static void put_summary(SolutionText* t, int nelims, int nassigns) {
  if (nelims) text_printf(t, "\n     %d Elimination%s", nelims, nelims == 1 ? "" : "s");
  if (nassigns) text_printf(t, "%s%d Assignment%s", nelims ? ", " : "\n     ", nassigns, nassigns == 1 ? "" : "s");
  text_put(t, " --> ");
}

// The long listing: each candidate with the sets that hold it.
static bool put_long_listing(SolutionText* main, SolutionText* second, const i16* truths, int ntruths,
                             const i16* links, int nlinks) {
  int nassigns = 0, nelims = 0;
  for (int can = 0; can < NCANDS; can++) {
    if (!(g_can_state[can] & CAN_OPEN)) continue;
    u8 mark = g_result_mark[can];
    bool assigned = mark & 0x04;
    if (!assigned && !(mark & 0x03)) continue;
    SolutionText* t = assigned ? main : second;
    // A full listing skips further entries of its own kind, but the loop goes on because the other
    // kind may still have room. The length is tested before an entry is written, so the last one
    // may run past the limit.
    if (assigned ? main->n > SOLUTION_ASSIGNS_STOP : second->n > SOLUTION_ELIMS_STOP) continue;
    int count = assigned ? ++nassigns : ++nelims;
    char* end = format_sets_with_candidate(t->p + t->n, t->size - t->n, links, nlinks, truths, ntruths, can,
                                           assigned ? 1 : 0);
    t->n = (int)(end - t->p);
    text_printf(t, "%sr%dc%d%s%d, ", count % (SOLUTION_ENTRIES_PER_LINE + 1) == 0 ? "\n     " : "",
                can_row(can) + 1, can_col(can) + 1, assigned ? "=" : "<>", can_digit(can) + 1);
  }
  return nelims > 0;
}

// A ',' among the last five characters ends the text.
static void cut_last_comma(SolutionText* t) {
  for (int i = t->n - 1; i >= 0 && i >= t->n - 5; i--)
    if (t->p[i] == ',') {
      t->n = i;
      t->p[i] = 0;
      return;
    }
}

void format_set_solution(int path, const i16* links, int nlinks, int detailed) {
  if (path < 0 || path >= g_npaths || path >= MAX_PATH) return;
  static char main_text[SOLUTION_TEXT_MAX];
  static char second_text[SOLUTION_TEXT_MAX];
  SolutionText main = {main_text, SOLUTION_TEXT_MAX, 0};
  SolutionText second = {second_text, SOLUTION_TEXT_MAX, 0};
  main_text[0] = second_text[0] = 0;
  const LogicPath& p = g_paths[path];
  const i16* truths = path_truth_list(path);
  int ntruths = p.ntruths < 0 ? 0 : p.ntruths > NSETS ? NSETS : p.ntruths;
  if (nlinks < 0) nlinks = 0;

  put_head(&main, p, truths, ntruths, links, nlinks);
  put_aurs(&main);
  bool second_used = false;
  if (p.nelims || p.nassigns) {
    put_summary(&main, p.nelims, p.nassigns);
    if (detailed) {
      second_used = put_long_listing(&main, &second, truths, ntruths, links, nlinks);
    } else {
      second_used = format_compact_candidates(g_result_mark, second_text, SOLUTION_TEXT_MAX,
                                              COMPACT_ELIMS | COMPACT_ASSIGNS | COMPACT_LINE_BREAKS) > 0;
      // format_compact_candidates writes into the buffer directly, so n has to be taken from the
      // text before cut_last_comma can find its end.
      second.n = (int)strlen(second_text);
    }
  }
  // Only the text that ends the report loses its comma. In the long form, assignments followed by
  // eliminations keep their last ", " as the separator between the two texts.
  cut_last_comma(second_used ? &second : &main);
  add_cb(nullptr, 0);
  add_cb(main_text, 0);
  if (second_used) add_cb(second_text, 1);
}
