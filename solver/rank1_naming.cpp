/*
 * Names a rank-1 logic by a fixed sequence of shape tests, the first match winning. Wings and
 * chains come first, when every elimination sees at least two links; then all-cell logics, ALS
 * covers, and kraken, signature and branch patterns, with a generic rank 1 name as the last
 * resort. The tests read the counts in g_class_stats and write the shared name buffer, method id
 * and class flags. A test returning 0 passes the logic on to the next one, so the order of the
 * tests decides which name an ambiguous shape gets.
 */
#include "solver/rank1_naming.h"
#include "solver/class_name_helpers.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/link_cover.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/window_ops.h"
#include "solver/als_naming.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/path_model.h"
#include "solver/rank0_naming.h"
#include "solver/single_set_naming.h"
#include "solver/step_solver.h"

constexpr int PLANE_OF_R = 0, PLANE_OF_C = 1, PLANE_OF_N = 2, PLANE_OF_B = 3;
constexpr u8 ROLE_LINK = 0x02;
constexpr int FINS_MAX_TRUTHS = 6;       // get_fins for a finned loop
constexpr int WING_TRUTHS = 3;
constexpr int WXYZ_TRUTHS = 4;

// Low 24 bits of the signature: hist_U[1], ntruths - hist_U[2], hist_U[3..5], rank,
// min_elim_links, max_elim_links.
constexpr u32 SIGNATURE_MASK = 0xFFFFFF;
// Each field takes three bits, the first one lowest: 4<<3 and 4<<6 give 0x120, and rank 1<<15,
// 2<<18 and 2<<21 give 0x488000. A change to the packing of the signature must be repeated in
// these constants.
constexpr u32 SIG_BRANCHED_LOOP = 0x488120;   // 0, 4, 4, 0, 0, rank 1, 2, 2
constexpr u32 SIG_BRANCHED_LOOP2 = 0x488298;  // 0, 3, 2, 1, 0, rank 1, 2, 2
constexpr u32 SIG_KRAKEN_LOOP = 0x488048;     // 0, 1, 1, 0, 0, rank 1, 2, 2
constexpr u32 SIG_KRAKEN_LOOP2 = 0x488009;    // 1, 1, 0, 0, 0, rank 1, 2, 2

static bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}

// ", Dual End": both ends of the chain eliminate (two links more than a single-ended chain).
static bool dual_end(const ClassStats& st) {
  // At rank 1 this asks for three links more than truths, for example 3 truths with 6 links.
  return st.ntruths + st.rank + 2 == st.nlinks && g_nelims >= 2 && st.nset_stat == 0;
}
static void append_dual_end(const ClassStats& st) {
  if (dual_end(st)) append_class_name(", Dual End");
}
static bool grouped(const ClassStats& st) { return st.ntruths != st.hist_B[0]; }
// Call this after the name is written, because the name setters start the buffer afresh. Both
// suffixes can apply, giving for instance "W-Wing, Dual End, grouped".
static void append_wing_suffix(ClassStats& st) {
  append_dual_end(st);
  if (grouped(st)) {
    append_class_name(", grouped");
    st.class_flags |= CLASS_GROUPED;
  }
}

static bool all_cells(const ClassStats& st) { return st.truths_in[PLANE_OF_N] == st.ntruths; }

// OT, the plane of the first truth none of whose candidates sees the first elimination (-1 when
// every truth has one), and the number of truth candidates that see it. While a solver search
// runs both are read from the path engine's copy of the grid.
static void first_disjoint_truth(const ClassStats& st, int& ot, int& seen) {
  // These defaults also stand when there is no valid first elimination, so a caller that gets past
  // -1 knows that g_elim_list[0] is a usable candidate.
  ot = -1;
  seen = 0;
  if (g_nelims <= 0) return;
  int e0 = g_elim_list[0];
  if (e0 < 0 || e0 >= NCANDS) return;
  if (g_search_busy) {
    ot = paths_first_disjoint_set(st.truth_list, st.ntruths);
    NodeBitset truths{};
    for (int node = next_bit_from(st.truth_cands, 0); node >= 0 && node < class_node_limit();
         node = next_bit_from(st.truth_cands, node + 1)) {
      // The path engine numbers its nodes differently, so each truth node goes through its
      // candidate to the engine's own node before it is compared with the engine's peer sets.
      // Candidates without such a node are not counted.
      int k = g_paths_can_node[g_node_to_can[node]];
      if (k >= 0 && k < g_paths_nnodes && k < MAX_NODES) paths_bit_set(truths, k);
    }
    for (int w = 0; w < NODE_WORDS; w++) truths.w[w] &= g_paths_peers[e0].w[w];
    seen = bitset_count(truths);
    return;
  }
  const NodeBitset& peers = g_peer_bits[e0];
  for (int i = 0; i < st.ntruths; i++) {
    int t = st.truth_list[i];
    // Set numbers from NCONSTRAINTS up belong to none of the four planes and have no plane number
    // to report, so they are passed over.
    if (t < 0 || t >= NCONSTRAINTS) continue;
    if (!meets(g_set_bits[t], peers)) {
      ot = t / 81;
      break;
    }
  }
  NodeBitset both;
  for (int w = 0; w < NODE_WORDS; w++) both.w[w] = st.truth_cands.w[w] & peers.w[w];
  seen = popcount_bits(both);
}

