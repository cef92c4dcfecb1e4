/*
 * Evaluates a logic by turning it into an exact cover problem: each truth or link becomes a row,
 * each base candidate a column, and each solution is one way to place the true candidates.
 * dlx_eval_logic takes the sets from a path, dlx_eval_assumption from a list whose roles the
 * caller has put in g_set_role. Both empty the old result, declare the rows, and let
 * dlx_enum_perms write the solutions into the ring g_perms as node bitsets. build_link_bitsets
 * then reads eliminations and assignments from what the perms have in common. The build state and
 * the result are globals, so only one build can be in progress, and a new one discards the
 * previous result.
 */
#include "engine/logic_eval.h"

#include <cstdio>
#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/dlx.h"
#include "engine/assumptions.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "solver/aur.h"
#include "solver/classifier.h"

u8 g_result_mark[NCANDS];
i16 g_elim_list[ELIM_LIST_SIZE];
int g_nelims;
i16 g_assign_list[ASSIGN_LIST_SIZE];
int g_nassigns;
int g_result_valid;
int g_nperms_found;
// The base candidates: the union of the open candidates of the truth rows. Perms are cut down to
// this mask, and link rows use it to decide which candidates need a column.
NodeBitset g_perm_mask;
// Union of the open candidates of the link rows. What lies here but outside g_perm_mask can only
// be eliminated through a link.
NodeBitset g_eval_bits;
NodeBitset g_elim_base_bits;
NodeBitset g_elim_link_bits;
NodeBitset g_result_union;
NodeBitset g_result_inter;
int g_eval_flags;

// Output of dlx_eval_logic, which clears and refills it, but input of dlx_eval_assumption, which
// reads the SR_ bits set by its caller and adds only SR_LINK_ROW.
u8 g_set_role[NSETS];
u8 g_set_base_count[NSETS];
// Bit 0: every perm holds at least one member of the set; bit 2: every perm leaves at least one
// member out. Filled by set_perm_cover_stats.
int g_vset_word;
int g_vset_min_true;
int g_vset_min_false;

int g_toobig_perms;
// The required results: written by a run with EVA_RECORD and tested by a run with EVA_CHECK.
// reset_build leaves them alone so that they survive from one run to the other.
NodeBitset g_req_false;
NodeBitset g_req_true;
int g_req_count;
int g_aur_nelims;
int g_aur_nassigns;

// ---- build state of one exact-cover problem ----

// Columns one build may declare: a column per base (or, while checking, required) candidate, at
// most MAX_NODES, and one slack column per link.
constexpr int COL_TABLE_SIZE = 736;
constexpr int ROW_OF_TRUTH = 4;   // dlx_add_set_row kinds
constexpr int ROW_OF_LINK = 8;

static int d_rows, d_cols;     // capacities given to dlx_alloc
static int d_sets;             // rows declared; row indices start at 1
static int d_cans;             // columns declared; column indices start at 1
// The stamp arrays below hold the number of the build that wrote an entry, so raising this counter
// invalidates all of them without clearing. g_can_to_col and g_set_to_row mean something only
// where the matching stamp equals it.
static int g_build_stamp;
static int g_col_stamp[NCANDS];          // build that gave the candidate a column
static i16 g_can_to_col[NCANDS];         // 0-based column of a candidate
static i16 g_col_to_can[COL_TABLE_SIZE]; // candidate of a 0-based column, -1 for a slack column
static int g_row_stamp[NSETS];           // build that declared the set as a row
static i16 g_set_to_row[NSETS];
static int g_slack_stamp[NSETS];         // build that gave the link its slack column
static int g_check_required;
static int g_eval_path;
static int g_nsols;
static NodeBitset g_sieve_links;
static NodeBitset g_aur_perms[AUR_SET_ASIDE_MAX];
static int g_aur_perm_count;

// ---- node bitsets over the words in use ----

static inline int words() { return g_bitset_words; }
static inline void clear_bits(NodeBitset& b) { memset(&b, 0, sizeof b); }
static inline void or_bits(NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++) a.w[w] |= b.w[w];
}
static inline bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
// True for an empty a, so callers that need members test for emptiness separately.
static inline bool inside(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (a.w[w] & ~b.w[w]) return false;
  return true;
}
static inline bool empty_bits(const NodeBitset& b) {
  for (int w = 0, n = words(); w < n; w++)
    if (b.w[w]) return false;
  return true;
}
static inline int common_count(const NodeBitset& a, const NodeBitset& b) {
  int c = 0;
  for (int w = 0, n = words(); w < n; w++) c += popcount(a.w[w] & b.w[w]);
  return c;
}
static inline int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }
// Gives -1 for a candidate without a node as well as for a node beyond MAX_NODES, which has no
// place in the bitsets.
static inline int node_of(int can) {
  int n = g_can_to_node[can];
  return (n >= 0 && n < node_limit()) ? n : -1;
}

// Walks the perms of the current generation.
#define FOR_EACH_PERM(i) \
  for (int i = g_gen_start, left_ = current_generation_size(); left_ > 0; i = ring_advance(i), left_--)

// True when the generation is empty, so the answer counts only after an enumeration that found
// perms.
static bool every_perm_meets(const NodeBitset& b) {
  FOR_EACH_PERM(i) {
    if (!meets(g_perms[i], b)) return false;
  }
  return true;
}

