/*
 * Turns the user's marker candidates into records of patterns that cannot be wholly true, then
 * tests candidate sets against them. find_aurs empties the list, checks the markers and hands them
 * to the pair search or the single-pattern search. Entry i of g_aurs and entry i of g_aur_bits
 * describe the same record, and only the first g_naurs entries count. The bitsets are indexed by
 * node number, so they hold only for the numbering in force when they were built.
 */
#include "solver/aur.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/pattern_search.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "solver/grid_eval.h"

AurRecord g_aurs[MAX_AURS];
NodeBitset g_aur_bits[MAX_AURS];
int g_naurs;
int g_aur_status;

static int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }
// Gives -1 for a candidate without a node or with a number past the limit, so callers must check
// is_open before using the result as a bit index.
static int node_of(int can) {
  int n = g_can_to_node[can];
  return (n >= 0 && n < node_limit()) ? n : -1;
}
static bool is_open(int can) { return (g_can_state[can] & CAN_OPEN) && node_of(can) >= 0; }
static int cand_of(int row, int col, int digit) { return row * 81 + col * 9 + digit; }
static int common_bits(const NodeBitset& a, const NodeBitset& b) {
  int n = 0;
  for (int w = 0; w < g_bitset_words; w++) n += popcount(a.w[w] & b.w[w]);
  return n;
}
static bool same_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++)
    if (a.w[w] != b.w[w]) return false;
  return true;
}
static void clear_record(int i) {
  memset(&g_aurs[i], 0, sizeof g_aurs[i]);
  memset(&g_aur_bits[i], 0, sizeof g_aur_bits[i]);
}

// ---- rectangles from pairs of markers ----

// The block of markers a and b as record g_naurs: true when it is a new rectangle of eight open
// candidates in two boxes.
static bool make_rectangle(int a, int b) {
  // Undoes cand_of: candidate 400 gives row 4, column 400 / 9 % 9 = 8 and digit 4.
  int r1 = a / 81, c1 = a / 9 % 9, d1 = a % 9;
  int r2 = b / 81, c2 = b / 9 % 9, d2 = b % 9;
  if (r1 == r2 || c1 == c2 || d1 == d2) return false;
  // The next free slot is filled in place. A rejected attempt leaves partial data there, but
  // g_naurs does not move and the next attempt clears it.
  int k = g_naurs;
  clear_record(k);
  AurRecord& rec = g_aurs[k];
  NodeBitset& bits = g_aur_bits[k];
  const int rows[2] = {r2, r1}, cols[2] = {c2, c1}, digits[2] = {d2, d1};
  int n = 0;
  for (int r : rows)
    for (int c : cols)
      for (int d : digits) {
        int can = cand_of(r, c, d);
        if (!is_open(can)) continue;
        rec.cands[n++] = (i16)can;
        bit_set(bits, node_of(can));
      }
  if (n != 8) return false;
  // Several marker pairs can span the same rectangle, as both diagonals of its corners do, so
  // equal bitsets are kept once.
  for (int i = 0; i < k; i++)
    if (same_bits(bits, g_aur_bits[i])) return false;
  // Two rows x two digits, two columns x two digits, four cells, and two boxes x two digits:
  // 16 sets. One box gives 14, four boxes 20.
  SetBitset seen{};
  int nsets = 0;
  for (int i = 0; i < 8; i++)
    for (int s : g_can_node[rec.cands[i]].set) {
      // Sixteen sets to a word: set 37 is bit 5 of word 2.
      u16& word = seen.w[s >> 4];
      if (word & (1u << (s & 15))) continue;
      word |= (u16)(1u << (s & 15));
      nsets++;
    }
  if (nsets != 16) return false;
  rec.rows[0] = (u8)(r1 > r2 ? r1 : r2), rec.rows[1] = (u8)(r1 > r2 ? r2 : r1);
  rec.cols[0] = (u8)(c1 > c2 ? c1 : c2), rec.cols[1] = (u8)(c1 > c2 ? c2 : c1);
  rec.digits[0] = (u8)(d1 > d2 ? d1 : d2), rec.digits[1] = (u8)(d1 > d2 ? d2 : d1);
  rec.cand_count = 8;
  rec.kind = AUR_RECTANGLE;
  rec.max_true = 3;
  return true;
}

static void find_rectangles(const int* markers, int count) {
  // The break below leaves only the inner loop; the test of g_naurs here stops the outer one
  // before make_rectangle could write past the last slot.
  for (int i = 0; i < count && g_naurs < MAX_AURS; i++)
    for (int j = i + 1; j < count; j++) {
      if (!make_rectangle(markers[i], markers[j])) continue;
      if (++g_naurs == MAX_AURS) {
        log_message("Too many URs\n", 4);
        break;
      }
    }
  if (g_naurs > 0) g_aur_status = AUR_ST_RECTANGLES;
}

// ---- one general pattern ----

static int pattern_members(int set, const NodeBitset& bits) { return common_bits(g_set_bits[set], bits); }

static int unsolved_cells() {
  int n = 0;
  for (int cell = 0; cell < NCELLS; cell++)
    for (int d = 0; d < 9; d++)
      if (g_can_state[cell * 9 + d] & CAN_OPEN) {
        n++;
        break;
      }
  return n;
}

