#include "files/paste_sets.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/paste_grid.h"

u8 g_paste_grid[NCANDS];

constexpr int DISPLAY_MAKER_DRAWING = 0x800000;   // display flag the maker clears while it draws
constexpr int PASTE_SETS_MIN = 4;                 // a shorter text holds no group

static const char PLANE_LETTERS[] = "RCNBrcnb";
// Set id base of each plane letter of PLANE_LETTERS (either case).
static const int PLANE_BASE[4] = {0, 81, 162, 243};

static char s_text[PASTE_MAX];        // the paste text being cut into groups
static char s_ur_text[UR_TEXT_MAX];   // a UR group cut down to the characters of its points

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
static bool is_digit(char c) { return c >= '1' && c <= '9'; }
static char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

int find_aur(const char* text) {
  if (!text) return -1;
  for (int i = 0; text[i] && text[i + 1] && text[i + 2]; i++)
    if (upper(text[i]) == 'A' && upper(text[i + 1]) == 'U' && upper(text[i + 2]) == 'R') return i;
  return -1;
}

// The set id of pre and post digit (0-8) in the plane of letter (an entry of PLANE_LETTERS).
static int set_id(char letter, int pre, int post) {
  int plane = (int)(strchr(PLANE_LETTERS, upper(letter)) - PLANE_LETTERS);
  if (plane == 2) return PLANE_BASE[2] + pre * 9 + post;   // cell: row before N, column after
  return PLANE_BASE[plane] + post * 9 + pre;
}

// Appends id unless the list holds it already; false when the list is full.
static bool append_unique(i16* list, int* count, int id) {
  for (int i = 0; i < *count; i++)
    if (list[i] == id) return true;
  if (*count >= PASTE_SET_LIST_MAX) return false;
  list[(*count)++] = (i16)id;
  return true;
}

int parse_set_list(const char* group, i16* truths, int* ntruths, i16* links, int* nlinks, int all_truths) {
  if (!group || !truths || !ntruths || !links || !nlinks) return 0;
  if (*ntruths < 0) *ntruths = 0;
  if (*nlinks < 0) *nlinks = 0;
  if (find_aur(group) >= 0) return paste_ur_marks(group);
  const char* open = strchr(group, '{');
  if (!open) {
    log_message("Bad set syntax \n", 3);
    return 0;
  }
  log_message("add { ", 0);
  const char* end = open + strcspn(open, "}");   // the group ends at its '}' or the text's end
  const char* p = open + 1;
  for (;;) {
    while (p < end && is_blank(*p)) p++;
    if (p == end) break;
    // The plane letter may stand in a later token: a token without one adds nothing.
    const char* found = p;
    while (found < end && !strchr(PLANE_LETTERS, *found)) found++;
    char letter = found < end ? *found : 0;
    if (letter && found + 1 == end) break;
    int pre[9];
    int npre = 0;
    bool post_side = false;
    for (; p < end && !is_blank(*p); p++) {
      char c = *p;
      if (c == '0') {
        log_printf(3, "Bad token (%c)\n", c);
        return 0;
      }
      if (letter && c == letter) {
        post_side = true;
        continue;
      }
      if (!is_digit(c)) {
        log_printf(3, "Bad token (%c)\n", c);
        return 0;
      }
      if (!post_side) {
        if (npre == 9) {
          log_message("Too many digits for set\n", 3);
          return 0;
        }
        pre[npre++] = c - '1';
        continue;
      }
      for (int i = 0; i < npre; i++) {
        int id = set_id(letter, pre[i], c - '1');
        bool truth = all_truths || (letter >= 'A' && letter <= 'Z');
        if (!append_unique(truth ? truths : links, truth ? ntruths : nlinks, id)) {
          log_message("parse_set_list: sets > PASTE_SET_LIST_MAX\n", 3);
          return 0;
        }
        if (truth)
          log_printf(0, "%s ", set_name_digit_first(id).s);
        else
          log_printf(1, "%s ", set_name_digit_first_lower(id).s);
      }
    }
  }
  log_message("}\n", 0);
  return 1;
}

