#include "files/paste_eureka.h"

#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_commands.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/paste_grid.h"
#include "files/paste_sets.h"

constexpr int PASTE_EUREKA_MIN = 4;   // a shorter text holds no link

static const char RCN_CHARS[] = "rcnba123456789";

// Method words, tried in this order at each position (the first that matches wins), with what
// the keyword stage does with them:
//   1  digit group after the word: als35r1c2 and als(3=5)r1c2 become (3=5)r1c2
//   2  the word is dropped
//   3  as 1, or a bracketed list of such groups: sdc[35r1c2-47r3c4]
//   4  the node after the word is written as a link of itself: ahs5r1c2 becomes 5r1c2=5r1c2
struct Keyword {
  const char* word;
  int type;
};
static const Keyword KEYWORDS[] = {
    {"krakencell", 1}, {"krakenrow", 1}, {"krakenbox", 1}, {"krakencolumn", 1}, {"krakencol", 1},
    {"aals", 1}, {"aahs", 4}, {"als", 1}, {"ahs", 4}, {"grp", 2},
    {"sdc", 3}, {"nakedpair", 2}, {"hiddenpair", 2}, {"np", 2}, {"hp", 2},
    {"nakedtriple", 2}, {"hiddentriple", 2}, {"nt", 2}, {"ht", 2}, {"nakedquad", 2},
    {"hiddenquad", 2}, {"nq", 2}, {"hq", 2}, {"x-wing", 2}, {"xwing", 2},
    {"2xish", 2}, {"loop", 2}, {"2-xish", 2}, {"3fish", 2}, {"3-fish", 2},
    {"4fish", 2}, {"4-fish", 2}, {"5fish", 2}, {"5-fish", 2}, {"fsf", 2},
    {"sw", 2}, {"xw", 2}, {"sc", 2}, {"'s", 2},
};

static bool is_digit(char c) { return c >= '1' && c <= '9'; }
static bool is_rcn(char c) { return c && strchr(RCN_CHARS, c); }
static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One stage's output: appends stop at the capacity and mark the stage full.
struct StageText {
  char* text;
  int cap;   // characters the text may hold, its NUL not included
  int n = 0;
  bool full = false;
  void put(char c) {
    if (n < cap) text[n++] = c;
    else full = true;
  }
  void put(const char* s, int len) {
    for (int i = 0; i < len; i++) put(s[i]);
  }
  void finish() { text[n] = 0; }
};

static char s_in[EUREKA_WORK_MAX + 1];    // the text a stage reads
static char s_out[EUREKA_WORK_MAX + 1];   // the text a stage writes

// Blanks the conclusion that starts at the first arrow ("=>" or "->"), with the run of the
// arrow's first character that ends in it, up to the end of its line.
static void blank_conclusion(char* t, const char* arrow) {
  char* at = strstr(t, arrow);
  if (!at) return;
  while (at > t && at[-1] == arrow[0]) at--;
  for (; *at && !strchr("\r\n\t", *at); at++) *at = ' ';
}

static void drop_separators(const char* in, StageText& out) {
  for (const char* p = in; *p; p++)
    if (!strchr("0,.:; \t\n\r", *p)) out.put(*p >= 'A' && *p <= 'Z' ? (char)(*p - 'A' + 'a') : *p);
  while (out.n > 0 && out.text[out.n - 1] == '=') out.n--;
}

static int match_keyword(const char* at) {
  for (int k = 0; k < (int)(sizeof KEYWORDS / sizeof KEYWORDS[0]); k++)
    if (strncmp(at, KEYWORDS[k].word, strlen(KEYWORDS[k].word)) == 0) return k;
  return -1;
}

// The digit group of a type-1 word from in[i] on. Returns the position to read on from, or -1
// when the text ends first (which ends the keyword stage).
static int digit_group(const char* in, int n, int i, StageText& out) {
  int j = i;
  while (j < n && in[j] != '(' && !is_digit(in[j])) {
    if (is_letter(in[j])) return j;   // no group: the word is dropped
    j++;
  }
  if (j == n) return -1;
  if (in[j] == '(') {   // (3=5): copied up to the digit, that digit and its '=' written
    int k = j;
    while (k < n && !is_digit(in[k])) k++;
    out.put(in + j, k - j);
    if (k == n) return -1;
    out.put(in[k]);
    out.put('=');
    return k + 2 < n ? k + 2 : n;
  }
  out.put('(');   // 35: written (3=5)
  out.put(in[j]);
  out.put('=');
  int k = j + 1;
  while (k < n && is_digit(in[k])) out.put(in[k++]);
  if (k == n) return -1;
  out.put(')');
  return k;
}