static void s_wing_type(const char* type, int id) {
  snprintf(g_class_name, CLASS_NAME_LEN, "S-Wing type %s", type);
  g_class_method_id = id;
}

static void m_wing_type(const char* type, int id) {
  snprintf(g_class_name, CLASS_NAME_LEN, "M-Wing type %s", type);
  g_class_method_id = id;
}

// S-Wings: three truths, one of them a cell, where a truth sees none of the first elimination
// through a cell (OT = N).
static void name_s_wing(ClassStats& st, int L, int seen) {
  const u8* T = st.truths_in;
  int R = T[PLANE_OF_R], C = T[PLANE_OF_C], B = T[PLANE_OF_B];
  int boxes = st.nboxes;
  // At least 1 here: without an elimination OT is -1 and name_wing returns before calling this.
  int nelim = g_nelims;
  // Two truths remain beside the cell: line2 is two rows or two columns, rc11 is one of each.
  // Neither holds when both are box truths or when a box goes with one line.
  bool line2 = R == 2 || C == 2;
  bool rc11 = R == 1 && C == 1;
  if (L != 0 && boxes == 2 && (R + C == 1 || rc11)) s_wing_type("6", 89);
  else if (L != 0 && boxes == 2 && line2 && nelim >= 2) s_wing_type("4B", 85);
  else if (L != 0 && boxes == 2 && line2 && nelim == 1) {
    // With one elimination the shape alone does not settle the type, so the number of truth
    // candidates seeing it does: 2 gives 4B, 3 gives 4C.
    if (seen > 2) s_wing_type("4C", 86);
    else s_wing_type("4B", 85);
  } else if (L != 0 && boxes == 3 && B == 2) {
    if (seen <= 2) s_wing_type("3", 81);
    else s_wing_type("3A", 82);
  } else if (L != 0 && boxes == 3 && ((B == 1 && R + C == 1) || rc11)) s_wing_type("6A", 90);
  else if (L == 0 && boxes == 3 && !line2 && B == 1) s_wing_type("5A", 88);
  else if (L == 0 && boxes == 3 && !line2 && rc11) s_wing_type("4", 83);
  else if (L == 0 && boxes == 3 && line2) {
    if (grouped(st)) s_wing_type("2A", 79);
    else s_wing_type("2", 78);
  } else if (L == 0 && boxes == 4 && B == 1 && nelim >= 2) s_wing_type("6B", 91);
  else if (L == 0 && boxes == 4 && B == 1 && nelim == 1) {
    if (seen <= 2 || (seen == 3 && st.max_overlap)) s_wing_type("6B", 91);
    else s_wing_type("5", 87);
  } else if (L == 0 && boxes == 4 && B == 0 && rc11) {
    if (grouped(st)) s_wing_type("1A", 76);
    else s_wing_type("1", 75);
  } else if (L == 0 && boxes == 4 && B == 0 && line2) s_wing_type("4A", 84);
  else if (L == 0 && boxes == 5 && B == 0 && rc11) s_wing_type("1B", 77);
  else if (L == 0 && boxes == 5 && B == 0 && line2) s_wing_type("2B", 80);
  else {
    set_class_name("S-Wing, Type Unknown", 92);
    st.class_flags |= CLASS_WING_UNKNOWN;
  }
}

static int first_in_plane(const i16* list, int count, int plane) {
  for (int i = 0; i < count; i++)
    if (list[i] >= 0 && list[i] < NCONSTRAINTS && list[i] / 81 == plane) return list[i];
  return -1;
}