// ---- helpers of the build ----

static bool vsets_apply() {
  return (g_vset_mode & 0xf) && g_vset_count > 0 && (g_logic_mode & LM_VIRTUAL_SETS);
}

// The marked set, used as a truth, is declared with the low four bits of g_vset_mode as
// multiplicity, for example 2 when two of its candidates are to be true. As a link, or as any
// other set, a row has multiplicity 1.
static int row_multiplicity(int set, int kind) {
  if (set == VSET_MARKED && kind == ROW_OF_TRUTH && vsets_apply()) return g_vset_mode & 0xf;
  return 1;
}

static bool assumed_false(int can) {
  if (!g_assume_flags) return false;
  for (int i = 0; i < g_nassumed_false; i++)
    if (g_assumed_false_list[i] == can) return true;
  return false;
}

// The candidate index of every member of set (all nine for a constraint set, the nodes for a
// virtual set), for the membership marks of mark mode.
static void mark_members(int set, u8 bit) {
  if (set < NCONSTRAINTS) {
    // Closed candidates get the mark too; the last pass of build_link_bitsets depends on it to
    // find closed candidates inside links.
    for (int p = 0; p < 9; p++) g_result_mark[set_member_candidate(set, p)] |= bit;
    return;
  }
  const NodeBitset& b = g_set_bits[set];
  for (int n = first_bit(b); n >= 0 && n < node_limit(); n = next_bit_from(b, n + 1)) g_result_mark[g_node_to_can[n]] |= bit;
}

static int open_count(int set) { return popcount_bits(g_set_bits[set]); }

// A link row gets a slack column (it may hold no true candidate) unless strong links are allowed
// and every one of its candidates is a base candidate; an empty link always gets one.
static bool link_needs_slack(int set) {
  if (!(g_logic_mode & LM_STRONG_LINKS)) return true;
  const NodeBitset& b = g_set_bits[set];
  // The emptiness test is needed because inside() accepts an empty set: without a slack column
  // nothing could cover an empty link's row and the whole logic would have no solution.
  return empty_bits(b) || !inside(b, g_perm_mask);
}

// An evaluation's slack columns are implied (dlx_set_implied): the perms are the same, in the
// same order, without a choice per link that holds no true candidate.
static int declare_slack(DlxMatrix* m, int set, bool implied) {
  // A second request in the same build succeeds without a second column, so lists with duplicate
  // links are harmless. The set's row must already be declared, since the entry below uses
  // g_set_to_row.
  if (g_slack_stamp[set] == g_build_stamp) return 0;
  g_slack_stamp[set] = g_build_stamp;
  if (d_cans >= COL_TABLE_SIZE) return 1;
  int col = d_cans + 1;
  if (dlx_decl_col(m, col, 1) != DLX_OK) return 1;
  g_col_to_can[d_cans] = -1;
  d_cans++;
  if (dlx_decl_entry(m, g_set_to_row[set], col) != DLX_OK) return 1;
  if (implied && dlx_set_implied(m, col) != DLX_OK) return 1;
  return 0;
}

// Declares the set as the next row and enters its open candidates, returning non-zero on failure.
// A candidate gets its column from the first row that holds it, and later rows only add an entry
// to that column, which is what ties the rows together. g_perm_mask must already cover all truths
// when a link is added, because a link row takes only candidates that are in the mask or already
// have a column.
int dlx_add_set_row(DlxMatrix* m, int set, int kind) {
  if (!m || set < 0 || set >= NSETS) return 1;
  if (d_sets + 1 >= d_rows) return 1;
  int row = d_sets + 1;
  if (dlx_decl_row(m, row, row_multiplicity(set, kind)) != DLX_OK) {
    log_message("DLX:decl row\n", 3);
    return 1;
  }
  g_set_to_row[set] = (i16)row;
  g_row_stamp[set] = g_build_stamp;
  if (set == VSET_MARKED && kind == ROW_OF_LINK) log_message("DLX with VSET link\n", 3);
  const NodeBitset& members = g_set_bits[set];
  for (int n = first_bit(members); n >= 0 && n < node_limit(); n = next_bit_from(members, n + 1)) {
    int c = g_node_to_can[n];
    // Without a column no solution can contain the candidate, which is how an assumption of false
    // takes effect.
    if (assumed_false(c)) {
      if (!(g_result_mark[c] & MARK_ELIM)) g_result_mark[c] |= MARK_ELIM;
      continue;
    }
    if (g_col_stamp[c] != g_build_stamp) {
      // A link candidate outside the base gets no column: whether it is false is worked out from
      // the perms later. While checking, the required candidates are let in, so that the solutions
      // show whether they are true.
      if (kind == ROW_OF_LINK && !bit_test(g_perm_mask, n) &&
          !(g_check_required && (bit_test(g_req_false, n) || bit_test(g_req_true, n))))
        continue;
      if (d_cans >= COL_TABLE_SIZE || dlx_decl_col(m, d_cans + 1, 1) != DLX_OK) {
        log_message("DLX:decl col\n", 3);
        return 1;
      }
      g_col_stamp[c] = g_build_stamp;
      g_can_to_col[c] = (i16)d_cans;
      g_col_to_can[d_cans] = (i16)c;
      int old = d_cans++;
      // d_cols is the summed size of the truths plus the links plus 2. With 4 base candidates and
      // 1 link it is 7, so the sixth column is refused while the five expected ones pass.
      if (old + 2 >= d_cols) {
        log_message("Bdlxadd\n", 3);
        return 1;
      }
    }
    if (dlx_decl_entry(m, row, g_can_to_col[c] + 1) != DLX_OK) {
      log_message("DLX:entry\n", 3);
      return 1;
    }
  }
  // Counted only once the row is complete; after a failure the build has to be given up, as the
  // row is already declared in the matrix.
  d_sets++;
  return 0;
}

