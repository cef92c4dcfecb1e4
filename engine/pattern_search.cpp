/*
 * Turns a pattern's sets into rows of an exact-cover matrix, draws the solutions from
 * dlx_solve_next one at a time and writes each, cut down to the pattern's candidates, into the
 * perm ring. Both searches keep one order: start_pattern_build empties the ring and allocates the
 * matrix, the rows go in, the solutions are drained, and dlx_free releases the matrix on each way
 * out after that. DXAUR also gives relaxed sets a slack column and notes which of them each
 * solution meets. The ring and the footprint table are shared, so a new search overwrites the
 * results of the last.
 */
#include "engine/pattern_search.h"

#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/dlx.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "solver/aur.h"

constexpr int KIND_TRUTH = 4;   // dlx_add_set_row: every open candidate, exactly one true
constexpr int KIND_LINK = 8;    // only the candidates inside g_perm_mask

// Footprints of the relaxed search: which relaxed sets hold a true candidate, and how many more
// solutions than the first met each one.
static u64 g_footprint[DXAUR_FOOTPRINT_MAX];
static int g_footprint_uses[DXAUR_FOOTPRINT_MAX];
static int g_nfootprints;

static bool inside_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++)
    if (a.w[w] & ~b.w[w]) return false;
  return true;
}
static bool meets_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
static int common_bits(const NodeBitset& a, const NodeBitset& b) {
  int n = 0;
  for (int w = 0; w < g_bitset_words; w++) n += popcount(a.w[w] & b.w[w]);
  return n;
}
static bool constraint_set(int s) { return s >= 0 && s < NCONSTRAINTS; }

// Empties the ring and starts a build of (nsets + 2) rows and (pattern nodes + extra + 2) columns.
static DlxMatrix* start_pattern_build(int nsets, int extra_cols, const NodeBitset& bits) {
  // With both generation starts at 0, the perms written from entry 0 up form the current
  // generation that the ring's readers walk.
  g_gen_start = g_prev_gen_start = g_perm_next = g_perm_start = 0;
  g_dlx_depth_limit = 0;
  int rows = nsets + 2, cols = popcount_bits(bits) + extra_cols + 2;
  dlx_begin_build(rows, cols);
  for (int w = 0; w < NODE_WORDS; w++) g_perm_mask.w[w] = w < g_bitset_words ? bits.w[w] : 0;
  return dlx_alloc(rows, cols);
}

static void capacity_warnings(DlxMatrix* m) {
  if (dlx_build_cols() >= m->col_cap) log_message("d_cans>=d_cols", 3);
  if (dlx_build_rows() >= m->row_cap) log_message("d_sets>=d_rows", 3);
}

// Writes a solution, masked to the pattern, at g_perm_next.
static void write_perm(const NodeBitset& sol, const NodeBitset& bits) {
  NodeBitset& perm = g_perms[g_perm_next];
  for (int w = 0; w < NODE_WORDS; w++) perm.w[w] = w < g_bitset_words ? sol.w[w] & bits.w[w] : 0;
  g_perm_next = ring_advance(g_perm_next);
}

static int clamp_sets(int nsets) {
  return nsets < 0 ? 0 : nsets > PATTERN_SETS_MAX ? PATTERN_SETS_MAX : nsets;
}

int dlx_aur_perms(const i16* sets, int nsets, int& size, const NodeBitset& bits) {
  size = 0;
  nsets = sets ? clamp_sets(nsets) : 0;
  DlxMatrix* m = start_pattern_build(nsets, 0, bits);
  if (!m) {
    log_message("DLX error on AUR\n", 1);
    return 0;
  }
  // Sets wholly inside the pattern first; the others hold only their pattern candidates, still
  // exactly one true.
  i16 aside[PATTERN_SETS_MAX];
  int naside = 0;
  bool failed = false;
  for (int i = 0; i < nsets && !failed; i++) {
    int s = sets[i];
    if (!constraint_set(s)) continue;
    // KIND_LINK rows take their candidates from g_perm_mask: a set with nodes 4, 5 and 9 under a
    // pattern of 4 and 5 goes aside, and its row then holds 4 and 5 only.
    if (!inside_bits(g_set_bits[s], bits)) aside[naside++] = (i16)s;
    else failed = dlx_add_set_row(m, s, KIND_TRUTH) != 0;
  }
  for (int i = 0; i < naside && !failed; i++) failed = dlx_add_set_row(m, aside[i], KIND_LINK) != 0;
  if (failed) {
    log_message("DLX error on AUR\n", 1);
    dlx_free(m);
    return 0;
  }
  capacity_warnings(m);
  int nsols = 0;
  bool uniform = true;
  NodeBitset sol;
  int len = 0;
  while (const int* stack = dlx_solve_next(m, &len)) {
    // The solution in hand when the stop is seen is dropped; those before it stay in the ring and
    // in the count.
    if (g_stop) break;
    dlx_solution_nodes(sol, stack, len);
    int held = common_bits(sol, bits);
    if (nsols == 0) size = held;
    else if (held != size) uniform = false;
    write_perm(sol, bits);
    nsols++;
  }
  dlx_free(m);
  if (!uniform) log_message("Non Uniform AUR!\n", 1);
  return nsols;
}

