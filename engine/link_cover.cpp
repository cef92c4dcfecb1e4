/*
 * Poses two covering problems to the DLX solver, with candidate nodes as rows and sets as columns,
 * and reads a solution as a stack of column numbers. dlx_min_link_cover asks how few links cover
 * the candidates of the truths; dlx_enum_als_covers lists covers of a node set that use at least
 * one ALS. Both fill g_col_to_set while building the matrix, set g_dlx_depth_limit before solving
 * and write g_dlx_count, so a later call replaces what an earlier one left there. Setting g_stop
 * ends either search early.
 */
#include "engine/link_cover.h"

#include <cstring>

#include "engine/als.h"
#include "engine/candidate_nodes.h"
#include "engine/dlx.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"

// Counts every solution seen in dlx_min_link_cover, but just the kept covers in
// dlx_enum_als_covers.
int g_dlx_count;
int g_min_cover = 999;
// Points into g_cover_ids, so the rows hold until the next enumeration writes over them.
const i16* g_cover_rows[MAX_ALS_COVERS];
// Holds the number of ids in the cover of the same index.
u8 g_cover_flags[MAX_ALS_COVERS];
i16 g_cover_ids[MAX_ASOLLEN];
i16 g_col_to_set[COVER_COL_TABLE];

constexpr u8 ROLE_TRUTH = 0x01;
constexpr u8 ROLE_LINK = 0x02;
// Marks a link that already has a matrix column; set_col may be read only for sets with this bit.
constexpr u8 ROLE_COLUMN = 0x10;

static inline int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }

// Every search node is refused once the stop word is set, so the enumeration unwinds at once.
static int refuse_when_stopped(void*, int, const int*) {
  return g_stop.load(std::memory_order_relaxed) ? 0 : 1;
}

static bool inside(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & ~b.w[w]) return false;
  return true;
}

// ---- minimum link cover ----

int dlx_min_link_cover(const i16* truths, int ntruths, const i16* links, int nlinks, int slack) {
  g_dlx_count = 0;
  g_min_cover = 999;
  memset(g_set_role, 0, sizeof g_set_role);
  if (ntruths < 0 || !truths) ntruths = 0;
  if (nlinks < 0 || !links) nlinks = 0;
  int bound = ntruths + slack;
  if (ntruths == 0 || bound < 1) return 0;

  int limit = node_limit();
  int rows = 1, cols = 1;
  for (int i = 0; i < ntruths; i++) {
    int s = truths[i];
    if (s < 0 || s >= NSETS) continue;
    g_set_role[s] |= ROLE_TRUTH;
    rows += popcount_bits(g_set_bits[s]);
  }
  for (int i = 0; i < nlinks; i++) {
    int s = links[i];
    // Truths were marked in the loop before, so a set in both lists stays a truth, and a link
    // listed twice is counted once.
    if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_LINK_USED) || (g_set_role[s] & (ROLE_TRUTH | ROLE_LINK))) continue;
    g_set_role[s] |= ROLE_LINK;
    cols++;
  }
  DlxMatrix* m = dlx_alloc(rows, cols);
  if (!m) return 0;
  dlx_set_accept(m, refuse_when_stopped, nullptr);

  static i16 set_col[NSETS];
  int ncols = 0, nrows = 0;
  bool failed = false;
  for (int i = 0; i < ntruths && !failed; i++) {
    int s = truths[i];
    if (s < 0 || s >= NSETS) continue;
    const NodeBitset& members = g_set_bits[s];
    // A candidate shared by two truths gets a row for each, which agrees with the row count summed
    // from the truths' sizes above.
    for (int n = next_bit_from(members, 0); n >= 0 && n < limit && !failed; n = next_bit_from(members, n + 1)) {
      if (nrows >= rows || dlx_decl_row(m, nrows, 1) != DLX_OK) {
        failed = true;
        break;
      }
      const CandidateNode& nd = g_can_node[g_node_to_can[n]];
      for (int k = 0; k < 4; k++) {
        int u = nd.set[k];
        if (u >= NSETS || (g_set_role[u] & ROLE_TRUTH) || !(g_set_role[u] & ROLE_LINK)) continue;
        // Columns are made on first use, so a link that touches no candidate of the truths never
        // enters the matrix.
        if (!(g_set_role[u] & ROLE_COLUMN)) {
          if (ncols >= cols - 1) {
            log_message("dlx cols over(2)\n", 3);
            continue;
          }
          dlx_decl_col(m, ncols, 1);
          g_set_role[u] |= ROLE_COLUMN;
          g_col_to_set[ncols] = (i16)u;
          set_col[u] = (i16)ncols++;
        }
        dlx_decl_entry(m, nrows, set_col[u]);
      }
      nrows++;
    }
  }

  // The bound is the truth count plus slack: 4 truths with slack 1 allow covers of up to 5 links.
  g_dlx_depth_limit = bound;
  int len = 0;
  while (!failed && dlx_solve_next(m, &len)) {
    if (g_stop) break;
    g_dlx_count++;
    if (len < g_min_cover) g_min_cover = len;
  }
  bool stopped = g_stop != 0;
  dlx_free(m);
  g_dlx_depth_limit = 0;
  // A stopped search yields 0 even if covers were found, because a smaller one might still have
  // followed; g_dlx_count and g_min_cover keep what was seen.
  if (failed || stopped || g_dlx_count == 0) return 0;
  return g_min_cover;
}

