#include "solver/backtracker.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "solver/grid_eval.h"

u8 g_bt_value[NCELLS];
u16 g_bt_mask[NCELLS];
u8 g_bt_in_use[NCELLS];
u8 g_bt_solutions[BT_SOLUTION_SLOTS][NCELLS];
int g_bt_nsolutions;
int g_bt_max_level;
int g_bt_calls;
int g_bt_result;

u8 g_bitcount9[512];
u8 g_bit_digit[513];
u8 g_lowest_digit[512];
u32 g_box_start[NCELLS];
u32 g_cell_box[NCELLS];
u32 g_box_first[9];
u32 g_box_offset[9];

void bt_init_mask_tables() {
  for (int v = 0; v < 512; v++) {
    g_bitcount9[v] = (u8)popcount((u32)v);
    g_lowest_digit[v] = (u8)(v ? lowest_bit_index((u32)v) + 1 : 0);
  }
  memset(g_bit_digit, 0, sizeof g_bit_digit);
  for (int k = 0; k <= 9; k++) g_bit_digit[1 << k] = (u8)k;
}

void bt_init_box_tables() {
  for (int cell = 0; cell < NCELLS; cell++) {
    int row = cell / 9, col = cell % 9;
    g_box_start[cell] = (u32)(row / 3 * 27 + col / 3 * 3);
    g_cell_box[cell] = (u32)(row / 3 * 3 + col / 3);
  }
  for (int k = 0; k < 9; k++) {
    g_box_first[k] = (u32)(k / 3 * 27 + k % 3 * 3);
    g_box_offset[k] = (u32)(k / 3 * 9 + k % 3);
  }
}