// Starts a build whose rows the caller adds itself. The perm ring and g_perm_mask are left as they
// are, so the mask must be right before link rows are added.
void dlx_begin_build(int rows, int cols) {
  d_rows = rows;
  d_cols = cols;
  d_sets = d_cans = 0;
  g_build_stamp++;
  g_check_required = 0;
  g_nsols = 0;
}

// Unlike the slack columns of an evaluation this one is not marked as implied, so the solver
// treats it as a choice. The set must already be a row of the current build.
int dlx_add_slack_col(DlxMatrix* m, int set) {
  if (!m || set < 0 || set >= NSETS || g_row_stamp[set] != g_build_stamp) return 1;
  return declare_slack(m, set, false);
}

int dlx_build_rows() { return d_sets; }
int dlx_build_cols() { return d_cans; }

// Empties the ring, the masks, the marks and the result, ready for a new build; g_set_role is
// the caller's business.
static void reset_build() {
  // Equal ring indices make the generation empty; the old bitsets stay in g_perms and are
  // overwritten later.
  g_gen_start = g_prev_gen_start = g_perm_next = g_perm_start = 0;
  clear_bits(g_perm_mask);
  clear_bits(g_eval_bits);
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_nsols = 0;
  g_aur_perm_count = 0;
  d_sets = d_cans = 0;
  g_check_required = 0;
  g_nelims = g_nassigns = 0;
  g_result_valid = 0;
  clear_bits(g_set_bits[VSET_ELIMS]);
  g_set_rec[VSET_ELIMS].nopen = 0;
}

static LogicPath* eval_path_record() {
  return (g_eval_path >= 0 && g_eval_path < MAX_PATH) ? &g_paths[g_eval_path] : nullptr;
}

// ---- enumeration ----

static void solution_bits(NodeBitset& out, const int* stack, int len) {
  clear_bits(out);
  for (int k = 0; k < len; k++) {
    int col = stack[k] - 1;
    // Solutions count columns from 1 and the tables from 0, so column 3 is entry 2 of
    // g_col_to_can. Slack columns hold -1 there and are skipped below.
    if (col < 0 || col >= d_cans) continue;
    int can = g_col_to_can[col];
    if (can < 0) continue;
    int n = node_of(can);
    if (n >= 0) bit_set(out, n);
  }
}

void dlx_solution_nodes(NodeBitset& out, const int* stack, int len) { solution_bits(out, stack, len); }

// A solution breaks an AUR when it holds more of its candidates than max_true: with max_true 3, a
// solution holding 4 of them is set aside.
static bool breaks_aur(const NodeBitset& sol) {
  for (int a = 0; a < g_naurs && a < MAX_AURS; a++)
    if (common_count(sol, g_aur_bits[a]) > g_aurs[a].max_true) return true;
  return false;
}

