/*
 * Runs the explorer's list commands by narrowing selected lines to entry numbers, handing those to
 * the entry operations, and then bringing g_puzzle_num and g_list_sel into line with the changed
 * numbering. Copy must succeed before paste, which g_puzzle_copy_count decides. The title and URL
 * edits instead write one entry of the file that current_puzzle_path names.
 */
#include "files/explorer_puzzle_ops.h"

#include <cstdio>
#include <cstring>

#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/home_dir.h"
#include "files/puzzle_file.h"

u16 g_puzzle_copy_lines[EXPLORER_MAX_COPY];
int g_puzzle_copy_count;

// The first 500 non-negative lines as entry numbers; limit is logged when there are more.
static int take_lines(const int* lines, int n, u16* out, const char* limit) {
  if (!lines || n <= 0) return 0;
  if (n > EXPLORER_MAX_COPY) {
    log_message(limit, 4);
    n = EXPLORER_MAX_COPY;
  }
  int count = 0;
  for (int i = 0; i < n; i++) {
    // Dropped lines still use up the limit: 500 lines with two negative ones give 498 entries.
    if (lines[i] >= 0 && lines[i] < MAX_PUZZLES) out[count++] = (u16)lines[i];
  }
  return count;
}

int explorer_copy_lines(const int* lines, int n) {
  int count = take_lines(lines, n, g_puzzle_copy_lines, "Limit 500 Items\n");
  // An empty selection returns before the count changes, so an earlier copy stays ready to paste.
  if (count == 0) return 0;
  g_puzzle_copy_count = copy_puzzle_entries(g_puzzle_copy_lines, count) ? count : 0;
  return g_puzzle_copy_count > 0;
}

int explorer_delete_lines(const int* lines, int n, int current_line, DeleteQuestion ask) {
  // Separate from the copy list, so a delete leaves that intact. Being static, it would be
  // overwritten if ask started another delete.
  static u16 chosen[EXPLORER_MAX_COPY];
  int count = take_lines(lines, n, chosen, "Limit: 500 Deletes 3\n");
  if (count == 0) return 0;
  int holds_current = 0;
  for (int i = 0; i < count; i++) holds_current |= current_line >= 0 && chosen[i] == current_line;
  // A single line that is not the current puzzle goes without a question.
  if ((holds_current || count > 1) && ask && !ask(count, holds_current)) return 0;
  int r = cut_puzzle_entries(chosen, count, g_puzzle_num);
  if (r == -2) return 0;
  g_puzzle_num = r;
  if (r != -1) g_list_sel = r;
  remember_last_puzzle(0);
  return 1;
}

// When the question is declined the result is 0, but the lines stay copied.
int explorer_cut_lines(const int* lines, int n, int current_line, DeleteQuestion ask) {
  return explorer_copy_lines(lines, n) && explorer_delete_lines(lines, n, current_line, ask);
}

int explorer_paste_lines(int selected, int line, int after, int current_line) {
  if (g_puzzle_copy_count == 0) {
    log_message("Nothing to Paste\n", 4);
    return 0;
  }
  if (selected != 1) {
    log_message("Select One Puzzle\n", 4);
    return 0;
  }
  if (line < 0) return 0;
  int k = paste_puzzle_entries(line + after);
  if (k == 0) return 0;
  // After the closing line the entries are appended: the first pasted entry is where they went.
  int at = g_puzzle_case;
  g_list_sel = at;
  // Entries from the insertion point on move down: 3 pasted at 2 turn current puzzle 5 into 8.
  if (current_line == -1) g_puzzle_num = at;
  else if (g_puzzle_num >= at) g_puzzle_num += k;
  remember_last_puzzle(0);
  return k;
}

void explorer_line_title(const char* line, int has_url, char* out, int size) {
  // The number is padded to three columns; "==>" or one character (a blank or '*') follows it.
  // Counting the digits keeps lines past 999 right too.
  size_t n = line ? strlen(line) : 0, digits = 0;
  while (digits < n && line[digits] >= '0' && line[digits] <= '9') digits++;
  // "12 ==>Title" has mark 3 and its title at 6; "1000==>Title" has mark 4 and its title at 7; the
  // plain "12  Title" starts at 4.
  size_t mark = digits > 3 ? digits : 3;
  size_t start = n >= mark + 3 && !strncmp(line + mark, "==>", 3) ? mark + 3 : mark + 1;
  snprintf(out, (size_t)size, "%s", n > start ? line + start : "");
  if (!has_url) return;
  // Searching from the end spares a "&&" within the title: "A && B &&" becomes "A && B ".
  for (size_t i = strlen(out); i-- > 1;) {
    if (out[i] == '&' && out[i - 1] == '&') {
      out[i - 1] = 0;
      return;
    }
  }
}

int explorer_store_title(int line, const char* shown_title, const char* typed) {
  if (!typed || line < 0 || !strcmp(typed, shown_title ? shown_title : "")) return 0;
  char path[FILE_PATH_LEN], title[PUZZLE_TITLE_LEN];
  if (!current_puzzle_path(path, sizeof path)) return 0;
  snprintf(title, sizeof title, "%s", typed);
  set_entry_title(title, path, line);
  return 1;
}

int explorer_store_url(int line, const char* typed) {
  char path[FILE_PATH_LEN], old_url[PUZZLE_URL_LEN];
  if (!typed || line < 0 || !current_puzzle_path(path, sizeof path)) return 0;
  // Gives strcmp a terminated string even if the read stores nothing.
  old_url[0] = 0;
  access_entry_url(old_url, path, line, 0);
  if (!strcmp(typed, old_url)) return 0;
  size_t kept = 0;
  for (const char* c = typed; *c; c++) kept += *c != ' ';
  // Counted before copying, so a URL that is too long is refused whole, and one that passes leaves
  // room for the terminator.
  if (kept >= PUZZLE_URL_LEN) {
    log_message("URL len > 100, not saved\n", 3);
    return 0;
  }
  char url[PUZZLE_URL_LEN];
  size_t n = 0;
  for (const char* c = typed; *c; c++) {
    if (*c != ' ') url[n++] = *c;
  }
  url[n] = 0;
  access_entry_url(url, path, line, 1);
  if (line < MAX_PUZZLES) g_puzzle_urlflag[line] = (u8)is_url(url);
  return 1;
}