static void find_pattern(const int* markers, int count) {
  clear_record(0);
  AurRecord& rec = g_aurs[0];
  NodeBitset& bits = g_aur_bits[0];
  // One closed marker rejects the whole pattern, whereas the pair search merely skips rectangles
  // that lack a candidate.
  for (int i = 0; i < count; i++)
    if (!is_open(markers[i])) {
      log_message("UR node not a candidate\n", 3);
      return;
    }
  g_visit_stamp++;
  // The low ends start at 8 and the high ends at the 0 left by clear_record, so rows 5, 2 and 4
  // end as 2 and 5.
  rec.rows[0] = rec.cols[0] = rec.digits[0] = 8;
  for (int i = 0; i < count; i++) {
    int can = markers[i];
    rec.cands[i] = (i16)can;
    bit_set(bits, node_of(can));
    CandidateNode& nd = g_can_node[can];
    nd.visit = g_visit_stamp;
    auto widen = [](u8* range, int v) {
      if (v < range[0]) range[0] = (u8)v;
      if (v > range[1]) range[1] = (u8)v;
    };
    widen(rec.rows, nd.row);
    widen(rec.cols, nd.column);
    widen(rec.digits, nd.digit);
  }
  rec.cand_count = (u8)count;
  rec.kind = AUR_PATTERN;

  i16 sets[MAX_AUSET];
  int nsets = 0;
  SetBitset listed{};
  for (int i = 0; i < count; i++)
    for (int s : g_can_node[markers[i]].set) {
      u16& word = listed.w[s >> 4];
      if (word & (1u << (s & 15))) continue;
      // Tested before storing: 64 markers with four sets each could list 256 sets, more than the
      // array holds.
      if (nsets == MAX_AUSET) {
        log_message("MAX_AUSET\n", 3);
        return;
      }
      word |= (u16)(1u << (s & 15));
      sets[nsets++] = (i16)s;
      rec.plane_sets[s / 81]++;
    }
  // A set holding a single pattern candidate offers no alternative to swap it with, so the pattern
  // is dropped.
  for (int i = 0; i < nsets; i++)
    if (pattern_members(sets[i], bits) == 1) return;

  rec.min_plane = rec.plane_sets[0];
  for (int p = 1; p < 4; p++)
    if (rec.plane_sets[p] < rec.min_plane) rec.min_plane = rec.plane_sets[p];
  int status = 0, cover_size = 0;
  bool no_cover = false;
  // The relaxed search runs only when the exact one finds nothing. Exactly one cover from either
  // leaves status 0, and then only the two-each test below can still accept the pattern.
  int n = dlx_aur_perms(sets, nsets, cover_size, bits);
  if (n > 1) status = AUR_ST_MUG;
  if (n == 0) {
    int m = DXAUR(sets, nsets, cover_size, rec, bits);
    if (m < 0) return;
    if (m > 1) status = AUR_ST_PMUG;
    if (m == 0) {
      // A set holds at most one true candidate and each plane's sets take in the whole pattern, so
      // the smallest plane bounds how many can be true.
      cover_size = rec.min_plane;
      no_cover = true;
    }
  }
  // Every cell two markers, every set two candidates of the pattern (or two open at all).
  bool two_each = rec.plane_sets[2] * 2 == count;
  for (int i = 0; i < nsets && two_each; i++)
    two_each = g_set_count[sets[i]] == 2 || pattern_members(sets[i], bits) == 2;
  if (two_each) {
    // This replaces a status set by the cover searches.
    status = unsolved_cells() == rec.plane_sets[2] ? AUR_ST_BUG : AUR_ST_BUG_LITE;
    if (no_cover) status |= AUR_NO_COVER;
  }
  if (status == 0) return;
  // A cover of 6 allows 5 true candidates. With 0, aur_overlap_test reports even one shared
  // candidate.
  rec.max_true = (u8)(cover_size > 0 ? cover_size - 1 : 0);
  // Published last, so every early return above leaves no record counted.
  g_aur_status = status;
  g_naurs = 1;
}

void find_aurs(const int* markers, int count) {
  g_naurs = 0;
  g_aur_status = 0;
  if (!markers || count < 2 || g_solution_known > 1) return;
  if (count > AUR_MAX_MARKERS) {
    log_message("AUR_MAX_MARKERS\n", 3);
    return;
  }
  // Must precede both searches, which index the candidate tables by marker.
  for (int i = 0; i < count; i++)
    if (markers[i] < 0 || markers[i] >= NCANDS) {
      log_message("Bad UR marker\n", 3);
      return;
    }
  if (g_inode > MAX_NODES) return;
  clear_stop();
  if (count < 10) find_rectangles(markers, count);
  else find_pattern(markers, count);
  if (g_solution_known == 0 && g_naurs > 0) log_message("AURs (no solution)\n", 4);
}

// Dropping the count is enough to make the overlap test and the marking loop visit nothing; the
// status and old records stay.
void clear_aur_count() { g_naurs = 0; }

int aur_overlap_test(const NodeBitset& bits) {
  // With max_true 3, three shared candidates pass and a fourth gives 1.
  for (int i = 0; i < g_naurs && i < MAX_AURS; i++)
    if (common_bits(bits, g_aur_bits[i]) > g_aurs[i].max_true) return 1;
  return 0;
}

void mark_aur_candidates(unsigned char bit) {
  for (int i = 0; i < g_naurs && i < MAX_AURS; i++) {
    const AurRecord& rec = g_aurs[i];
    for (int r : rec.rows)
      for (int c : rec.cols)
        for (int d : rec.digits) {
          if (r > 8 || c > 8 || d > 8) continue;
          int can = cand_of(r, c, d);
          if (g_can_state[can] & CAN_OPEN) g_can_state[can] |= bit;
        }
  }
}