// Fixes the assumed true candidates first, then writes each accepted solution as a perm at
// g_perm_next. Returns 0 when the enumeration is complete, but also when g_stop cut it short, so
// callers must test g_stop before they read the result.
int dlx_enum_perms(DlxMatrix* m, int flags) {
  g_dlx_depth_limit = 0;
  g_aur_perm_count = 0;
  if (!m) return EV_NO_PERM;
  if (g_assume_flags && g_nassumed_true > 0) {
    for (int i = 0; i < g_nassumed_true; i++) {
      int c = g_assumed_true_list[i];
      if (c < 0 || c >= NCANDS) continue;
      int n = node_of(c);
      // An assumption about a candidate outside the base has no bearing on this logic and is
      // passed over.
      if (n < 0 || !bit_test(g_perm_mask, n)) continue;
      // A base candidate without a column was left out by dlx_add_set_row, for instance because it
      // is also assumed false, so the assumptions contradict each other.
      if (g_col_stamp[c] != g_build_stamp) return EV_BAD_ASSUMPTION;
      if (dlx_push(m, g_can_to_col[c] + 1) != DLX_OK) return EV_BAD_ASSUMPTION;
    }
  }
  bool aurs = g_naurs > 0 && (g_logic_mode & LM_AURS);
  int vset_m = g_vset_mode & 0xf;
  // The count of marked candidates in a perm is complete only if the whole marked set lies in the
  // base, since perms are cut to g_perm_mask; otherwise the filter stays off.
  bool vset_filter = vsets_apply() && !empty_bits(g_set_bits[VSET_MARKED]) &&
                     inside(g_set_bits[VSET_MARKED], g_perm_mask);
  // The node of each column (1-based, as the solutions list them), -1 for a slack column.
  static i16 node_of_col[COL_TABLE_SIZE + 1];
  for (int col = 0; col < d_cans; col++) {
    int can = g_col_to_can[col];
    node_of_col[col + 1] = (i16)(can < 0 ? -1 : node_of(can));
  }
  // The solution's nodes, kept from one solution to the next: consecutive solutions of a deep
  // search share most of their columns, so only the columns after the first difference change
  // bits (each column has its own node, so clearing the old ones and setting the new ones is
  // exact); when less than half is shared the bits are built afresh.
  NodeBitset sol;
  clear_bits(sol);
  static int prev[COL_TABLE_SIZE + 1];
  int prev_len = 0;
  int len = 0;
  while (const int* stack = dlx_solve_next(m, &len)) {
    if (g_stop) return 0;
    int shared = len < prev_len ? len : prev_len;
    int same = 0;
    while (same < shared && stack[same] == prev[same]) same++;
    // With 10 columns, 5 shared ones still take the update path (10 < 10 fails), while 4 lead to a
    // rebuild. Setting same to 0 makes the loop below enter every column again.
    if (2 * same < len) {
      clear_bits(sol);
      same = 0;
    } else {
      // The columns that drop out must be cleared before the next loop overwrites prev with the
      // new ones.
      for (int k = same; k < prev_len; k++) {
        int col = prev[k];
        if (col >= 1 && col <= d_cans && node_of_col[col] >= 0) bit_clear(sol, node_of_col[col]);
      }
    }
    for (int k = same; k < len; k++) {
      int col = stack[k];
      prev[k] = col;
      if (col >= 1 && col <= d_cans && node_of_col[col] >= 0) bit_set(sol, node_of_col[col]);
    }
    prev_len = len;
    if (aurs && breaks_aur(sol)) {
      // Set aside solutions do not count as perms; they are kept for count_with_aur_perms, and
      // those beyond the table's size are dropped.
      if (g_aur_perm_count < AUR_SET_ASIDE_MAX) {
        NodeBitset& kept = g_aur_perms[g_aur_perm_count++];
        for (int w = 0; w < NODE_WORDS; w++) kept.w[w] = sol.w[w] & g_perm_mask.w[w];
      }
      continue;
    }
    NodeBitset& perm = g_perms[g_perm_next];
    for (int w = 0, nw = words(); w < nw; w++) perm.w[w] = sol.w[w] & g_perm_mask.w[w];
    if (vset_filter) {
      int held = common_count(perm, g_set_bits[VSET_MARKED]);
      if (held < vset_m) continue;  // the slot is written again by the next perm
    }
    g_perm_next = ring_advance(g_perm_next);
    if (g_check_required) {
      // Tested on sol and not on perm, because the mask has removed required candidates that lie
      // outside the base. One solution that holds a required false candidate or lacks a required
      // true one is enough to end the run.
      bool broken = meets(sol, g_req_false) || !inside(g_req_true, sol);
      if (broken) return EV_VIOLATED;
    }
    g_nsols++;
    // Exactly EVAL_PERM_LIMIT perms still pass; the next one ends the enumeration.
    if (g_nsols > EVAL_PERM_LIMIT) return EV_TOO_MANY;
    if ((flags & EVF_VERY_BIG) && g_nsols > VERY_BIG_PERMS) {
      log_message("very big\n", 1);
      return EV_TOO_MANY;
    }
  }
  if (g_nsols == 0) return EV_NO_PERM;
  g_nperms_found = g_nsols;
  if (LogicPath* p = eval_path_record()) p->nperms = g_nsols;
  return 0;
}

// ---- reading the result ----

void link_peers_of_node(NodeBitset& bits, int node) {
  clear_bits(bits);
  if (node < 0 || node >= node_limit()) return;
  const CandidateNode& nd = g_can_node[g_node_to_can[node]];
  for (int k = 0; k < 4; k++)
    if (g_set_role[nd.set[k]] & SR_LINK_ROW) or_bits(bits, g_set_bits[nd.set[k]]);
  bit_clear(bits, node);
}

// Unlike link_peers_of_node this works by candidate, so it also serves candidates without a node,
// and the candidate's own bit stays in if a link holds it.
void link_cover_of_candidate(NodeBitset& bits, int candidate) {
  clear_bits(bits);
  if (candidate < 0 || candidate >= NCANDS) return;
  const CandidateNode& nd = g_can_node[candidate];
  for (int k = 0; k < 4; k++)
    if (g_set_role[nd.set[k]] & SR_LINK_ROW) or_bits(bits, g_set_bits[nd.set[k]]);
}

// Appends an elimination (mark, set 325 and list); the list and its count stop at their size.
static void note_elimination(int node, u8 mark, bool write) {
  // When only counting, the marks, the list and the elimination set keep their contents. The count
  // stops at the list size in both cases, so the two kinds of count can be compared.
  if (write) {
    int c = g_node_to_can[node];
    g_result_mark[c] |= mark;
    bit_set(g_set_bits[VSET_ELIMS], node);
    if (g_nelims < ELIM_LIST_SIZE) g_elim_list[g_nelims] = (i16)c;
  }
  if (g_nelims < ELIM_LIST_SIZE) g_nelims++;
}