// The form of sdc chosen here: without '[' it is a type-1 group; "[" starts a list of parts up
// to ']', each part starting as a type-1 group ('(' copied up to its first digit, that digit and
// '=' written, the character after it skipped; or a leading digit run d1d2.. written (d1=d2..)),
// then copying only "rcnba123456789)". A link character of "=-/\" ends a part ('/' and '\' are
// written as '-'); other characters are dropped. Returns as digit_group.
static int sdc_group(const char* in, int n, int i, StageText& out) {
  if (i >= n || in[i] != '[') return digit_group(in, n, i, out);
  bool part_start = true;
  for (i++; i < n && in[i] != ']';) {
    char c = in[i];
    if (strchr("=-/\\", c)) {
      out.put(c == '/' || c == '\\' ? '-' : c);
      part_start = true;
      i++;
    } else if (part_start && (c == '(' || is_digit(c))) {
      i = digit_group(in, n, i, out);
      if (i < 0) return -1;
      part_start = false;
    } else {
      if (strchr("rcnba123456789)", c)) out.put(c);
      part_start = false;
      i++;
    }
  }
  return i < n ? i + 1 : -1;
}

static void keyword_stage(const char* in, StageText& out) {
  int n = (int)strlen(in);
  for (int i = 0; i < n && i >= 0;) {
    int k = match_keyword(in + i);
    if (k < 0) {
      out.put(in[i++]);
      continue;
    }
    i += (int)strlen(KEYWORDS[k].word);
    switch (KEYWORDS[k].type) {
      case 1: i = digit_group(in, n, i, out); break;
      case 3: i = sdc_group(in, n, i, out); break;
      case 4: {
        int j = i;
        while (j < n && strchr("rcnba123456789()", in[j])) j++;
        out.put(in + i, j - i);
        out.put('=');
        out.put(in + i, j - i);
        i = j < n ? j + 1 : n;
        break;
      }
      default: break;
    }
  }
}

// Inside parentheses only digits and "=-()" stay, and a digit after one of those gets an 'n'
// before it; a ')' without its '(' is dropped.
static void parenthesis_stage(const char* in, StageText& out) {
  int depth = 0;
  for (const char* p = in; *p; p++) {
    char c = *p;
    bool shallow;
    if (c == '(') {
      shallow = ++depth == 1;
    } else if (c == ')') {
      if (depth == 0) continue;
      shallow = depth-- == 1;
    } else {
      shallow = depth == 1;
      if (shallow && !is_digit(c) && c != '=' && c != '-') continue;
    }
    out.put(c);
    if (shallow && !is_digit(c) && is_digit(p[1])) out.put('n');
  }
}

// Spells out every group: (n3=n5)r1c2 becomes n3r1c2=n5r1c2. Returns 0 after its message.
static int group_stage(const char* in, StageText& out) {
  int n = (int)strlen(in);
  for (int i = 0; i < n;) {
    if (in[i] == ')') {
      log_message("Unmatched brace ( ...\n", 3);
      return 0;
    }
    if (in[i] != '(') {
      out.put(in[i++]);
      continue;
    }
    if (!strpbrk(in + i + 1, "=-)")) break;   // nothing closes or links this group: the copy ends
    int close = i + 1;
    while (close < n && close <= i + EUREKA_PART_MAX && in[close] != ')') close++;
    int node_end = close + 1;
    while (node_end < n && is_rcn(in[node_end])) node_end++;
    if (close >= n || in[close] != ')' || node_end - close - 1 > EUREKA_PART_MAX) {
      log_message("Bad token \n", 4);
      return 0;
    }
    int link = i + 1;
    while (link < close && in[link] != '=' && in[link] != '-') link++;
    if (link == close) {
      out.put(in + i + 1, close - i - 1);
    } else {
      out.put(in + i + 1, link - i - 1);
      out.put(in + close + 1, node_end - close - 1);
      out.put(in[link]);
      out.put(in + link + 1, close - link - 1);
    }
    i = close + 1;
  }
  return 1;
}

