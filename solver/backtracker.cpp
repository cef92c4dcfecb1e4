#include "solver/backtracker.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "files/file_io.h"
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

// The search works on digit-bands: band b holds rows 3b..3b+2, and the positions of digit d in
// band b are one 27-bit word, cell (row, col) at bit (row % 3) * 9 + col, so cell = band * 27 + bit
// and the lowest bit of the first non-empty band is the lowest cell.
//
//   band word:  bits  0- 8 first row of the band, columns 0-8
//               bits  9-17 second row
//               bits 18-26 third row
namespace {

constexpr u32 BAND_CELLS = 0x7ffffff;     // the 27 cells of a band
constexpr u32 ROW_IN_BAND = 0x1ff;        // first row of a band; << 9k for row k
constexpr u32 COLUMN_IN_BAND = 0x40201;   // column 0 of a band; << c for column c

constexpr int NDIGIT_BANDS = 27;             // word digit * 3 + band of the state
constexpr u32 ALL_DIGIT_BANDS = 0x7ffffff;   // one bit per digit-band word, a new grid checks all

struct BtState {
  u32 pos[NDIGIT_BANDS];   // cells where the digit is possible or placed
  u32 open[3];             // cells of each band without a digit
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

// Tables of one digit in one band, indexed by the 9 bits of a row or by a 3x3 segment matrix.
//   segments[row]: the row's three box segments that hold a position (bit k: box k)
//   allowed[matrix, bit row * 3 + box set when that segment holds a position]: the band cells
//     of every segment that lies on some placement of the digit in all three rows and all three
//     boxes (a row to each box); 0 when there is no such placement
//   lone[row]: the row itself when it holds exactly one position, else 0
//   fits[matrix]: the segments of the matrix that lie on such a placement, as a matrix
// The stacks use allowed and fits with the roles turned: bands for rows, columns for boxes.
struct BandTables {
  u32 segments[512];
  u32 allowed[512];
  u32 lone[512];
  u32 fits[512];
};

constexpr BandTables make_band_tables() {
  BandTables t{};
  constexpr int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int m = 0; m < 512; m++) {
    for (int k = 0; k < 3; k++)
      if (m >> (3 * k) & 7) t.segments[m] |= 1u << k;
    if (m && !(m & (m - 1))) t.lone[m] = (u32)m;
    for (const auto& box_of_row : orders) {
      bool fits = true;
      for (int r = 0; r < 3; r++) fits = fits && (m >> (r * 3 + box_of_row[r]) & 1);
      if (!fits) continue;
      for (int r = 0; r < 3; r++) t.allowed[m] |= 7u << (r * 9 + box_of_row[r] * 3);
      for (int r = 0; r < 3; r++) t.fits[m] |= 1u << (r * 3 + box_of_row[r]);
    }
  }
  return t;
}
constexpr BandTables k_band = make_band_tables();

// The band of each digit-band word.
constexpr u8 k_band_of[NDIGIT_BANDS] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};

// One save area per level; level BT_MAXLEVEL + 1 is written before it is refused.
BtState g_levels[BT_MAXLEVEL + 2];
int g_limit;
int g_trace;

// Places digit d in cell (band, bit): the cell loses every other digit and the digit leaves the
// cell's peers. Adds the digit-bands it changes to changed.
inline void place(BtState& s, int d, int band, int bit, u32& changed) {
  u32 cell_bit = 1u << bit;
  for (int k = band; k < NDIGIT_BANDS; k += 3) {
    u32 x = s.pos[k];
    changed |= (u32)((x & cell_bit) != 0) << k;
    s.pos[k] = x & ~cell_bit;
  }
  const u32* peer = k_peers.band[band * 27 + bit];
  u32* p = &s.pos[d * 3];
  p[0] &= ~peer[0];
  p[1] &= ~peer[1];
  p[2] &= ~peer[2];
  p[band] |= cell_bit;
  s.open[band] &= ~cell_bit;
  changed |= 7u << (d * 3);
}