int logic_min_link_cover(const LogicPath& path, int slack) {
  // The slot number comes from the address, so path has to be an element of g_paths itself and not
  // a copy.
  int slot = (int)(&path - g_paths);
  if (slot < 0 || slot >= MAX_PATH) return 0;
  return dlx_min_link_cover(path_truth_list(slot), path.ntruths, path_link_list(slot), path.nlinks, slack);
}

// ---- ALS covers ----

int dlx_enum_als_covers(const NodeBitset& bits, const i16* sets, int nsets, const i16* als, int nals) {
  g_dlx_count = 0;
  if (nsets < 0 || !sets) nsets = 0;
  if (nals < 0 || !als) nals = 0;
  if (nsets > ALS_COVER_LIST_MAX || nals > ALS_COVER_LIST_MAX) {
    log_message("dlx_enum_als_covers: ALS_COVER_LIST_MAX\n", 3);
    if (nsets > ALS_COVER_LIST_MAX) nsets = ALS_COVER_LIST_MAX;
    if (nals > ALS_COVER_LIST_MAX) nals = ALS_COVER_LIST_MAX;
  }
  int limit = node_limit();
  static i16 node_row[MAX_NODES];
  int rows = 0;
  // Nodes are numbered densely in ascending order: nodes 4, 9 and 12 become rows 0, 1 and 2.
  for (int n = next_bit_from(bits, 0); n >= 0 && n < limit; n = next_bit_from(bits, n + 1)) node_row[n] = (i16)rows++;
  if (rows == 0) return 0;
  DlxMatrix* m = dlx_alloc(rows + 1, nsets + nals + 1);
  if (!m) return 0;
  dlx_set_accept(m, refuse_when_stopped, nullptr);
  for (int r = 0; r < rows; r++) dlx_decl_row(m, r, 1);

  int ncols = 0;
  auto add_column = [&](const NodeBitset& members, int id) {
    // A set reaching outside bits cannot be part of the cover. The test also ensures that node_row
    // holds a row of this call for each member used below, since the static table keeps old
    // entries.
    if (!inside(members, bits)) return;
    bool any = false;
    for (int n = next_bit_from(members, 0); n >= 0 && n < limit; n = next_bit_from(members, n + 1)) {
      if (!any) dlx_decl_col(m, ncols, 1);
      any = true;
      dlx_decl_entry(m, node_row[n], ncols);
    }
    // ncols advances only for a set with a member below the limit, so an empty set leaves no gap
    // in the column numbers.
    if (any) g_col_to_set[ncols++] = (i16)id;
  };
  for (int i = 0; i < nsets; i++)
    if (sets[i] >= 0 && sets[i] < NSETS) add_column(g_set_bits[sets[i]], sets[i]);
  for (int i = 0; i < nals; i++)
    if (als[i] >= 0 && als[i] < g_nals && als[i] < MAX_ALS) add_column(g_als_bits[als[i]], als[i] | COVER_ALS_FLAG);

  g_dlx_depth_limit = 0;
  int kept = 0, used = 0, len = 0;
  while (const int* stack = dlx_solve_next(m, &len)) {
    if (g_stop) break;
    // Tested before copying, so the ids never run past g_cover_ids; the covers kept so far are
    // still returned, as they are after a stop.
    if (used + len > MAX_ASOLLEN) {
      log_message("MAX_ASOLLEN\n", 3);
      break;
    }
    bool has_als = false;
    for (int i = 0; i < len; i++) {
      i16 id = g_col_to_set[stack[i]];
      g_cover_ids[used + i] = id;
      if (id & COVER_ALS_FLAG) has_als = true;
    }
    // A cover made of plain sets alone is dropped by leaving used unchanged.
    if (!has_als) continue;   // ids taken back: the next cover writes over them
    g_cover_rows[kept] = &g_cover_ids[used];
    g_cover_flags[kept] = (u8)len;
    used += len;
    kept++;
    if (kept >= MAX_ALS_COVERS) {
      log_message("limiting dlx\n", 0);
      break;
    }
  }
  dlx_free(m);
  g_dlx_count = kept;
  return kept;
}