// Alternatives "A||B" after a leading node P of more than two characters read A-P=*B.
static void alternatives_stage(const char* in, StageText& out) {
  int n = (int)strlen(in);
  int start = 0;
  while (start < n && !is_rcn(in[start])) start++;
  int end = start;
  while (end < n && is_rcn(in[end])) end++;
  int len = end - start;
  if (!strstr(in, "||") || end >= n || len > EUREKA_PREFIX_MAX || len <= 2) {
    out.put(in, n);
    return;
  }
  out.put(in, end);
  for (int i = end; i < n; i++) {
    if (in[i] == '|' && in[i + 1] == '|') {
      out.put('-');
      out.put(in + start, len);
      out.put('=');
      out.put('*');
      i++;
    } else {
      out.put(in[i]);
    }
  }
}

// An 'n' before every digit that follows no node character.
static void digit_stage(const char* in, StageText& out) {
  for (int i = 0; in[i]; i++) {
    if (is_digit(in[i]) && (i == 0 || !is_rcn(in[i - 1]))) out.put('n');
    out.put(in[i]);
  }
}

// A node after a link that names no digit takes the digits of the latest 'n': n5r1c2=r1c7 reads
// n5r1c2=n5r1c7.
static void value_stage(const char* in, StageText& out) {
  char values[EUREKA_VALUES_MAX];
  int nvalues = 0;
  for (int i = 0; in[i]; i++) {
    char c = in[i];
    out.put(c);
    if (c == 'n') {
      nvalues = 0;
      for (int j = i + 1; is_digit(in[j]) && nvalues < EUREKA_VALUES_MAX; j++) values[nvalues++] = in[j];
    } else if ((c == '-' || c == '=') && nvalues > 0) {
      int j = i + 1;
      bool has_n = false;
      for (; is_rcn(in[j]); j++) has_n |= in[j] == 'n';
      if (j > i + 1 && !has_n) {
        out.put('n');
        out.put(values, nvalues);
      }
    }
  }
}

// A text of one candidate and no link, r1c2n5, is read as the link of that candidate with itself.
static void single_candidate_stage(const char* in, StageText& out) {
  int n = (int)strlen(in);
  int digits[3] = {0, 0, 0};   // after r, c, n
  int part = -1;
  for (int i = 0; i < n; i++) {
    const char* letter = strchr("rcn", in[i]);
    if (is_digit(in[i])) {
      if (part >= 0) digits[part]++;
    } else {
      part = letter && in[i] ? (int)(letter - "rcn") : -1;
    }
  }
  out.put(in, n);
  if (strchr(in, '=') || digits[0] != 1 || digits[1] != 1 || digits[2] != 1) return;
  out.put('=');
  out.put(in, n);
}

// The run of node characters read by parse_rcn_group, from lo to hi.
struct NodeSpan {
  int lo = 0, hi = -1;
};

static int read_node(const char* t, int n, int pos, int step, NodeBitset& bits, NodeSpan& span) {
  int i = pos;
  while (i >= 0 && i < n && !is_rcn(t[i])) i += step;
  if (i < 0 || i >= n) return 0;
  int j = i;
  while (j + step >= 0 && j + step < n && is_rcn(t[j + step])) j += step;
  span.lo = i < j ? i : j;
  span.hi = i < j ? j : i;
  // The first of each letter in the direction of reading.
  int at[5] = {-1, -1, -1, -1, -1};   // r c n b a
  for (int k = i;; k += step) {
    const char* letter = strchr("rcnba", t[k]);
    if (letter && t[k] && at[letter - "rcnba"] < 0) at[letter - "rcnba"] = k;
    if (k == j) break;
  }
  bool box = at[3] >= 0 && at[4] >= 0;
  int first = box ? 3 : 0, second = box ? 4 : 1;
  if (at[first] < 0 || at[second] < 0 || at[2] < 0) return 0;
  // The digits after a letter, read forwards.
  int value[3][EUREKA_VALUES_MAX], nvalue[3] = {0, 0, 0};
  const int letters[3] = {first, second, 2};
  for (int v = 0; v < 3; v++)
    for (int k = at[letters[v]] + 1; k < n && is_digit(t[k]) && nvalue[v] < EUREKA_VALUES_MAX; k++)
      value[v][nvalue[v]++] = t[k] - '1';
  int named = 0;
  for (int a = 0; a < nvalue[0]; a++)
    for (int b = 0; b < nvalue[1]; b++)
      for (int d = 0; d < nvalue[2]; d++) {
        int row = value[0][a], col = value[1][b];
        if (box) {
          row = value[0][a] / 3 * 3 + value[1][b] / 3;
          col = value[0][a] % 3 * 3 + value[1][b] % 3;
        }
        int node = g_can_to_node[row * 81 + col * 9 + value[2][d]];
        if (node != NO_NODE && node >= 0 && node < MAX_NODES) bit_set(bits, node);
        named++;
      }
  return named;
}