// The first cell truth and the first cell link lie in one band or one stack.
static bool cell_truth_meets_cell_link(const ClassStats& st) {
  int a = first_in_plane(st.truth_list, st.ntruths, PLANE_OF_N);
  int b = first_in_plane(st.span_links, st.nspan, PLANE_OF_N);
  if (a < 0 || b < 0) return false;
  // Less PLANE_N, a set number is a cell index. Cells 5 (row 0, column 5) and 40 (row 4, column 4)
  // lie in different bands but both in stack 1, so they meet.
  a -= PLANE_N;
  b -= PLANE_N;
  return a / 9 / 3 == b / 9 / 3 || a % 9 / 3 == b % 9 / 3;
}

// M-Wings: as the S-Wings, where the truth that sees nothing of the first elimination is a row,
// column or box truth.
static void name_m_wing(ClassStats& st, int L, int ot) {
  const u8* T = st.truths_in;
  int R = T[PLANE_OF_R], C = T[PLANE_OF_C], B = T[PLANE_OF_B];
  int boxes = st.nboxes;
  bool line2 = R == 2 || C == 2;
  // row_bands and col_stacks are filled by get_shoots, which name_wing has called by this point.
  bool span = st.row_bands == 3 || st.col_stacks == 3;
  int e0 = g_elim_list[0];
  // The shift binds tighter than &, so this extracts the single bit of the elimination's box from
  // box_mask.
  bool e0_box_held = st.box_mask >> cell_box(can_row(e0), can_col(e0)) & 1;
  bool cell_bands = cell_truth_meets_cell_link(st);
  if (L != 0 && boxes == 2) {
    if ((R && (L & SHOOT_ONE_BAND)) || (C && (L & SHOOT_ONE_STACK))) m_wing_type("6A", 69);
    else m_wing_type("6B", 70);
  } else if (L != 0 && boxes == 3 && line2) m_wing_type("7A", 71);
  else if (L != 0 && boxes == 3 && R <= 1 && C <= 1 && B <= 1) m_wing_type("7B", 72);
  else if (L == 0 && !span && boxes == 4) {
    if (grouped(st)) m_wing_type("3A", 63);
    else m_wing_type("4A", 65);
  } else if (L == 0 && !span && e0_box_held && boxes == 3 && line2) {
    if (grouped(st)) m_wing_type("3B", 64);
    else m_wing_type("4B", 66);
  } else if (L == 0 && !span && e0_box_held && boxes == 3) m_wing_type("2B", 61);
  else if (L == 0 && !span && cell_bands && R == 1 && C == 1) m_wing_type("5A", 67);
  else if (L == 0 && !span && cell_bands && (ot == PLANE_OF_B || line2)) m_wing_type("5B", 68);
  else if (L == 0 && !span && ot != PLANE_OF_B) {
    if (g_nelims < 2 && st.nlinks <= 4) m_wing_type("2A", 60);
    else m_wing_type("2C", 62);
  } else if (L == 0 && span) {
    if (!line2) m_wing_type("1B", 59);
    else m_wing_type("1A", 58);
  } else {
    set_class_name("M-Wing, Unknown", 73);
    st.class_flags |= CLASS_WING_UNKNOWN;
  }
}

// Three-truth wings with at most two cell truths. Returns 1 when named.
static int name_wing(ClassStats& st) {
  class_trace("class_m_wing");
  const u8* T = st.truths_in;
  int N = T[PLANE_OF_N];
  // Tested before the band and stack check, so a W-Wing is named even when its truths lie in one
  // band and one stack, where the other wings are refused.
  if (N == 2 && st.links_in[PLANE_OF_N] == 0 && st.ndigits == 2) {
    set_class_name("W-Wing", 56);
    append_wing_suffix(st);
    return 1;
  }
  int L = get_shoots();
  if (L == (SHOOT_ONE_BAND | SHOOT_ONE_STACK)) return 0;
  // Refuses only when all four conditions fail: overlap present, two or more eliminations, and a
  // link count other than 4 and 6. Five links with overlap and two eliminations are therefore left
  // to the chain tests.
  if (!(st.max_overlap == 0 || g_nelims < 2 || st.nlinks == 4 || st.nlinks == 6)) return 0;
  int cell_links = st.links_in[PLANE_OF_N];
  if (L == 0 && st.ndigits == 2) {
    if (T[PLANE_OF_R] == 3 && cell_links == 2) {
      set_class_name("Purple Cow, Rows", 97);
      append_wing_suffix(st);
      return 1;
    }
    if (T[PLANE_OF_C] == 3 && cell_links == 2) {
      set_class_name("Purple Cow, Columns", 98);
      append_wing_suffix(st);
      return 1;
    }
  }
  if (L == 0 && st.ndigits == 3 && T[PLANE_OF_B] == 0) {
    if (N == 2) set_class_name("Hybrid-Wing type 1", 94);
    else if (N == 1) set_class_name("Hybrid-Wing type 2", 95);
    else set_class_name("Hybrid-Wing type 3", 96);
    append_wing_suffix(st);
    return 1;
  }
  if (N == 1 && st.ndigits == 2) {
    int ot, seen;
    first_disjoint_truth(st, ot, seen);
    if (ot == -1) {
      log_message("OT=-1\n", 4);
      return 0;
    }
    if (ot == PLANE_OF_N) {
      name_s_wing(st, L, seen);
    } else {
      // An S-Wing may have any number of cell links, but an M-Wing needs exactly one; otherwise
      // the logic goes on to name_chain.
      if (cell_links != 1) return 0;
      name_m_wing(st, L, ot);
    }
    append_wing_suffix(st);
    return 1;
  }
  return 0;
}