// Derives the result from the current generation. Take base a, b, c, d with perms {a,c} and {b,c}:
// the union lacks d, which is eliminated, and the intersection is c, which is assigned. A link
// candidate x that shares one link with a and another with b is false in both perms, so it is
// eliminated too. BUILD_COUNTS_ONLY yields just the two counts, 0 the full result, and another
// mode also marks closed candidates.
int build_link_bitsets(int path, int mode) {
  bool write = mode != BUILD_COUNTS_ONLY;
  int limit = node_limit();
  g_nelims = g_nassigns = 0;
  NodeBitset link_elims, uni, inter;
  clear_bits(link_elims);
  clear_bits(uni);
  // All ones, so that the first perm passes through the AND unchanged. With no perms this would
  // make every base candidate look assigned, hence the clearing after the loop.
  memset(&inter, 0xff, sizeof inter);
  // One pass over the perms: their union and intersection, and the link candidates that a true
  // candidate of some link makes false in every perm. A perm makes false every node sharing a
  // link row with one of its true nodes; a link candidate is eliminated when that holds in all.
  NodeBitset link_cands;
  for (int w = 0; w < NODE_WORDS; w++) link_cands.w[w] = g_eval_bits.w[w] & ~g_perm_mask.w[w];
  NodeBitset pending = link_cands;   // link candidates not yet shown alive in some perm
  static NodeBitset peers_of_base[MAX_NODES];
  static u8 peers_ready[MAX_NODES];
  // The cached covers depend on g_set_role, so they hold for one call only and must be marked
  // stale each time.
  memset(peers_ready, 0, sizeof peers_ready);
  int size = current_generation_size();
  FOR_EACH_PERM(i) {
    const NodeBitset& p = g_perms[i];
    or_bits(uni, p);
    for (int w = 0, nw = words(); w < nw; w++) inter.w[w] &= p.w[w];
    // Once each link candidate has survived some perm, the remaining perms matter only for the
    // union and the intersection.
    if (empty_bits(pending)) continue;
    NodeBitset killed;
    clear_bits(killed);
    for (int n = first_bit(p); n >= 0 && n < limit; n = next_bit_from(p, n + 1)) {
      if (!peers_ready[n]) {
        NodeBitset& pb = peers_of_base[n];
        link_cover_of_candidate(pb, g_node_to_can[n]);
        peers_ready[n] = 1;
      }
      or_bits(killed, peers_of_base[n]);
    }
    // A candidate stays pending only while every perm so far makes it false; one perm that leaves
    // it alone removes it for good.
    for (int w = 0, nw = words(); w < nw; w++) pending.w[w] &= killed.w[w];
  }
  if (size == 0) clear_bits(inter);
  if (write) {
    g_result_union = uni;
    g_result_inter = inter;
    clear_bits(g_elim_link_bits);
    clear_bits(g_set_bits[VSET_ELIMS]);
  }
  for (int w = 0; w < NODE_WORDS; w++) link_elims.w[w] = pending.w[w] & link_cands.w[w];
  for (int n = first_bit(link_elims); n >= 0 && n < limit; n = next_bit_from(link_elims, n + 1)) {
    note_elimination(n, MARK_LINK_ELIM, write);
    if (write) bit_set(g_elim_link_bits, n);
  }
  NodeBitset base_elims;
  for (int w = 0; w < NODE_WORDS; w++) base_elims.w[w] = g_perm_mask.w[w] & ~uni.w[w];
  if (write) g_elim_base_bits = base_elims;
  for (int n = 0; n < limit; n++) {
    if (bit_test(base_elims, n)) note_elimination(n, MARK_ELIM, write);
    if (bit_test(inter, n) && bit_test(g_perm_mask, n)) {
      if (write) {
        int c = g_node_to_can[n];
        g_result_mark[c] |= MARK_ASSIGNED;
        if (g_nassigns < ASSIGN_LIST_SIZE) g_assign_list[g_nassigns] = (i16)c;
      }
      if (g_nassigns < ASSIGN_LIST_SIZE) g_nassigns++;
    }
  }
  if (!write) return 0;
  // Closed candidates have no part in the perms, so they are tested one by one: one that lies in a
  // link but in no truth is marked when every perm has a true candidate in its links. They enter
  // neither the elimination list nor the counts.
  if (mode != 0) {
    for (int c = 0; c < NCANDS; c++) {
      if (g_can_state[c] & CAN_OPEN) continue;
      u8 mk = g_result_mark[c];
      if (!(mk & MARK_IN_LINK) || (mk & MARK_IN_TRUTH)) continue;
      NodeBitset peers;
      link_cover_of_candidate(peers, c);
      if (!empty_bits(peers) && every_perm_meets(peers)) g_result_mark[c] |= MARK_ZONE | MARK_LINK_ELIM;
    }
  }
  g_set_rec[VSET_ELIMS].nopen = (i16)g_nelims;
  g_result_valid = 1;
  int r = g_nelims ? EV_HAS_ELIMS : 0;
  if (path >= 0 && path < MAX_PATH) {
    LogicPath& p = g_paths[path];
    p.nelims = (i16)g_nelims;
    p.nassigns = (i16)g_nassigns;
    // The flag is only set here; a path without eliminations keeps whatever the flag was.
    if (g_nelims) p.flags |= PATH_HAS_ELIMS;
  }
  return r;
}

// ---- statistics ----