int parse_rcn_group(const char* text, int pos, int step, NodeBitset& bits) {
  if (!text || (step != 1 && step != -1)) return 0;
  int n = (int)strnlen(text, EUREKA_WORK_MAX + 1);
  if (pos < 0 || pos >= n) return 0;
  NodeSpan span;
  return read_node(text, n, pos, step, bits, span);
}

// Node bitset arithmetic over all words.
static bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
static bool covers(const NodeBitset& outer, const NodeBitset& inner) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (inner.w[w] & ~outer.w[w]) return false;
  return true;
}
static int count_and(const NodeBitset& a, const NodeBitset& b, bool complement_b) {
  int n = 0;
  for (int w = 0; w < NODE_WORDS; w++) n += __builtin_popcount(a.w[w] & (complement_b ? ~b.w[w] : b.w[w]));
  return n;
}
static void add_bits(NodeBitset& into, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++) into.w[w] |= b.w[w];
}

struct TruthList {
  i16 ids[EUREKA_TRUTHS_MAX];
  int n = 0;
  bool full = false;
  // Appends a set not yet listed; false once the list is full.
  bool add(int id) {
    for (int i = 0; i < n; i++)
      if (ids[i] == id) return true;
    if (n == EUREKA_TRUTHS_MAX) {
      if (!full) log_message("paste_eureka: truths > EUREKA_TRUTHS_MAX\n", 3);
      full = true;
      return false;
    }
    ids[n++] = (i16)id;
    return true;
  }
};

static int plane_of(int set) { return set / 81; }

// Adds the sets of the plane (or, with other_planes, of every plane but it), in id order, that
// hold candidates of u not yet covered, until u is covered.
static void cover_rest(int plane, bool other_planes, const NodeBitset& u, NodeBitset& covered, TruthList& truths) {
  for (int s = 0; s < NCONSTRAINTS && !covers(covered, u); s++) {
    if ((plane_of(s) == plane) == other_planes) continue;
    NodeBitset left = u;
    for (int w = 0; w < NODE_WORDS; w++) left.w[w] &= ~covered.w[w];
    if (!meets(g_set_bits[s], left)) continue;
    truths.add(s);
    add_bits(covered, g_set_bits[s]);
  }
}

// The truths of one strong link between the candidates a and b.
static void link_truths(const NodeBitset& a, const NodeBitset& b, TruthList& truths) {
  NodeBitset u = a;
  add_bits(u, b);
  int found[NCONSTRAINTS];
  int nfound = 0;
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (g_set_count[s] > 0 && meets(g_set_bits[s], a) && meets(g_set_bits[s], b) && count_and(g_set_bits[s], u, false) >= 2)
      found[nfound++] = s;
  if (nfound == 0) return;
  NodeBitset covered{};
  if (nfound == 1) {
    truths.add(found[0]);
    add_bits(covered, g_set_bits[found[0]]);
    cover_rest(plane_of(found[0]), false, u, covered, truths);
    return;
  }
  for (int i = 0; i < nfound; i++)
    if (covers(g_set_bits[found[i]], u) && covers(u, g_set_bits[found[i]])) {
      truths.add(found[i]);
      return;
    }
  NodeBitset all{};
  for (int i = 0; i < nfound; i++) add_bits(all, g_set_bits[found[i]]);
  if (covers(all, u)) {
    for (int i = 0; i < nfound; i++) truths.add(found[i]);
    covered = all;
  }
  // The plane chosen here: of the planes holding a set found, the one whose sets meeting the link
  // cover most of its candidates less the candidates they add outside it (the first on ties).
  int best = -1, best_score = 0;
  for (int plane = 0; plane < 4; plane++) {
    bool holds = false;
    for (int i = 0; i < nfound; i++) holds |= plane_of(found[i]) == plane;
    if (!holds) continue;
    NodeBitset reach{};
    for (int s = plane * 81; s < plane * 81 + 81; s++)
      if (meets(g_set_bits[s], u)) add_bits(reach, g_set_bits[s]);
    int score = count_and(reach, u, false) - count_and(reach, u, true);
    if (best < 0 || score > best_score) {
      best = plane;
      best_score = score;
    }
  }
  for (int s = best * 81; s < best * 81 + 81; s++)
    if (meets(g_set_bits[s], u)) {
      truths.add(s);
      add_bits(covered, g_set_bits[s]);
    }
  cover_rest(best, true, u, covered, truths);
}