// The search works on bands: band b holds rows 3b..3b+2, and cell (row, col) is bit
// (row % 3) * 9 + col of the band's 27-bit word, so cell = band * 27 + bit and the lowest bit of
// the first non-empty band is the lowest cell.
//
//   band word:  bits  0- 8 first row of the band, columns 0-8
//               bits  9-17 second row
//               bits 18-26 third row
namespace {

constexpr u32 BAND_CELLS = 0x7ffffff;     // the 27 cells of a band
constexpr u32 ROW_IN_BAND = 0x1ff;        // first row of a band; << 9k for row k
constexpr u32 BOX_IN_BAND = 0x1c0e07;     // first box of a band; << 3k for box k
constexpr u32 COLUMN_IN_BAND = 0x40201;   // column 0 of a band; << c for column c

struct BtState {
  u32 pos[27];   // pos[digit * 3 + band]: cells where the digit is possible or placed
  u32 open[3];   // cells of each band without a digit
};

struct PeerTable {
  u32 band[NCELLS][3];   // the cell's row, column and box in each band, the cell itself left out
};

constexpr PeerTable make_peer_table() {
  PeerTable t{};
  for (int cell = 0; cell < NCELLS; cell++)
    for (int other = 0; other < NCELLS; other++) {
      int r = cell / 9, c = cell % 9, r2 = other / 9, c2 = other % 9;
      bool peer = r == r2 || c == c2 || (r / 3 == r2 / 3 && c / 3 == c2 / 3);
      if (peer && other != cell) t.band[cell][other / 27] |= 1u << (other % 27);
    }
  return t;
}
constexpr PeerTable k_peers = make_peer_table();

// One save area per level; level BT_MAXLEVEL + 1 is written before it is refused.
BtState g_levels[BT_MAXLEVEL + 2];
int g_limit;
int g_trace;

// The search hands on the digit-bands whose positions changed since their units were last
// checked for hidden singles, as bit digit * 3 + band; a new grid starts with all of them.
constexpr u32 ALL_DIGIT_BANDS = 0x7ffffff;

// For each 9-bit set of digits, the same digits as digit-band bits of band 0 (digit e at bit 3e).
struct DigitBandTable {
  u32 bits[512];
};

constexpr DigitBandTable make_digit_band_table() {
  DigitBandTable t{};
  for (int m = 0; m < 512; m++)
    for (int e = 0; e < 9; e++)
      if (m >> e & 1) t.bits[m] |= 1u << (e * 3);
  return t;
}
constexpr DigitBandTable k_digit_bands = make_digit_band_table();

// Places digit d in cell (band, bit): the cell loses every other digit and the digit leaves the
// cell's peers. Adds the digit-bands it changes to changed.
inline void place(BtState& s, int d, int band, u32 bit, int cell, u32& changed) {
  // The cell's bit of digit e, moved up by e: the digits the cell held, from the cell's bit up.
  u64 held = 0;
  for (int e = 0; e < 9; e++) {
    u32 x = s.pos[e * 3 + band];
    held |= (u64)(x & bit) << e;
    s.pos[e * 3 + band] = x & ~bit;
  }
  u32 digits = (u32)(held >> (cell - band * 27));
  const u32* peer = k_peers.band[cell];
  u32* p = &s.pos[d * 3];
  p[0] &= ~peer[0];
  p[1] &= ~peer[1];
  p[2] &= ~peer[2];
  p[band] |= bit;
  s.open[band] &= ~bit;
  changed |= k_digit_bands.bits[digits] << band | 7u << (d * 3);
}

// Every row and every box of the band holds a position.
inline bool units_filled(u32 x) {
  return ((x & ROW_IN_BAND) != 0) & ((x & ROW_IN_BAND << 9) != 0) & ((x & ROW_IN_BAND << 18) != 0) &
         ((x & BOX_IN_BAND) != 0) & ((x & BOX_IN_BAND << 3) != 0) & ((x & BOX_IN_BAND << 6) != 0);
}

inline bool one_bit(u32 x) { return std::popcount(x) == 1; }

// Naked singles of all cells; false when an open cell has no digit left.
inline bool naked_singles(BtState& s, bool& placed, u32& changed) {
  for (int b = 0; b < 3; b++) {
    u32 open = s.open[b];
    if (!open) continue;
    u32 one = 0, two = 0;
    for (int d = 0; d < 9; d++) {
      u32 x = s.pos[d * 3 + b];
      two |= one & x;
      one |= x;
    }
    if (open & ~one) return false;
    u32 singles = open & ~two;
    while (singles) {
      int i = lowest_bit_index(singles);
      singles = clear_low_bit(singles);
      u32 bit = 1u << i;
      int d = 0;
      while (!(s.pos[d * 3 + b] & bit))
        if (++d == 9) return false;   // an earlier single took its only digit
      place(s, d, b, bit, b * 27 + i, changed);
      placed = true;
    }
  }
  return true;
}

// Hidden singles of digit d in the rows and boxes of the bands in mask, and in the columns;
// false when a unit has no place left for the digit. The open positions of a digit are exactly
// its positions in the units where it is not placed yet, so a unit with one open position is a
// hidden single and a placed unit shows none.
inline bool hidden_singles(BtState& s, int d, u32 bands, u32& changed) {
  u32* p = &s.pos[d * 3];
  for (; bands; bands = clear_low_bit(bands)) {
    int b = std::countr_zero(bands);
    if (!units_filled(p[b])) return false;
    u32 w = p[b] & s.open[b];
    if (!w) continue;
    u32 r0 = w & ROW_IN_BAND, r1 = w & ROW_IN_BAND << 9, r2 = w & ROW_IN_BAND << 18;
    u32 q0 = w & BOX_IN_BAND, q1 = w & BOX_IN_BAND << 3, q2 = w & BOX_IN_BAND << 6;
    if (!(one_bit(r0) | one_bit(r1) | one_bit(r2) | one_bit(q0) | one_bit(q1) | one_bit(q2))) continue;
    for (int k = 0; k < 3 && w; k++) {
      u32 x = w & (ROW_IN_BAND << (9 * k));
      if (one_bit(x)) {
        place(s, d, b, x, b * 27 + lowest_bit_index(x), changed);
        w = p[b] & s.open[b];
      }
      x = w & (BOX_IN_BAND << (3 * k));
      if (one_bit(x)) {
        place(s, d, b, x, b * 27 + lowest_bit_index(x), changed);
        w = p[b] & s.open[b];
      }
    }
  }
  // Columns cross the bands: count the open positions of each column (none, one, two or more)
  // across the three bands position by position, then across the three rows of the folded word.
  u32 w0 = p[0] & s.open[0], w1 = p[1] & s.open[1], w2 = p[2] & s.open[2];
  u32 all = p[0] | p[1] | p[2];
  if (((all | all >> 9 | all >> 18) & ROW_IN_BAND) != ROW_IN_BAND) return false;
  u32 one = w0 | w1 | w2;
  u32 many = (w0 & w1) | ((w0 | w1) & w2);
  many |= many >> 9 | many >> 18 | (one & one >> 9) | ((one | one >> 9) & one >> 18);
  u32 once = (one | one >> 9 | one >> 18) & ~many & ROW_IN_BAND;
  while (once) {
    u32 column = COLUMN_IN_BAND << std::countr_zero(once);
    once = clear_low_bit(once);
    int b = (w0 & column) ? 0 : (w1 & column) ? 1 : 2;
    u32 x = p[b] & s.open[b] & column;
    if (!x) return false;   // a placement of this round took the column's last place
    place(s, d, b, x, b * 27 + std::countr_zero(x), changed);
  }
  return true;
}

// Naked and hidden singles in rows, columns and boxes to a fixed point. False on a contradiction:
// an open cell without a digit, or a digit without a place in a unit (this also catches a cell
// that is the only place of two digits of a unit). Hidden singles go first, digit-band by
// digit-band, until no digit-band in changed is left (all of them for a new grid; for a branch
// those that its placement changed, the rest of the grid being a fixed point already); then one
// pass of naked singles, whose placements start the next round.
bool propagate(BtState& s, u32 changed) {
  for (;;) {
    while (changed) {
      int d = std::countr_zero(changed) / 3;
      u32 bands = changed >> (d * 3) & 7;
      changed &= ~(7u << (d * 3));
      if (!hidden_singles(s, d, bands, changed)) return false;
    }
    bool placed = false;
    if (!naked_singles(s, placed, changed)) return false;
    if (!placed) return true;
  }
}

// The open cell with the fewest digits, ties to the lowest cell; -1 when none is open.
int choose_branch_cell(const BtState& s) {
  for (int b = 0; b < 3; b++) {
    u32 open = s.open[b];
    if (!open) continue;
    u32 one = 0, two = 0, three = 0;
    for (int d = 0; d < 9; d++) {
      u32 x = s.pos[d * 3 + b] & open;
      three |= two & x;
      two |= one & x;
      one |= x;
    }
    u32 pairs = open & two & ~three;
    if (pairs) return b * 27 + lowest_bit_index(pairs);
  }
  // No cell with two digits: count them all.
  int best = -1, best_count = 10;
  for (int cell = 0; cell < NCELLS; cell++) {
    int b = cell / 27;
    u32 bit = 1u << (cell % 27);
    if (!(s.open[b] & bit)) continue;
    int n = 0;
    for (int d = 0; d < 9; d++) n += (s.pos[d * 3 + b] & bit) != 0;
    if (n < best_count) {
      best = cell;
      best_count = n;
    }
  }
  return best;
}

void store_solution(const BtState& s) {
  u8* out = g_bt_solutions[g_bt_nsolutions];
  for (int d = 0; d < 9; d++)
    for (int b = 0; b < 3; b++)
      for (u32 x = s.pos[d * 3 + b]; x; x = clear_low_bit(x)) out[b * 27 + lowest_bit_index(x)] = (u8)(d + 1);
  for (int k = g_bt_nsolutions - 1; k >= 0; k--)
    if (memcmp(out, g_bt_solutions[k], NCELLS) == 0) return;
  if (g_bt_nsolutions < BT_MAX_SOLUTIONS) g_bt_nsolutions++;
}

int search(int level, u32 changed) {
  int result;
  if (level > BT_MAXLEVEL) {
    log_message("BT_MAXLEVEL\n", 3);
    result = SOLVE_INVALID;
  } else {
    g_bt_calls++;
    if (level > g_bt_max_level) g_bt_max_level = level;
    if (g_trace) log_printf(2, "[%d]bt--> %d\n", level, 0);
    BtState& s = g_levels[level];
    if (!propagate(s, changed)) {
      result = SOLVE_INVALID;
    } else if (!(s.open[0] | s.open[1] | s.open[2])) {
      store_solution(s);
      result = SOLVE_SOLVED;
    } else {
      result = SOLVE_INVALID;
      int cell = choose_branch_cell(s);
      int b = cell / 27;
      u32 bit = 1u << (cell % 27);
      g_bt_in_use[cell] = 1;
      for (int d = 0; d < 9; d++) {
        if (!(s.pos[d * 3 + b] & bit)) continue;
        BtState& next = g_levels[level + 1];
        next = s;
        u32 next_changed = 0;
        place(next, d, b, bit, cell, next_changed);
        if (search(level + 1, next_changed) == SOLVE_SOLVED && g_bt_nsolutions >= g_limit) {
          result = SOLVE_SOLVED;
          break;
        }
      }
      g_bt_in_use[cell] = 0;
    }
  }
  if (g_trace) log_printf(0, "[%d]bt<-- %d\n", level, result >> 28);
  return result;
}

// The input grid as band words. Givens are placed last, each checked against the givens before
// it; a clash leaves cell 0 open without digits, which the first propagation reports.
void load_input_grid(BtState& s) {
  for (int b = 0; b < 3; b++) {
    u32 acc[9] = {}, open = 0;
    for (int i = 0; i < 27; i++) {
      int cell = b * 27 + i, v = g_bt_value[cell];
      bool given = v >= 1 && v <= 9;
      u32 m = given ? 1u << (v - 1) : g_bt_mask[cell] & 0x1ffu;
      open |= (u32)!given << i;
      for (int d = 0; d < 9; d++) acc[d] |= (m >> d & 1) << i;
    }
    s.open[b] = open;
    for (int d = 0; d < 9; d++) s.pos[d * 3 + b] = acc[d];
  }
  for (int cell = 0; cell < NCELLS; cell++) {
    int v = g_bt_value[cell];
    if (v < 1 || v > 9) continue;
    int b = cell / 27;
    u32 bit = 1u << (cell % 27);
    u32* p = &s.pos[(v - 1) * 3];
    if (!(p[b] & bit)) {
      s.open[0] |= 1u;
      for (int d = 0; d < 9; d++) s.pos[d * 3] &= ~1u;
      return;
    }
    const u32* peer = k_peers.band[cell];
    p[0] &= ~peer[0];
    p[1] &= ~peer[1];
    p[2] &= ~peer[2];
  }
}

// The givens of g_bt_value alone (a value outside 1..9 is an empty cell, written back as 0):
// every empty cell starts with all digits and each given is placed. False when two givens clash
// or an empty cell is left without a digit.
bool load_givens(BtState& s) {
  for (int b = 0; b < 3; b++) {
    s.open[b] = BAND_CELLS;
    for (int d = 0; d < 9; d++) s.pos[d * 3 + b] = BAND_CELLS;
  }
  for (int cell = 0; cell < NCELLS; cell++) {
    int v = g_bt_value[cell];
    if (v < 1 || v > 9) {
      g_bt_value[cell] = 0;
      continue;
    }
    int b = cell / 27;
    u32 bit = 1u << (cell % 27);
    if (!(s.pos[(v - 1) * 3 + b] & bit)) return false;
    u32 changed = 0;   // a new grid is checked whole
    place(s, v - 1, b, bit, cell, changed);
  }
  for (int b = 0; b < 3; b++) {
    u32 one = 0;
    for (int d = 0; d < 9; d++) one |= s.pos[d * 3 + b];
    if (s.open[b] & ~one) return false;
  }
  return true;
}

void start_search(int max_solutions, int trace) {
  g_limit = max_solutions < 1 ? 1 : max_solutions > BT_MAX_SOLUTIONS ? BT_MAX_SOLUTIONS : max_solutions;
  g_trace = trace;
}

}  // namespace