int count_set_in_perms(const i16* sets, int n) {
  // Refreshes the base count and three flags of each listed set and returns how many used links
  // hold a true candidate in every perm. It needs g_perm_mask and the generation of the evaluation
  // just made; a set listed twice counts twice.
  if (!sets || n <= 0) return 0;
  if (n > NSETS) n = NSETS;
  int always = 0;
  for (int i = 0; i < n; i++) {
    int s = sets[i] & 0x1ff;
    // The id is in the low nine bits, which reach 511, so the range test below is still needed.
    if (s >= NSETS) continue;
    const NodeBitset& b = g_set_bits[s];
    int k = common_count(b, g_perm_mask);
    g_set_base_count[s] = (u8)(k > 255 ? 255 : k);
    g_set_flags[s] &= (u16) ~(SETF_ONE_BASE | SETF_ALL_BASE | SETF_ALWAYS_TRUE);
    if (k == 1) g_set_flags[s] |= SETF_ONE_BASE;
    if (k == open_count(s)) g_set_flags[s] |= SETF_ALL_BASE;
    if ((g_set_flags[s] & SETF_LINK_USED) && every_perm_meets(b)) {
      g_set_flags[s] |= SETF_ALWAYS_TRUE;
      always++;
    }
  }
  return always;
}

// Takes the least number of true and of false members over all perms. For a set of 3 whose perms
// hold 1, 2 and 3 of them, bit 2 is cleared by the last, giving word 1, least true 1 and least
// false 0. A result of 0 can also mean that the statistics do not apply.
int set_perm_cover_stats(int set) {
  g_vset_word = g_vset_min_true = g_vset_min_false = 0;
  if (set < 0 || set >= NSETS || !vsets_apply() || empty_bits(g_set_bits[VSET_MARKED])) return 0;
  const NodeBitset& b = g_set_bits[set];
  int members = popcount_bits(b);
  if (members == 0 || current_generation_size() == 0 || !inside(b, g_perm_mask)) return 0;
  int word = 0x5, min_true = NCANDS, min_false = NCANDS;
  FOR_EACH_PERM(i) {
    int held = common_count(g_perms[i], b);
    if (held == 0) word &= ~0x1;
    if (held == members) word &= ~0x4;
    if (held < min_true) min_true = held;
    if (members - held < min_false) min_false = members - held;
  }
  g_vset_word = word;
  g_vset_min_true = (word & 0x1) ? min_true : 0;
  g_vset_min_false = (word & 0x4) ? min_false : 0;
  return g_vset_word;
}

// ---- evaluating a path ----

static void name_illegal(int path) {
  snprintf(g_class_name, CLASS_NAME_LEN, "%s", "Illegal Logic");
  snprintf(g_path_names[path], CLASS_NAME_LEN, "%s", "Illegal Logic");
}

// The set-aside AUR solutions are counted in once, from the end of the generation, and taken
// off again; when they do not fit before the ring would reach the generation, that is a limit.
static int count_with_aur_perms(int path) {
  if (g_nsols + g_aur_perm_count > EVAL_PERM_LIMIT) return 1;
  int end = g_perm_next;
  for (int k = 0; k < g_aur_perm_count; k++) {
    g_perms[g_perm_next] = g_aur_perms[k];
    g_perm_next = ring_advance(g_perm_next);
  }
  build_link_bitsets(path, BUILD_COUNTS_ONLY);
  g_aur_nelims = g_nelims;
  g_aur_nassigns = g_nassigns;
  // Moving the end back takes the added solutions out of the generation; the real result is built
  // afterwards from the accepted perms alone.
  g_perm_next = end;
  return 0;
}

