#include "files/paste_chains.h"

#include <cstring>

#include "engine/core_types.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_commands.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/paste_grid.h"
#include "files/paste_sets.h"

constexpr int PASTE_CHAIN_MIN = 4;   // a shorter text holds no group
constexpr int SET_NAME_MAX = 64;     // characters of a set name kept (a longer one is no set)
constexpr int NO_TARGET = -1;        // the target candidate of a pasted chain: it has none

static const char NAME_CHARS[] = "RCNBArcnba123456789";

enum class Notation { Ribbon, Nrczt };

static char s_text[PASTE_MAX];   // the paste text, read group by group

static bool is_digit(char c) { return c >= '1' && c <= '9'; }
static char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// A set name reduced to its letters (in order) and the number after each letter's first use.
struct SetName {
  char text[SET_NAME_MAX + 1];
  char letters[SET_NAME_MAX + 1];
  int nletters;
  char lead;   // the name's first character (0 for an empty name)

  // The number 1-9 right after the first occurrence of letter, 0 when none.
  int number(char letter) const {
    const char* at = strchr(text, letter);
    return at && is_digit(at[1]) ? at[1] - '0' : 0;
  }
  bool holds(char letter) const { return memchr(letters, letter, (size_t)nletters) != nullptr; }
  bool is(const char* pair) const {
    return nletters == 2 && ((letters[0] == pair[0] && letters[1] == pair[1]) ||
                             (letters[0] == pair[1] && letters[1] == pair[0]));
  }
};

// The name that ends right before the brace at open, not reaching back before from.
static SetName read_name(const char* from, const char* open) {
  const char* start = open;
  while (start > from && strchr(NAME_CHARS, start[-1]) && start[-1]) start--;
  SetName name{};
  int n = 0;
  for (const char* p = start; p < open && n < SET_NAME_MAX; p++) {
    name.text[n++] = upper(*p);
    if (!is_digit(upper(*p))) name.letters[name.nletters++] = upper(*p);
  }
  if (open - start > SET_NAME_MAX) name.nletters = 0;   // no set has so long a name
  name.lead = name.text[0];
  return name;
}

// The set of a single-letter name (digit or row first, number after the letter), -1 when its
// lead is no digit or the letter carries no number.
static int single_letter_set(const SetName& name) {
  char letter = name.letters[0];
  int d = is_digit(name.lead) ? name.lead - '0' : 0, n = name.number(letter);
  if (!d || !n) return -1;
  switch (letter) {
    case 'R': return PLANE_R + (n - 1) * 9 + d - 1;
    case 'C': return PLANE_C + (n - 1) * 9 + d - 1;
    case 'N': return PLANE_N + (d - 1) * 9 + n - 1;   // the lead is the row, the number the column
    case 'B': return PLANE_B + (n - 1) * 9 + d - 1;
  }
  return -1;
}

static int cell_set(int row, int col) { return PLANE_N + (row - 1) * 9 + col - 1; }

// Ribbon name to set id; -1 after its message.
static int ribbon_set(const SetName& name) {
  if (name.nletters == 1 && strchr("RCNB", name.letters[0])) {
    int id = single_letter_set(name);
    if (id < 0) log_message("Bad digit\n", 4);
    return id;
  }
  if (name.is("RC")) {
    int row = name.number('R'), col = name.number('C');
    if (row && col) return cell_set(row, col);
    log_message("Bad digit\n", 4);
    return -1;
  }
  log_message("Bad syntax\n", 4);
  return -1;
}

// True when the group from its '{' holds only digits, other signs and the allowed letters.
static bool symbols_allowed(const char* open, const char* close, const char* allowed) {
  for (const char* p = open; p <= close && p < open + CHAIN_SYMBOLS_SEEN; p++) {
    char c = upper(*p);
    if (c == '0' || (c >= 'A' && c <= 'Z' && !strchr(allowed, c))) return false;
  }
  return true;
}

// nrczt name to set id; -1 after its message.
static int nrczt_set(const SetName& name, const char* open, const char* close) {
  for (char letter : {'R', 'C', 'N', 'B'})
    if (name.holds(letter) && !name.number(letter)) {
      log_message("Bad digit.\n", 4);
      return -1;
    }
  if (name.nletters == 1 && strchr("RCNB", name.letters[0])) {
    int id = single_letter_set(name);
    if (id < 0) log_message("Bad digit.\n", 4);
    return id;
  }
  // Two-letter forms: the set, and the letters its candidates may be written with in the braces.
  struct Form {
    const char* pair;
    const char* allowed;
  } static const forms[] = {{"RC", "N"}, {"NC", "R"}, {"NR", "C"}, {"NB", "RC"}};
  for (const Form& f : forms) {
    if (!name.is(f.pair)) continue;
    int a = name.number(f.pair[0]), b = name.number(f.pair[1]);
    if (!a || !b) break;
    if (!symbols_allowed(open, close, f.allowed)) {
      log_message("Bad symbols in {}\n", 4);
      return -1;
    }
    switch (f.pair[1]) {
      case 'C': return f.pair[0] == 'R' ? cell_set(a, b) : PLANE_C + (b - 1) * 9 + a - 1;
      case 'R': return PLANE_R + (b - 1) * 9 + a - 1;
      default: return PLANE_B + (b - 1) * 9 + a - 1;
    }
  }
  log_message("Bad syntax\n", 4);
  return -1;
}

static int paste_chain(Notation notation) {
  static i16 truths[NCONSTRAINTS + 1];   // every constraint set once, then the target entry
  static u8 taken[NCONSTRAINTS];
  int ntruths = 0;
  clear_stop();
  memset(taken, 0, sizeof taken);
  g_paste_text[PASTE_MAX - 1] = 0;
  size_t len = strlen(g_paste_text);
  if (len < PASTE_CHAIN_MIN) {
    log_message("No truths to paste\n", 3);
    return 0;
  }
  memcpy(s_text, g_paste_text, len + 1);

  const char* from = s_text;   // just past the previous group
  for (const char* open = strchr(from, '{'); open; open = strchr(from, '{')) {
    SetName name = read_name(from, open);
    const char* close = strchr(open, '}');
    if (!close) {
      log_message("No end of truth: [ } ] \n", 3);
      return 0;
    }
    if (close - open + 1 > CHAIN_GROUP_MAX) {
      log_message(notation == Notation::Ribbon ? "Too many sets in {..}\n" : "Too many truths in {..}\n", 3);
      break;
    }
    int id = notation == Notation::Ribbon ? ribbon_set(name) : nrczt_set(name, open, close);
    if (id < 0) break;
    if (!taken[id]) {
      taken[id] = 1;
      truths[ntruths++] = (i16)id;
    }
    from = close + 1;
  }

  if (ntruths == 0) {
    log_message("No truths \n", 4);
    return 0;
  }
  int empty = report_empty_sets(truths, nullptr, ntruths, 0);
  if (empty > 0 && confirm_bad_links(empty) != 0) {
    log_message("No truths \n", 4);
    return 0;
  }
  empty_buffer_for_paste();
  truths[ntruths] = NO_TARGET;
  add_path_from_lists(truths, nullptr, ntruths, 0, PATH_ORDERED);
  find_logic_eliminations(g_cur_path, 0, 0);
  log_printf(1, notation == Notation::Ribbon ? "Paste ribbon[%d]\n" : "Paste nrczt[%d]\n", ntruths);
  return 1;
}

int paste_ribbon(int) { return paste_chain(Notation::Ribbon); }
int paste_nrczt(int) { return paste_chain(Notation::Nrczt); }