// Leaves digit-band k only the cells that fit a placement of its digit in the band's three rows
// and boxes, and places the digit in every open cell that is then alone in its row (a cell alone
// in its box is then alone in its row too). False when the digit has no placement in the band.
inline bool update_band(BtState& s, int k, u32& changed) {
  u32 x = s.pos[k];
  u32 seg = k_band.segments[x & ROW_IN_BAND] | k_band.segments[x >> 9 & ROW_IN_BAND] << 3 |
            k_band.segments[x >> 18] << 6;
  x &= k_band.allowed[seg];
  if (!x) return false;
  s.pos[k] = x;
  int b = k_band_of[k];
  u32 lone = (k_band.lone[x & ROW_IN_BAND] | k_band.lone[x >> 9 & ROW_IN_BAND] << 9 |
              k_band.lone[x >> 18] << 18) & s.open[b];
  if (!lone) return true;
  // The new cells of the digit: their other digits go, and their columns leave the other bands
  // (rows and boxes inside the band are clear already).
  s.open[b] &= ~lone;
  u32 cleared = 0;
  for (int j = b; j < NDIGIT_BANDS; j += 3) {
    u32 y = s.pos[j];
    cleared |= (u32)((y & lone) != 0) << j;
    s.pos[j] = y & ~lone;
  }
  u32 columns = ((lone | lone >> 9 | lone >> 18) & ROW_IN_BAND) * COLUMN_IN_BAND;
  u32* p = &s.pos[k - b];
  for (int o = 0; o < 3; o++) {
    u32 y = p[o];
    cleared |= (u32)((y & columns) != 0) << (k - b + o);
    p[o] = y & ~columns;
  }
  p[b] = x;
  changed |= cleared & ~(1u << k);
  return true;
}

// Digit-band k keeps, of the cell's row, box and column, only the cell: its next update places
// the digit there.
inline void keep_alone(BtState& s, int k, u32 cells, u32& changed) {
  u32 x = s.pos[k];
  int b = k_band_of[k];
  for (; cells; cells = clear_low_bit(cells)) x &= ~k_peers.band[b * 27 + lowest_bit_index(cells)][b];
  s.pos[k] = x;
  changed |= 1u << k;
}

// Naked singles: an open cell with one digit left keeps that digit alone. False when an open
// cell has no digit left.
inline bool naked_singles(BtState& s, u32& changed) {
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
    for (int k = b; singles; k += 3) {
      u32 m = s.pos[k] & singles;
      if (!m) continue;
      singles &= ~m;
      keep_alone(s, k, m, changed);
    }
  }
  return true;
}

// The stacks of each digit with a digit-band in digit_bands: inside a stack the digit's three
// columns and three boxes must pair up, so a column segment of a band that lies on no such pairing
// goes. False when a stack has no pairing left.
inline bool update_stacks(BtState& s, u32 digit_bands, u32& changed) {
  constexpr u32 FIRST_BANDS = 01111111111;   // digit-band 0 of each digit
  u32 digits = (digit_bands | digit_bands >> 1 | digit_bands >> 2) & FIRST_BANDS;
  for (; digits; digits = clear_low_bit(digits)) {
    int first = lowest_bit_index(digits);
    u32* p = &s.pos[first];
    u32 f0 = (p[0] | p[0] >> 9 | p[0] >> 18) & ROW_IN_BAND;
    u32 f1 = (p[1] | p[1] >> 9 | p[1] >> 18) & ROW_IN_BAND;
    u32 f2 = (p[2] | p[2] >> 9 | p[2] >> 18) & ROW_IN_BAND;
    u32 g0 = 0, g1 = 0, g2 = 0;
    for (int st = 0; st < 9; st += 3) {
      u32 m = (f0 >> st & 7) | (f1 >> st & 7) << 3 | (f2 >> st & 7) << 6;
      u32 fit = k_band.fits[m];
      if (!fit) return false;
      g0 |= (fit & 7) << st;
      g1 |= (fit >> 3 & 7) << st;
      g2 |= (fit >> 6 & 7) << st;
    }
    u32 g[3] = {g0, g1, g2};
    for (int b = 0; b < 3; b++) {
      u32 x = p[b] & g[b] * COLUMN_IN_BAND;
      if (x == p[b]) continue;
      p[b] = x;
      changed |= 1u << (first + b);
    }
  }
  return true;
}

// Singles and the band and stack pairings to a fixed point. False on a contradiction: an open
// cell without a digit, or a digit without a place in a row, column or box. The changed
// digit-bands are updated first (all of them for a new grid; for a branch those that its placement
// changed, the rest of the grid being a fixed point already), then the naked singles, last the
// stacks of the digits whose bands changed. Hidden singles need no pass of their own: a column
// with one place keeps only that place's band in its stack, a box with one place keeps only that
// place's row in its band, and a row with one place is placed by its band update.
bool propagate(BtState& s, u32 changed) {
  u32 updated = 0;   // digit-bands updated since the last stack pass
  for (;;) {
    while (changed) {
      int k = lowest_bit_index(changed);
      changed = clear_low_bit(changed);
      updated |= 1u << k;
      if (!update_band(s, k, changed)) return false;
    }
    if (!naked_singles(s, changed)) return false;
    if (changed) continue;
    if (!update_stacks(s, updated, changed)) return false;
    updated = 0;
    if (!changed) return true;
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
        place(next, d, b, cell % 27, next_changed);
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
    place(s, v - 1, b, cell % 27, changed);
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
  clear_stop();
  int fd = open_read(path);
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
  clear_stop();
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