static void log_bad_rcn(const char* at) {
  log_message("Bad rcn at   ", 5);
  log_message(at, 0);
  log_message("\n", 0);
}

// Reads every strong link of the rewritten text. Returns 0 after "Bad rcn at   ".
static int read_links(const char* t, TruthList& truths) {
  int n = (int)strlen(t);
  for (int i = 0; i < n && !truths.full; i++) {
    if (t[i] != '=') continue;
    NodeBitset a{}, b{};
    NodeSpan span;
    if (!read_node(t, n, i, -1, a, span)) {
      log_bad_rcn(t + i);
      return 0;
    }
    for (;;) {   // earlier nodes joined by '|'
      int k = span.lo - 1;
      while (k >= 0 && !strchr("|-=", t[k])) k--;
      if (k < 0 || t[k] != '|' || !read_node(t, n, k, -1, a, span)) break;
    }
    if (!read_node(t, n, i, 1, b, span)) {
      log_bad_rcn(t + i);
      return 0;
    }
    for (;;) {   // later nodes joined by '|'
      int k = span.hi + 1;
      while (k < n && !strchr("|-=", t[k])) k++;
      if (k >= n || t[k] != '|' || !read_node(t, n, k, 1, b, span)) break;
    }
    link_truths(a, b, truths);
  }
  return 1;
}

const char* eureka_rewritten_text() { return s_in; }

// Runs one stage from s_in into s_out and makes its output the next stage's input. Returns false
// after the overflow message when the output would pass cap characters.
template <typename Stage>
static bool run_stage(Stage stage, int cap, const char* limit_message) {
  StageText out{s_out, cap};
  stage(s_in, out);
  if (out.full) {
    log_message(limit_message, 3);
    return false;
  }
  out.finish();
  memcpy(s_in, s_out, (size_t)out.n + 1);
  return true;
}

static bool rewrite(const char* text) {
  static const char* const work_limit = "paste_eureka: text > EUREKA_WORK_MAX\n";
  size_t len = strnlen(text, EUREKA_TEXT_MAX);
  memcpy(s_in, text, len);
  s_in[len] = 0;
  blank_conclusion(s_in, "=>");
  blank_conclusion(s_in, "->");
  int ok = 1;
  return run_stage(drop_separators, EUREKA_WORK_MAX, work_limit) &&
         run_stage(keyword_stage, EUREKA_KEYWORD_MAX, "paste_eureka: text > EUREKA_KEYWORD_MAX\n") &&
         run_stage(parenthesis_stage, EUREKA_WORK_MAX, work_limit) &&
         run_stage([&ok](const char* in, StageText& out) { ok = group_stage(in, out); }, EUREKA_WORK_MAX, work_limit) && ok &&
         run_stage(alternatives_stage, EUREKA_WORK_MAX, work_limit) &&
         run_stage(digit_stage, EUREKA_WORK_MAX, work_limit) &&
         run_stage(value_stage, EUREKA_WORK_MAX, work_limit) &&
         run_stage(single_candidate_stage, EUREKA_WORK_MAX, work_limit);
}

int paste_eureka(int flags) {
  static TruthList truths;
  truths = TruthList{};
  clear_stop();
  g_paste_text[PASTE_MAX - 1] = 0;
  s_in[0] = 0;
  if (strnlen(g_paste_text, EUREKA_TEXT_MAX) < PASTE_EUREKA_MIN) {
    log_message("No chain to paste\n", 3);
    return 0;
  }
  if (!rewrite(g_paste_text) || !read_links(s_in, truths)) return 0;

  if ((flags & EUREKA_ADD) && g_npaths > 0 && g_cur_path >= 0 && g_cur_path < g_npaths) {
    log_message("adding\n", 3);
    const SetBitset& held = *path_truths(g_cur_path);
    for (int s = 0; s < NSETS; s++)
      if (set_bit_test(held, s) && !truths.add(s)) break;
  }
  empty_buffer_for_paste();
  add_path_from_lists(truths.ids, nullptr, truths.n, 0, 0);
  find_logic_eliminations(g_cur_path, (flags & EUREKA_AS_IS) ? 0 : 3, 0);
  // The count the path holds: its lists keep at most MAX_SET_LIST truths, and a cleanup drops some.
  log_printf(1, "Eureka chain, %d truths\n", (int)g_paths[g_cur_path].ntruths);
  return 1;
}

int paste_nice_loop(int) {
  log_message("nice loop paste\n", 0);
  return 0;
}