// The body of dlx_eval_logic from the allocation on; the caller frees the matrix.
static int eval_built_path(DlxMatrix* m, int path, int flags, bool mark_mode, const i16* truths, int ntruths,
                           const i16* links, int nlinks, bool sieve) {
  // Truths are declared first because g_perm_mask grows with each of them and the link rows and
  // slack columns rely on the finished mask.
  LogicPath& p = g_paths[path];
  int truth_rows = 0;
  bool failed = false;
  for (int i = 0; i < ntruths && !failed; i++) {
    int s = truths[i];
    if (s < 0 || s >= NSETS || g_row_stamp[s] == g_build_stamp) continue;
    if (sieve) {
      const NodeBitset& b = g_set_bits[s];
      bool joined = meets(b, g_sieve_links);
      for (int j = 0; j < ntruths && !joined; j++) {
        int t = truths[j];
        if (j != i && t >= 0 && t < NSETS && t != s) joined = meets(b, g_set_bits[t]);
      }
      // A truth that shares no candidate with a used link or another truth only multiplies the
      // perms: with 3 open candidates it would triple them. It is left out, and its candidates
      // stay out of the base.
      if (!joined) continue;
    }
    if (dlx_add_set_row(m, s, ROW_OF_TRUTH)) {
      failed = true;
      break;
    }
    or_bits(g_perm_mask, g_set_bits[s]);
    if (mark_mode) mark_members(s, MARK_IN_TRUTH);
    g_set_role[s] |= SR_TRUTH;
    truth_rows++;
  }
  if (!failed && sieve && truth_rows < 2) {
    p.flags |= PATH_LIMITED;
    return NONE_FOUND;
  }
  for (int i = 0; i < nlinks && !failed; i++) {
    int s = links[i];
    // Links not flagged as used are ignored, and a set that is already a truth row is not declared
    // again as a link.
    if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_LINK_USED) || g_row_stamp[s] == g_build_stamp) continue;
    or_bits(g_eval_bits, g_set_bits[s]);
    if (dlx_add_set_row(m, s, ROW_OF_LINK)) {
      failed = true;
      break;
    }
    g_set_role[s] |= SR_LINK | SR_LINK_ROW;
    p.nused_links++;
    if (mark_mode) mark_members(s, MARK_IN_LINK);
  }
  for (int i = 0; i < nlinks && !failed; i++) {
    int s = links[i];
    if (s < 0 || s >= NSETS || !(g_set_role[s] & SR_LINK_ROW) || (g_set_role[s] & SR_TRUTH)) continue;
    if (link_needs_slack(s) && declare_slack(m, s, true)) failed = true;
  }
  if (d_cans >= d_cols) log_message("d_cans>=d_cols", 3);
  if (d_sets >= d_rows) log_message("d_sets>=d_rows", 3);
  // A failed build is reported like an exceeded limit, since the rows are incomplete and their
  // solutions would mean nothing.
  int code = failed ? EV_TOO_MANY : dlx_enum_perms(m, flags);
  if (code == EV_TOO_MANY) {
    log_message("DLX A limit\n", 4);
    p.flags |= PATH_LIMITED;
    return NONE_FOUND;
  }
  if (g_stop) return 1;
  p.ncands = (i16)popcount_bits(g_perm_mask);
  if (code < 0) {
    log_message("Bad Assumption\n", 4);
    p.flags |= PATH_BAD_ASSUMPTION;
    return NONE_FOUND;
  }
  if (code != 0 || g_nsols == 0) {
    log_message("Illegal logic\n", 4);
    name_illegal(path);
    p.flags |= PATH_ILLEGAL;
    return NONE_FOUND;
  }
  g_eval_flags = 0;
  bool aur_counts = g_naurs > 0 && (g_logic_mode & LM_AURS) && g_aur_perm_count > 0;
  // Must come before the main build_link_bitsets call, which puts the final counts back into
  // g_nelims and g_nassigns.
  if (aur_counts && count_with_aur_perms(path)) {
    log_message("DLX A limit\n", 4);
    p.flags |= PATH_LIMITED;
    return NONE_FOUND;
  }
  build_link_bitsets(path, mark_mode ? 1 : 0);
  if (aur_counts) {
    // A different count shows that the AURs change the result: bit 0 for eliminations, bit 1 for
    // assignments. Only the counts are compared, not the candidates.
    if (g_nelims != g_aur_nelims) g_eval_flags |= 0x1;
    if (g_nassigns != g_aur_nassigns) g_eval_flags |= 0x2;
  }
  if (flags) {
    p.nset_stat = (i16)count_set_in_perms(links, nlinks);
    if ((flags & EVF_STATS) && !(flags & EVF_NO_VSET_STATS)) set_perm_cover_stats(VSET_MARKED);
  }
  return 0;
}

// Returns EV_HAS_ELIMS or 0 as the result, 1 when stopped, and NONE_FOUND when the logic is
// illegal, too large or contradicts the assumptions; the path flags tell these apart.
int dlx_eval_logic(int path, int flags) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  LogicPath& p = g_paths[path];
  g_eval_path = path;
  const i16* truths = path_truth_list(path);
  const i16* links = path_link_list(path);
  int ntruths = p.ntruths < 0 ? 0 : (p.ntruths > NSETS ? NSETS : p.ntruths);
  int nlinks = p.nlinks < 0 ? 0 : (p.nlinks > NSETS ? NSETS : p.nlinks);
  bool mark_mode = (g_display_flags & 0x8) && (flags & EVF_STATS);
  memset(g_set_role, 0, sizeof g_set_role);
  reset_build();
  g_eval_flags = 0;
  if (ntruths == 0) {
    p.flags |= PATH_EVALUATED;
    g_nperms_found = 0;
    g_result_valid = 1;   // an empty logic: nothing eliminated, nothing assigned
    return 0;
  }
  if (g_inode > MAX_NODES) {
    p.flags |= PATH_EVALUATED | PATH_LIMITED;
    return NONE_FOUND;
  }
  // With 9 truths and 3 links the difference is 6 and the sieve runs; with 4 links it is 5 and it
  // does not. It stays off while AURs apply, because an AUR can tie together truths that share no
  // candidate.
  bool sieve = ntruths > 7 && ntruths - p.nlinks > 5 && !(g_naurs > 0 && (g_logic_mode & LM_AURS));
  if (sieve) {
    clear_bits(g_sieve_links);
    for (int i = 0; i < nlinks; i++) {
      int s = links[i];
      if (s >= 0 && s < NSETS && (g_set_flags[s] & SETF_LINK_USED)) or_bits(g_sieve_links, g_set_bits[s]);
    }
  }
  g_build_stamp++;
  p.nused_links = 0;
  int sum = 0;
  // A candidate in two truths is counted twice although it gets one column, so the sum is an upper
  // bound.
  for (int i = 0; i < ntruths; i++)
    if (truths[i] >= 0 && truths[i] < NSETS) sum += open_count(truths[i]);
  d_cols = sum + nlinks + 2;
  d_rows = ntruths + nlinks + 2;
  DlxMatrix* m = dlx_alloc(d_rows, d_cols);
  int r;
  if (!m) {
    log_message("DLX A limit\n", 4);
    p.flags |= PATH_LIMITED;
    r = NONE_FOUND;
  } else {
    r = eval_built_path(m, path, flags, mark_mode, truths, ntruths, links, nlinks, sieve);
    dlx_free(m);
  }
  p.flags |= PATH_EVALUATED;
  return r;
}

