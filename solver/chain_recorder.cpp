#include "solver/chain_recorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/dump_file.h"
#include "platform/engine_lock.h"

std::atomic<int> g_chaining{0};
char g_chain_text[CHAIN_TEXT_MAX];

namespace {

// The history: each recorded state's chain text packed one after the other in one buffer, with
// the candidate that was the last click in that state. Entry 0 is the empty chain at offset 0.
char* s_history;
int s_entry_at[CHAIN_HISTORY_ENTRIES];
int s_entry_click[CHAIN_HISTORY_ENTRIES];
int s_position;   // the state shown
int s_count;      // entries after entry 0
int s_last_click = -1;
int s_click_flag;  // 0 until the first node of a chain is written
constexpr int DUMP_FLAG = 1;

int entry_end(int i) { return s_entry_at[i] + (int)strlen(s_history + s_entry_at[i]) + 1; }

void reset_history() {
  s_history[0] = 0;
  s_entry_at[0] = 0;
  s_entry_click[0] = -1;
  s_position = s_count = 0;
}

// Drops the oldest state after the empty one, moving the later ones down in the buffer.
void drop_oldest_entry() {
  int gap = entry_end(1) - s_entry_at[1];
  int end = entry_end(s_count);
  memmove(s_history + s_entry_at[1], s_history + s_entry_at[1] + gap, end - s_entry_at[1] - gap);
  for (int i = 1; i < s_count; i++) {
    s_entry_at[i] = s_entry_at[i + 1] - gap;
    s_entry_click[i] = s_entry_click[i + 1];
  }
  s_count--;
  s_position--;
}

// Moves the user mark from the previous last click to can (-1: none).
void set_last_click(int can) {
  if (s_last_click >= 0) g_can_state[s_last_click] &= (u8)~CAN_MARK;
  s_last_click = can;
  if (can >= 0) g_can_state[can] |= CAN_MARK;
}

// Records the chain text as the state after the current one; later states are dropped. A full
// history gives up its oldest states.
void commit_state(int can) {
  int len = (int)strlen(g_chain_text) + 1;
  while (s_position > 0 &&
         (s_position + 1 >= CHAIN_HISTORY_ENTRIES || entry_end(s_position) + len > CHAIN_HISTORY_CHARS))
    drop_oldest_entry();
  int at = entry_end(s_position);
  memcpy(s_history + at, g_chain_text, len);
  s_position++;
  s_count = s_position;
  s_entry_at[s_position] = at;
  s_entry_click[s_position] = can;
  set_last_click(can);
  s_click_flag = 1;
}

void show_entry(int i) {
  s_position = i;
  strcpy(g_chain_text, s_history + s_entry_at[i]);
  set_last_click(s_entry_click[i]);
}

void release_history() {
  free(s_history);
  s_history = nullptr;
  g_chaining = 0;
  s_click_flag = 0;
  s_position = s_count = 0;
}

// Appends the chain with ".\n" to the dump file.
void send_to_dump() {
  char text[CHAIN_TEXT_MAX + 2];
  snprintf(text, sizeof text, "%s.\n", g_chain_text);
  append_dump_text(text, DUMP_FLAG);
}

// Inserts text at position at of the chain text; false (and nothing changed) when it would not fit.
bool insert_text(int at, const char* text) {
  int len = (int)strlen(g_chain_text), n = (int)strlen(text);
  if (len + n >= CHAIN_TEXT_MAX) {
    log_message("Chain text full\n", 3);
    return false;
  }
  memmove(g_chain_text + at + n, g_chain_text + at, len - at + 1);
  memcpy(g_chain_text + at, text, n);
  return true;
}

void erase_text(int at, int n) { memmove(g_chain_text + at, g_chain_text + at + n, strlen(g_chain_text + at + n) + 1); }

// The last node of the chain text: its digit group "(...)" and its row and column digits.
struct NodeSpan {
  int group_open, group_close;  // positions of '(' and ')'
  int rows_begin, rows_end;     // row digits after 'r', up to the 'c'
  int cols_begin, cols_end;     // column digits after 'c'
};

bool find_last_node(NodeSpan& n) {
  const char* t = g_chain_text;
  const char* open = strrchr(t, '(');
  if (!open) return false;
  const char* close = strchr(open, ')');
  if (!close || close[1] != 'r') return false;
  const char* p = close + 2;
  n.group_open = (int)(open - t);
  n.group_close = (int)(close - t);
  n.rows_begin = (int)(p - t);
  while (*p >= '1' && *p <= '9') p++;
  if (*p != 'c') return false;
  n.rows_end = (int)(p - t);
  n.cols_begin = n.rows_end + 1;
  p++;
  while (*p >= '1' && *p <= '9') p++;
  n.cols_end = (int)(p - t);
  return n.rows_end > n.rows_begin && n.cols_end > n.cols_begin;
}

// Toggles the digit character c among the digits of [begin, end): removed when present (with a
// link character right before it), else inserted in increasing order. The last remaining digit
// stays. False only when the text had no room for the digit.
bool toggle_digit(int begin, int end, char c) {
  int digits = 0, found = -1, insert_at = end;
  for (int i = begin; i < end; i++) {
    char x = g_chain_text[i];
    if (x < '1' || x > '9') continue;
    digits++;
    if (x == c) found = i;
    if (x > c && insert_at == end) insert_at = i;
  }
  if (found < 0) {
    char s[2] = {c, 0};
    return insert_text(insert_at, s);
  }
  if (digits > 1) {
    bool linked = found > begin && strchr("=-|:", g_chain_text[found - 1]);
    erase_text(linked ? found - 1 : found, linked ? 2 : 1);
  }
  return true;
}

char set_link_char(int set) {
  if (g_truth_bits && set_bit_test(*g_truth_bits, set)) return '=';
  if (g_link_bits && set_bit_test(*g_link_bits, set)) return '-';
  return '*';
}

bool eliminated(int can) { return g_result_mark[can] & MARK_ELIM; }

bool takes_click(int can) {
  if (!(g_can_state[can] & CAN_OPEN)) return false;
  int node = g_can_to_node[can];
  return eliminated(can) || (node >= 0 && node < MAX_NODES && bit_test(g_perm_mask, node));
}

// The set of the logic that a candidate in row r, column c with digit d shares with the last
// click: the shared sets are tried in the order cell, row, column, box, going on to the next when
// one is in neither the truths nor the links; -1 when none of them is in the logic. A candidate
// in the last click's cell with another digit shares the cell alone.
int shared_logic_set(int r, int c, int d, int lr, int lc, int ld) {
  int shared[4], n = 0;
  if (r == lr && c == lc) shared[n++] = set_id_n(r, c);
  if (d == ld && r == lr) shared[n++] = set_id_r(r, d);
  if (d == ld && c == lc) shared[n++] = set_id_c(c, d);
  if (d == ld && cell_box(r, c) == cell_box(lr, lc)) shared[n++] = set_id_b(cell_box(r, c), d);
  for (int i = 0; i < n; i++)
    if (set_link_char(shared[i]) != '*') return shared[i];
  return -1;
}

// Adds a later node to the chain, or with Shift edits the last one; a click that shares no set of
// the logic with the last click, or a plain click on the last click itself, adds nothing. False
// only when the text had no room.
bool add_partner(int can) {
  int r = can_row(can), c = can_col(can), d = can_digit(can);
  int lr = can_row(s_last_click), lc = can_col(s_last_click), ld = can_digit(s_last_click);
  bool shift = g_key_mods & KEY_MOD_SHIFT;
  int set = shared_logic_set(r, c, d, lr, lc, ld);
  if (set < 0 || (can == s_last_click && !shift)) return true;
  char ch = set_link_char(set);
  NodeSpan n;
  char s[40];
  if (set == set_id_n(r, c)) {
    if (!find_last_node(n)) return true;
    if (shift) return toggle_digit(n.group_open + 1, n.group_close, (char)('1' + d));
    snprintf(s, sizeof s, "%c%d", ch, d + 1);
    return insert_text(n.group_close, s);
  }
  if (shift && r == lr) return !find_last_node(n) || toggle_digit(n.cols_begin, n.cols_end, (char)('1' + c));
  if (shift && c == lc) return !find_last_node(n) || toggle_digit(n.rows_begin, n.rows_end, (char)('1' + r));
  snprintf(s, sizeof s, shift ? "[%c(%d)r%dc%d]" : "%c(%d)r%dc%d", ch, d + 1, r + 1, c + 1);
  return insert_text((int)strlen(g_chain_text), s);
}

}  // namespace

