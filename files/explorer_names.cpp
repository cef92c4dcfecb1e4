/*
 * Turns paths and puzzle titles into bounded text for the explorer, reads the current-puzzle
 * marker back out of such text, and checks typed names byte by byte. Nothing here keeps state:
 * each function works from its arguments alone. Three functions share the list line layout:
 * format_explorer_line writes it, explorer_marker_at finds the marker by digits and padding, and
 * explorer_unmark_line rebuilds the line from that offset. A change to the padding must therefore
 * reach all three.
 */
#include "files/explorer_names.h"

#include <cstdio>
#include <cstring>

static void copy_cut(char* out, int size, const char* text) {
  if (size > 0) snprintf(out, (size_t)size, "%s", text);
}

void explorer_display_name(char* out, int size, const char* path, int library) {
  if (size <= 0) return;
  if (!path) path = "";
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (library == 1) {
    // "003_My_Puzzle.sud" loses "003_" and ends as "My Puzzle.sud"; "2024_12_a" loses only "2024"
    // and ends as " 12 a".
    for (int skipped = 0; skipped < 4 && ((*name >= '0' && *name <= '9') || *name == '_'); skipped++) name++;
  }
  copy_cut(out, size, name);
  if (library == 1)
    for (char* c = out; *c; c++)
      if (*c == '_') *c = ' ';
}

int path_depth(const char* path) {
  int depth = 0;
  for (const char* c = path ? path : ""; *c && depth < EXPLORER_MAX_PATH_DEPTH; c++)
    if (*c == '/') depth++;
  return depth;
}

int is_puzzle_file_path(const char* path) { return path && strstr(path, ".sud") != nullptr; }

void format_explorer_line(char* out, int size, int k, const char* title, int current, int marked, int url,
                          int ui_level) {
  if (size <= 0) return;
  if (!title) title = "";
  int n;
  if (current == -1)
    n = snprintf(out, (size_t)size, "%-3d*%s", k + 1, title);
  else if (k == current && marked)
    n = snprintf(out, (size_t)size, "%-3d==>%s", k + 1, title);
  else
    n = snprintf(out, (size_t)size, "%-3d %s", k + 1, title);
  // snprintf returns the length it wanted, so n >= size means the title was cut and out + n would
  // lie outside the buffer; the mark is then dropped.
  if (url && ui_level != 0 && n >= 0 && n < size) snprintf(out + n, (size_t)(size - n), " &&");
}

void format_explorer_last_line(char* out, int size, int count, int file_open) {
  if (size <= 0) return;
  if (file_open)
    snprintf(out, (size_t)size, "<new case %d>", count + 1);
  else
    copy_cut(out, size, "<no puzzle file selected>");
}

int explorer_marker_at(const char* line) {
  if (!line) return -1;
  int i = 0;
  while (line[i] >= '0' && line[i] <= '9') i++;
  if (i == 0) return -1;
  while (i < 3 && line[i] == ' ') i++;   // "%-3d" pads a short number to three characters
  // Looking only at this column keeps a title that itself begins with "==>" from passing for
  // marked: in "12  ==>x" the padding ends at offset 3, where a blank stands.
  return strncmp(line + i, "==>", 3) == 0 ? i : -1;
}

void explorer_unmark_line(char* out, int size, const char* line) {
  if (size <= 0) return;
  int at = explorer_marker_at(line);
  if (at < 0) {
    copy_cut(out, size, line ? line : "");
    return;
  }
  // Three marker characters become one blank: "12 ==>Title" has its marker at 3 and gives "12
  // Title".
  snprintf(out, (size_t)size, "%.*s %s", at, line, line + at + 3);
}

int split_explorer_path(const char* root, const char* rel, char* dir, int dir_size, char* file, int file_size) {
  if (!root || !rel) return 0;
  size_t root_len = strlen(root), rel_len = strlen(rel);
  // At the limit, 597 characters plus '/' and the terminator fill full exactly.
  if (root_len + rel_len > (size_t)EXPLORER_LONG_PATH) return 0;
  char full[EXPLORER_LONG_PATH + 2];
  snprintf(full, sizeof full, "%s/%s", root, rel);
  char* slash = strrchr(full, '/');
  if (!slash) return 0;
  *slash = 0;
  const char* name = slash + 1;
  // Both parts are measured before either is copied, so a refusal leaves dir and file untouched.
  if ((int)strlen(full) >= dir_size || (int)strlen(name) >= file_size) return 0;
  copy_cut(dir, dir_size, full);
  copy_cut(file, file_size, name);
  return 1;
}

int explorer_first_line(int line, int top, int page, int centre) {
  if (line >= top && line <= top + page) return top;
  int first = centre ? line - page / 2 : line - page;
  return first < 0 ? 0 : first;
}

void explorer_line_metrics(int client_height, int line_height, int* height, int* page_lines) {
  if (client_height <= 0 || line_height <= 0) {
    *height = 13;
    *page_lines = 35;
    return;
  }
  *height = line_height;
  *page_lines = (line_height + client_height - 1) / line_height;
}

int explorer_name_allowed(const char* name) { return name && name[0] && name[0] != '.' && !strchr(name, '/'); }

// The length of the UTF-8 sequence at s, 0 when it is none (a stray, overlong, surrogate or
// out-of-range sequence).
static int utf8_sequence(const unsigned char* s) {
  unsigned c = s[0];
  if (c < 0x80) return 1;
  int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4) return 0;
  // The terminating zero is no continuation byte, so a sequence cut short by the end of the string
  // fails here before anything past it is read.
  for (int i = 1; i < n; i++)
    if ((s[i] & 0xC0) != 0x80) return 0;
  if ((c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] > 0x9F) || (c == 0xF0 && s[1] < 0x90) ||
      (c == 0xF4 && s[1] > 0x8F))
    return 0;
  return n;
}

const char* explorer_typed_name_fault(const char* name) {
  if (!explorer_name_allowed(name)) return "Invalid name\n";
  for (const unsigned char* c = (const unsigned char*)name; *c;) {
    if (*c < 0x20 || *c == 0x7F) return "Invalid name: it holds a control character\n";
    int n = utf8_sequence(c);
    if (n == 0) return "Invalid name: not UTF-8 text\n";
    if (c[0] == 0xC2 && c[1] < 0xA0) return "Invalid name: it holds a control character\n";  // U+0080-U+009F
    c += n;
  }
  return nullptr;
}

// With max 2, "a" followed by the bytes C3 A9 is cut to 1: name[2], the first byte dropped, is a
// continuation byte, so its lead byte goes too.
int explorer_name_cut(const char* name, int max) {
  int n = name ? (int)strlen(name) : 0;
  if (n <= max) return n;
  if (max <= 0) return 0;
  // Back over the continuation bytes (10xxxxxx) of a sequence the cut would split; a sequence
  // has at most three, so bytes that are no UTF-8 cost at most three.
  int cut = max;
  while (cut > 0 && cut > max - 3 && ((unsigned char)name[cut] & 0xC0) == 0x80) cut--;
  return cut;
}