void bt_reset() {
  g_bt_nsolutions = 0;
  g_bt_max_level = 0;
  g_bt_calls = 0;
  memset(g_bt_in_use, 0, sizeof g_bt_in_use);
}

int bt(int level, int max_solutions, int trace) {
  if (level < 1) level = 1;
  start_search(max_solutions, trace);
  if (level <= BT_MAXLEVEL) load_input_grid(g_levels[level]);
  return search(level, ALL_DIGIT_BANDS);
}

// Bit 0 of each of the eight bytes of w, byte k as bit k.
static inline u32 gather_byte_bits(u64 w) {
  return (u32)(((w & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
}

void states_to_bt_cells(const u8* states) {
  for (int cell = 0; cell < NCELLS; cell++) {
    const u8* st = states + cell * 9;
    u64 w;
    memcpy(&w, st, 8);
    u8 last = st[8];
    u16 mask = (u16)(gather_byte_bits(w >> 1) | (u32)(last >> 1 & 1) << 8);
    u8 value = 0;
    if ((w & 0x0101010101010101ull) || (last & 1)) {
      for (int d = 0; d < 9; d++) {
        u8 s = st[d];
        if ((s & (CAN_OPEN | CAN_TRUE)) == (CAN_OPEN | CAN_TRUE)) log_message("Solve:bad data\n", 4);
        if (s == CAN_TRUE) value = (u8)(d + 1);
      }
    }
    g_bt_value[cell] = value;
    g_bt_mask[cell] = value ? 0 : mask;
  }
}

int count_solutions(int limit, int trace) {
  bt_reset();
  states_to_bt_cells(g_can_state);
  bt(1, limit, trace);
  return g_bt_nsolutions;
}

int count_solutions_grid(int limit, const u8* givens) {
  bt_reset();
  memcpy(g_bt_value, givens, NCELLS);
  if (!load_givens(g_levels[1])) return 0;
  start_search(limit, 0);
  search(1, ALL_DIGIT_BANDS);
  return g_bt_nsolutions;
}

int bt_solve_string(const char* text) {
  bt_reset();
  bool ended = false;
  for (int cell = 0; cell < NCELLS; cell++) {
    char ch = ended ? 0 : text[cell];
    if (!ch) ended = true;
    g_bt_value[cell] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
  }
  if (load_givens(g_levels[1])) {
    start_search(2, 0);
    search(1, ALL_DIGIT_BANDS);
  }
  return g_bt_nsolutions;
}

void bt_batch_file(const char* path) {
  constexpr int RECORD = 82;   // 81 puzzle characters and a line end
  g_stop = 0;
  int fd = open(path, O_RDONLY);
  if (fd < 0) {
    log_message("Can't open puzzle\n", 4);
    g_stop = 1;
    return;
  }
  char record[RECORD + 1];
  for (int n = 0; !g_stop; n++) {
    if (n % 10000 == 0) log_printf(1, "puzzle %d+\n", n);
    if (read(fd, record, RECORD) != RECORD) break;
    record[RECORD] = 0;
    if (bt_solve_string(record) != 1) log_message("ret!=1\n", 3);
  }
  close(fd);
  g_stop = 1;
}

int backtrack_save(int limit, int save) {
  g_stop = 0;
  g_npaths = 1;
  int n = count_solutions(limit, 0);
  g_solution_known = n;
  if (save) {
    for (int i = 0; i < n; i++) add_path_from_lists(nullptr, nullptr, 0, 0, PATH_EVALUATED);
    log_printf(1, "Backtrack, Save %d", n);
    g_bt_result = n;
  }
  g_stop = 1;
  return n;
}