int chain_last_click() { return s_last_click; }

void toggle_chaining(int key) {
  EngineLockGuard lock;
  if (!g_chaining) {
    s_history = (char*)malloc(CHAIN_HISTORY_CHARS);
    if (!s_history) {
      log_message("chain malloc = 0\n", 3);
      return;
    }
    log_message("Chaining on\n", 1);
    g_chain_text[0] = 0;
    reset_history();
    g_chaining = 1;
    s_click_flag = 0;
  } else {
    if (key != CHAIN_KEY_ESC) {
      send_to_dump();
      g_chain_text[0] = 0;
      log_message("Chain saved in mdump.txt\n", 1);
    } else {
      log_message("Chaining off\n", 1);
    }
    // The last click's mark would otherwise stay behind and restrict the solver's targets.
    set_last_click(-1);
    release_history();
  }
  update_panel_cursor(0);
  g_dirty = 1;
}

// Letters and the punctuation of the recorder's notation are appended to the chain.
static bool appends_to_chain(int key) {
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
         (key > 0 && key < 128 && strchr(":[]{}=-+_*&!@#$%^|<>,.;", key));
}

bool chain_takes_key(int key) {
  return key == CHAIN_KEY_ESC || key == CHAIN_KEY_ENTER || key == CHAIN_KEY_LEFT || key == CHAIN_KEY_RIGHT ||
         appends_to_chain(key);
}

int chain_key(int key) {
  EngineLockGuard lock;
  if (!g_chaining) return 0;
  if (key == CHAIN_KEY_ESC) {
    toggle_chaining(CHAIN_KEY_ESC);
    return 1;
  }
  if (key == CHAIN_KEY_ENTER) {
    log_message("Chain sent to mdump.txt\n", 4);
    send_to_dump();
    set_last_click(-1);
    g_chain_text[0] = 0;
    release_history();
    update_panel_cursor(0);
  } else if (key == CHAIN_KEY_LEFT) {
    if (s_position > 0) show_entry(s_position - 1);
  } else if (key == CHAIN_KEY_RIGHT) {
    if (s_position < s_count) show_entry(s_position + 1);
  } else if (appends_to_chain(key)) {
    char s[2] = {(char)(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key), 0};
    insert_text((int)strlen(g_chain_text), s);
  } else {
    return 0;
  }
  g_dirty = 1;
  return 1;
}

void chain_add_click(int can) {
  EngineLockGuard lock;
  if (!g_chaining || can < 0 || can >= NCANDS || !takes_click(can)) return;
  if (!s_click_flag || s_last_click < 0) {
    snprintf(g_chain_text, CHAIN_TEXT_MAX, "(%d)r%dc%d", can_digit(can) + 1, can_row(can) + 1, can_col(can) + 1);
    set_last_click(-1);
    reset_history();
  } else if (!eliminated(can) && !add_partner(can)) {
    return;
  }
  commit_state(can);
  g_dirty = 1;
}