// One UR point: digits before any letter are its digit, after 'R' its row, after 'C' its column.
// Returns the candidate, or -1 after "bad UR\n" or "bad aur point\n".
static int read_ur_point(const char* p, int n) {
  int value[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  for (int i = 0; i < n; i++) {
    char c = upper(p[i]);
    if (c == 'R') {
      part = 1;
    } else if (c == 'C') {
      part = 2;
    } else {
      value[part] = c - '1';
      digits[part]++;
    }
  }
  if (!digits[0] || !digits[1] || !digits[2]) {
    log_message("bad UR\n", 3);
    return -1;
  }
  if (digits[0] > 1 || digits[1] > 1 || digits[2] > 1) {
    log_message("bad aur point\n", 3);
    return -1;
  }
  return value[1] * 81 + value[2] * 9 + value[0];
}

int paste_ur_marks(const char* group) {
  if (!group) return 0;
  const char* open = strchr(group, '{');
  if (!open) {
    log_message("bad syntax \n", 3);
    return 0;
  }
  // The 'R' that ends the word AUR is not a row letter.
  int aur = find_aur(group);
  const char* aur_r = aur >= 0 ? group + aur + 2 : nullptr;
  int n = 0;
  for (const char* p = open + 1; *p && *p != '}' && n < UR_TEXT_MAX - 1; p++)
    if (p != aur_r && strchr("RCrc ,123456789\n", *p)) s_ur_text[n++] = *p;
  s_ur_text[n] = 0;
  int points = 0, bad = 0;
  static int cands[UR_POINTS_MAX];
  for (int i = 0; i < n;) {
    while (i < n && strchr(" ,\n", s_ur_text[i])) i++;
    int start = i;
    while (i < n && !strchr(" ,\n", s_ur_text[i])) i++;
    if (i == start) continue;
    int can = read_ur_point(s_ur_text + start, i - start);
    if (can < 0) continue;
    if (points == UR_POINTS_MAX) {
      log_message("paste_ur_marks: points > UR_POINTS_MAX\n", 3);
      break;
    }
    cands[points++] = can;
  }
  if (points == 0) {
    log_message("no points \n", 4);
    return 0;
  }
  for (int i = 0; i < points; i++) {
    if (g_paste_grid[cands[i]] & CAN_OPEN)
      g_paste_grid[cands[i]] |= CAN_AUR;
    else
      bad++;
  }
  if (bad)
    log_printf(4, "%d UR points, %d bad\n", points, bad);
  else
    log_printf(4, "%d UR points\n", points);
  return 1;
}

// Drops the links that are also truths: a set is never truth and link at once.
static void drop_links_in_truths(const i16* truths, int ntruths, i16* links, int* nlinks) {
  int kept = 0;
  for (int i = 0; i < *nlinks; i++) {
    bool truth = false;
    for (int j = 0; j < ntruths && !truth; j++) truth = truths[j] == links[i];
    if (!truth) links[kept++] = links[i];
  }
  *nlinks = kept;
}

void empty_buffer_for_paste() {
  g_display_flags &= ~DISPLAY_MAKER_DRAWING;
  g_npaths = 0;
  g_cur_path = 0;
  g_logic_mode = (g_logic_mode & ~(LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS)) | LM_SET_EDIT;
}

int paste_sets(int all_truths) {
  static i16 truths[PASTE_SET_LIST_MAX];
  static i16 links[PASTE_SET_LIST_MAX];
  int ntruths = 0, nlinks = 0;
  g_paste_text[PASTE_MAX - 1] = 0;
  int len = (int)strlen(g_paste_text);
  if (len < PASTE_SETS_MIN) {
    log_message("No sets to paste\n", 3);
    return 0;
  }
  memcpy(s_text, g_paste_text, (size_t)len + 1);
  for (int c = 0; c < NCANDS; c++) g_paste_grid[c] = (u8)(g_can_state[c] & ~CAN_AUR);

  for (char* open = strchr(s_text, '{'); open; open = strchr(open, '{')) {
    char* close = strchr(open, '}');
    if (!close) {
      log_message("No end of set: [ } ] \n", 3);
      return 0;
    }
    *close = 0;
    if (close - open + 1 > SET_TEXT_MAX) {
      log_message("Too many sets in {..}\n", 3);
      break;
    }
    if (!parse_set_list(open, truths, &ntruths, links, &nlinks, all_truths)) break;
    open = close + 1;
  }

  drop_links_in_truths(truths, ntruths, links, &nlinks);
  if (ntruths == 0 && nlinks == 0) {
    log_message("No Sets \n", 4);
    return 0;
  }
  int empty = report_empty_sets(truths, links, ntruths, nlinks);
  if (empty > 0 && confirm_bad_links(empty) != 0) {
    log_message("No Sets \n", 4);
    return 0;
  }

  empty_buffer_for_paste();
  memcpy(g_can_state, g_paste_grid, sizeof g_paste_grid);
  add_path_from_lists(truths, links, ntruths, nlinks, 0);
  log_printf(4, "\nTruths %d, Links %d\n", ntruths, nlinks);
  return 1;
}