// Chains and loops where every eliminated candidate sees two links. Returns 1 when named.
static int name_chain(ClassStats& st) {
  int n = st.ntruths;
  const u8* U = st.hist_U;
  if (n == U[2] + 1 && U[3] == 1 && n == st.hist_Q[2]) {
    if (get_fins(FINS_MAX_TRUTHS)) {
      set_class_name("Finned Loop", 183);
      st.class_flags |= CLASS_FINS;
      append_dual_end(st);
      return 1;
    }
    if (st.link_loads[1] == 0) log_message("Pl[1]==0\n", 3);
    // Leaving here skips nothing in this function, since the tests below need n == U[2] and this
    // branch has n one higher.
    return 0;
  }
  if (n == U[2] && all_cells(st)) {
    if (n == WING_TRUTHS) {
      const u8* sizes = st.truth_sizes_in[PLANE_OF_N];
      if (sizes[2] == 3) {
        set_class_name("XY-Wing", 41);
      } else if (sizes[2] == 2 && sizes[3] == 1 && st.links_in[PLANE_OF_B] >= 1 &&
                 st.links_in[PLANE_OF_R] + st.links_in[PLANE_OF_C] >= 2) {
        set_class_name("XYZ-Wing", 42);
      } else {
        // Three cells of other sizes do not become a discontinuous loop below; they return to
        // name_rank1, which tries its all-cell tests.
        return 0;
      }
      st.class_flags |= CLASS_XY_WING;
      return 1;
    }
    if (st.hist_L[2] != n - 2) return 0;
    if (dual_end(st)) set_class_name("XY-Chain, Dual End", 189);
    else set_class_name("XY-Chain", 188);
    return 1;
  }
  if (n == U[2]) {
    class_trace("class_r1_kraken");
    // All-cell logics have already returned, so at least one truth here is not a cell.
    if (st.link_loads[1] == 0 && st.min_elim_links == 2 && st.max_overlap) {
      set_class_name("Finned Chain", 194);
    } else {
      st.class_flags |= CLASS_NICE_LOOP;
      // The length is tested before grouping, so a grouped loop of three truths keeps the L3 name
      // and gets no CLASS_GROUPED.
      if (n == WING_TRUTHS) {
        set_class_name("D.N.Loop, L3", 191);
      } else if (n == st.hist_B[0]) {
        set_class_name("D.N.Loop", 190);
      } else {
        set_class_name("D.N.Loop, Grouped", 192);
        st.class_flags |= CLASS_GROUPED;
      }
    }
    append_dual_end(st);
    return 1;
  }
  return 0;
}

// Loops named by their profile signature. Returns 1 when named.
static int name_vector(ClassStats& st) {
  class_trace("class_r1vector");
  bool kraken = kraken_pattern();
  u32 sig = st.signature & SIGNATURE_MASK;
  if (sig == SIG_BRANCHED_LOOP || sig == SIG_BRANCHED_LOOP2) set_class_name("Branched Loop", 199);
  else if (kraken && (sig == SIG_KRAKEN_LOOP || sig == SIG_KRAKEN_LOOP2)) set_class_name("Kraken Loop", 173);
  else return 0;
  append_dual_end(st);
  return 1;
}