// ---- evaluating a set list ----

// The body of dlx_eval_assumption from the allocation on; the caller frees the matrix.
static int eval_built_list(DlxMatrix* m, int path, const i16* sets, int n, int flags) {
  LogicPath& p = g_paths[path];
  for (int i = 0; i < n; i++) {
    int s = sets[i];
    if (s < 0 || s >= NSETS || g_row_stamp[s] == g_build_stamp) continue;
    u8 role = g_set_role[s];
    if (role & SR_LEFT_OUT) continue;
    // A set with both roles is declared as a truth only.
    if (role & SR_TRUTH) {
      if (dlx_add_set_row(m, s, ROW_OF_TRUTH)) {
        log_message("DLX limit2\n", 4);
        p.flags |= PATH_LIMITED;
        return NONE_FOUND;
      }
    } else if (role & SR_LINK) {
      if (dlx_add_set_row(m, s, ROW_OF_LINK)) {
        log_message("DLX limit2\n", 4);
        p.flags |= PATH_LIMITED;
        return NONE_FOUND;
      }
      // The slack column can follow its row at once, even with truths still to come, because
      // dlx_eval_assumption has already completed g_perm_mask.
      if (link_needs_slack(s) && declare_slack(m, s, true)) {
        log_message("DLX limitr\n", 4);
        p.flags |= PATH_LIMITED;
        return NONE_FOUND;
      }
    }
  }
  int code = dlx_enum_perms(m, flags);
  if (code == EV_BAD_ASSUMPTION) {
    log_message("Bad assumption\n", 4);
    return NONE_FOUND;
  }
  if (code == EV_TOO_MANY) {
    p.flags |= PATH_LIMITED;
    // With EVF_VERY_BIG the caller gets its own code and the number of solutions reached;
    // otherwise too many perms look like any other failure.
    if (flags & EVF_VERY_BIG) {
      g_toobig_perms = g_nsols;
      return EV_TOO_MANY;
    }
    log_message("DLX too big\n", 4);
    return NONE_FOUND;
  }
  // A violated check or a stop leaves the generation incomplete, so no result is read from it.
  if (code & EV_VIOLATED) return code;
  if (g_stop) return code;
  if (code == EV_NO_PERM) {
    p.flags |= PATH_ILLEGAL;
    return NONE_FOUND;
  }
  int r = build_link_bitsets(path, 0);
  // Eliminated candidates become required false and assigned ones required true, so that a later
  // EVA_CHECK run can tell whether another set list still forces the same conclusions.
  if (flags & EVA_RECORD) {
    for (int w = 0; w < NODE_WORDS; w++) {
      g_req_false.w[w] = g_elim_base_bits.w[w] | g_elim_link_bits.w[w];
      g_req_true.w[w] = g_result_inter.w[w] & g_perm_mask.w[w];
    }
    g_req_count = popcount_bits(g_req_false) + popcount_bits(g_req_true);
  }
  return r;
}

int dlx_eval_assumption(int path, const i16* sets, int nsets, int flags) {
  if (!sets || nsets <= 0) return EV_EMPTY_LIST;
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  if (nsets > NSETS) nsets = NSETS;
  g_eval_path = path;
  LogicPath& p = g_paths[path];
  reset_build();
  g_build_stamp++;
  g_toobig_perms = 0;
  // Must follow reset_build, which clears the switch.
  g_check_required = (flags & EVA_CHECK) ? 1 : 0;
  if (g_inode > MAX_NODES) {
    p.flags |= PATH_LIMITED;
    return NONE_FOUND;
  }
  int sum = 0, nlinks = 0;
  for (int i = 0; i < nsets; i++) {
    int s = sets[i];
    if (s < 0 || s >= NSETS) continue;
    u8& role = g_set_role[s];
    if (role & SR_LEFT_OUT) continue;
    if (role & SR_TRUTH) {
      sum += open_count(s);
      or_bits(g_perm_mask, g_set_bits[s]);
    } else if (role & SR_LINK) {
      role |= SR_LINK_ROW;
      nlinks++;
      or_bits(g_eval_bits, g_set_bits[s]);
    }
  }
  // Every base candidate has to lie in some link; a single one outside ends the run before a
  // matrix is allocated.
  if (flags & EVA_COVERED) {
    for (int w = 0; w < NODE_WORDS; w++)
      if (g_perm_mask.w[w] & ~g_eval_bits.w[w]) return EV_UNCOVERED;
  }
  // While checking, required candidates outside the base may get columns of their own, so room for
  // them is added.
  d_cols = sum + nlinks + 2 + (g_check_required ? g_req_count : 0);
  d_rows = nsets + 2;
  DlxMatrix* m = dlx_alloc(d_rows, d_cols);
  if (!m) {
    log_message("DLX limit2\n", 4);
    p.flags |= PATH_LIMITED;
    return NONE_FOUND;
  }
  int r = eval_built_list(m, path, sets, nsets, flags);
  dlx_free(m);
  return r;
}