// Counts a footprint: false when it is new and the table is full.
static bool note_footprint(u64 fp) {
  for (int i = 0; i < g_nfootprints; i++)
    if (g_footprint[i] == fp) {
      g_footprint_uses[i]++;
      return true;
    }
  if (g_nfootprints >= DXAUR_FOOTPRINT_MAX) return false;
  g_footprint[g_nfootprints] = fp;
  // Counts repeats, not solutions: a footprint met three times ends at 2, and one met once stays
  // at 0, the value DXAUR looks for at the end.
  g_footprint_uses[g_nfootprints++] = 0;
  return true;
}

static bool relaxed_set(int s, const AurRecord& record) {
  // Each plane has 81 ids, so set 100 is judged by plane_sets[1]; all listed sets of one plane are
  // relaxed together or not at all.
  return record.plane_sets[s / 81] > record.min_plane;
}

int DXAUR(const i16* sets, int nsets, int& size, const AurRecord& record, const NodeBitset& bits) {
  size = 0;
  nsets = sets ? clamp_sets(nsets) : 0;
  // The ring is emptied here too, because the return for too many relaxed sets comes before
  // start_pattern_build.
  g_gen_start = g_prev_gen_start = g_perm_next = g_perm_start = 0;
  g_nfootprints = 0;
  i16 relaxed[DXAUR_RELAXED_MAX];
  int nrelaxed = 0;
  for (int i = 0; i < nsets; i++) {
    int s = sets[i];
    if (!constraint_set(s) || !relaxed_set(s, record)) continue;
    if (nrelaxed == DXAUR_RELAXED_MAX) {
      log_message("DXAUR:too many relaxed\n", 4);
      return 0;
    }
    relaxed[nrelaxed++] = (i16)s;
  }
  DlxMatrix* m = start_pattern_build(nsets, nrelaxed, bits);
  if (!m) {
    log_message("DLX error on AUR\n", 1);
    return 0;
  }
  bool failed = false;
  // Two passes give the order of dlx_aur_perms, whole sets before partial ones; the relaxed sets
  // follow both.
  for (int pass = 0; pass < 2 && !failed; pass++)
    for (int i = 0; i < nsets && !failed; i++) {
      int s = sets[i];
      if (!constraint_set(s) || relaxed_set(s, record)) continue;
      bool whole = inside_bits(g_set_bits[s], bits);
      if (pass == 0 && whole) failed = dlx_add_set_row(m, s, KIND_TRUTH) != 0;
      if (pass == 1 && !whole) failed = dlx_add_set_row(m, s, KIND_LINK) != 0;
    }
  for (int i = 0; i < nrelaxed && !failed; i++) failed = dlx_add_set_row(m, relaxed[i], KIND_LINK) != 0;
  // With strong links a relaxed set wholly inside the pattern still holds exactly one.
  for (int i = 0; i < nrelaxed && !failed; i++) {
    int s = relaxed[i];
    if ((g_logic_mode & LM_STRONG_LINKS) && inside_bits(g_set_bits[s], bits)) continue;
    // The slack column can satisfy the row in place of a candidate, which turns exactly one into
    // at most one.
    failed = dlx_add_slack_col(m, s) != 0;
  }
  if (failed) {
    log_message("DLX error on AUR\n", 1);
    dlx_free(m);
    return 0;
  }
  capacity_warnings(m);
  int nsols = 0;
  bool uniform = true, cut = false;
  NodeBitset sol;
  int len = 0;
  while (const int* stack = dlx_solve_next(m, &len)) {
    if (g_stop) {
      cut = true;
      break;
    }
    dlx_solution_nodes(sol, stack, len);
    int held = common_bits(sol, bits);
    u64 fp = 0;
    // Bit i stands for relaxed[i]: a solution that meets the first and third relaxed sets gives 1
    // + 4 = 5.
    for (int i = 0; i < nrelaxed; i++)
      if (meets_bits(sol, g_set_bits[relaxed[i]])) fp |= u64(1) << i;
    if (nsols == 0) size = held;
    else if (held != size) uniform = false;
    if (!note_footprint(fp)) {
      log_message("DXAUR:max_footprint\n", 4);
      cut = true;
      break;
    }
    write_perm(sol, bits);
    nsols++;
  }
  dlx_free(m);
  // This test comes first because size and footprint counts from a search that was cut off cover
  // only part of the solutions.
  if (cut) return DXAUR_INCOMPLETE;
  if (!uniform) {
    log_message("Non uniform PMUG\n", 4);
    return DXAUR_NOT_UNIFORM;
  }
  // A lone solution ends here as well, since nothing repeats its footprint; with no solutions the
  // table is empty and 0 is returned.
  for (int i = 0; i < g_nfootprints; i++)
    if (g_footprint_uses[i] == 0) {
      log_message("Open footprint PMUG\n", 4);
      return DXAUR_OPEN_FOOTPRINT;
    }
  return nsols;
}