// Chains with one branch: one truth reaching three others, or two reaching three. Returns 1 when
// named.
static int name_branch(ClassStats& st) {
  class_trace("class_r1chain_branch");
  int n = st.ntruths;
  const u8* U = st.hist_U;
  if (U[1] != 0) return 0;
  // With five truths, looped is three in U[2] and two in U[3]; branched is four in U[2] and one in
  // U[4]. The two cannot hold together.
  bool looped = n == U[2] + 2 && U[3] == 2;
  bool branched = n == U[2] + 1 && U[3] == 0 && U[4] == 1;
  if (!looped && !branched) return 0;
  bool reduced = st.nset_stat && st.max_overlap;
  if (st.truths_in[PLANE_OF_N] == WING_TRUTHS) set_class_name("XYZ-Wing", 42);
  else if (looped) set_class_name(reduced ? "Looped Chain, reduced" : "Branched Chain", reduced ? 200 : 199);
  else set_class_name(reduced ? "Branched Chain, reduced" : "Branched Chain", reduced ? 200 : 199);
  return 1;
}

int wing_test() {
  ClassStats& st = g_class_stats;
  class_trace("wing_test");
  const u8* L = st.links_in;
  if (L[PLANE_OF_B] < 1 || L[PLANE_OF_R] + L[PLANE_OF_C] < 2) return 0;
  const u8* sizes = st.truth_sizes_in[PLANE_OF_N];
  if (st.ntruths == WING_TRUTHS) {
    if (st.ndigits == 3 && sizes[2] == 2 && sizes[3] == 1 && L[PLANE_OF_B] == 2) {
      set_class_name("XYZ-Wing", 42);
      return 1;
    }
    return 0;
  }
  // oneshoot stands last so that its per-box scan runs only for four-truth logics that pass the
  // cheaper counts; its memo flag keeps repeated calls from scanning again.
  if (st.ntruths == WXYZ_TRUTHS && st.ndigits == 4 && st.bivalue_cells >= 1 && oneshoot() == 2) {
    if (st.rank1_hint) set_class_name("WXYZ-Wing, Reduced", 45);
    else if (sizes[2] == 3 && sizes[4] == 1) set_class_name("WXYZ-Wing", 43);
    else if (sizes[4] >= 1) set_class_name("WXYZ-Wing+", 43);
    else set_class_name("Extended WXYZ-Wing", 44);
    return 1;
  }
  return 0;
}

static int name_rank1(ClassStats& st) {
  int n = st.ntruths;
  if (st.min_elim_links >= 2) {
    if (n == WING_TRUTHS && st.truths_in[PLANE_OF_N] <= 2 && st.overlaps == 0 && name_wing(st)) return 1;
    class_trace("class_r1chain");
    if (name_chain(st)) return 1;
  }
  // This branch always returns with a name, so everything below deals with logics having at least
  // one truth that is not a cell.
  if (all_cells(st)) {
    if (wing_test() || class_rank1_als_nn()) return 1;
    set_class_name("All Cell Rank 1 Logic", METHOD_RANK_N);
    return 1;
  }
  bool covers = find_als_covers(0) && g_dlx_count != 0;
  if (covers) st.als_pick = (i16)best_als_cover();
  if (covers && st.als_pick != -1) {
    // When a cover was picked but gives no name, the kraken set, signature and branch tests are
    // skipped, and only the Kraken Loop test and the generic names remain.
    if (class_rank1_als_rcnb()) return 1;
  } else {
    if (class_kraken_set()) return 1;
    if (name_vector(st) || name_branch(st)) return 1;
  }
  class_trace("class_r1_kraken");
  const u8* U = st.hist_U;
  if (U[1] == 0 && n == U[2] + 1 && U[3] == 1 && st.link_loads[1] != 0 && kraken_pattern()) {
    set_class_name("Kraken Loop", 173);
    st.class_flags |= CLASS_KRAKEN_LOOP;
    return 1;
  }
  // Overlap alone is not enough: with min_elim_links at 2 or more the logic keeps the plain rank 1
  // name.
  bool reduced = st.min_elim_links <= 1 && st.max_overlap != 0;
  if (reduced) set_class_name("Rank 1 Logic, reduced", METHOD_RANK_REDUCED);
  else set_class_name("Rank 1 Logic,", METHOD_RANK_N);
  return 1;
}

int class_rank1() {
  ClassStats& st = g_class_stats;
  if (st.rank != 1) return 0;
  class_trace("class_rank1");
  int named = name_rank1(st);
  // Added after naming so that fins are flagged whichever test supplied the name, not just for a
  // Finned Loop.
  if (named && st.has_fins) st.class_flags |= CLASS_FINS;
  return named;
}
