/*
 * Turns one path's truths and links into a class name, a method id and a rank. Three counting
 * passes fill the shared record g_class_stats in a fixed order: truths, then links, then the joins
 * between truths. Simple or irregular logics are named and left early. The others get a rank from
 * a link cover, and their shape then picks the naming stage, with a generic rank name as the
 * fallback. Name, id and statistics are globals, so they describe the latest call until the next
 * one overwrites them.
 */
#include "solver/classifier.h"
#include "solver/class_name_helpers.h"

#include <cstdio>
#include <cstring>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/link_cover.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "solver/method_table.h"
#include "solver/rank0_naming.h"
#include "solver/rank1_naming.h"
#include "solver/rank2_naming.h"
#include "solver/search_schedule.h"
#include "solver/single_set_naming.h"
#include "solver/step_solver.h"

u8 g_class_marks[NCELLS];
u8 g_class_sets[NSETS];
// The passes write this record and the naming code reads it. Each classify_logic call with a valid
// path index clears it, apart from the ALS cover fields.
ClassStats g_class_stats;
char g_class_name[CLASS_NAME_LEN];
int g_class_method_id;
u8 g_class_trace;
char g_path_names[MAX_PATH][CLASS_NAME_LEN];
NodeBitset g_method_colour;
int g_wing_flags;

// One set can hold several roles. The truth and link passes set the first two bits, which
// profile_pass reads before it adds the two join bits.
constexpr u8 ROLE_TRUTH = 0x01;
constexpr u8 ROLE_LINK = 0x02;
constexpr u8 ROLE_SELF_JOIN = 0x04;
constexpr u8 ROLE_CROSS_JOIN = 0x08;
constexpr int PLANE_OF_N = 2;
constexpr int PLANE_OF_B = 3;
constexpr u16 DISPLAY_ALS_MARKS = 0x100;   // g_display_flags: draw the ALS of the chosen cover
constexpr int CLASS_MAX_GENERIC_SLACK = 8; // largest slack taken as the rank without a cover
constexpr u8 ALS_SHARED_CELL = 9;          // g_class_marks of a cell two ALSs share

// Visit stamps: a candidate or set met in this call (or this truth) holds the current value.
static int g_cand_stamp[NCANDS];
static int g_set_stamp[NSETS];
static int g_truth_stamp[NSETS];
// Only ever counts up, once per call and once more per profiled truth, so older stamps go stale by
// themselves and the stamp arrays need no clearing.
static int g_class_visit;
static u8 g_saved_roles[NSETS];

// Larger counts share the last bin, so that bin means "this many or more".
static inline int hist_index(int n) { return n < 0 ? 0 : n > CLASS_HIST - 1 ? CLASS_HIST - 1 : n; }
// Plane of a constraint set (0 R, 1 C, 2 N, 3 B); -1 for a virtual set.
static inline int truth_plane(int s) { return s >= 0 && s < NCONSTRAINTS ? s / 81 : -1; }
// Plane of a counted link: everything above the cells counts as B.
static inline int link_plane(int s) { return s < PLANE_B ? s / 81 : PLANE_OF_B; }
static inline bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
static inline u8 clamp_u8(int v) { return (u8)(v < 0 ? 0 : v > 255 ? 255 : v); }
static inline int bit_count9(u16 m) {
  int n = 0;
  for (; m; m &= (u16)(m - 1)) n++;
  return n;
}
// Stops at the node limit as well as at the last set bit, so a bit past the node tables is never
// used to index g_node_to_can.
#define FOR_NODES(n, bits) \
  for (int n = next_bit_from(bits, 0), lim_ = class_node_limit(); n >= 0 && n < lim_; n = next_bit_from(bits, n + 1))

// ---- statistics ----

static void clear_stats() {
  ClassStats& st = g_class_stats;
  // The ALS cover choice keeps its fields until a stage chooses a cover.
  int mask = st.als_cover_mask, form = st.als_form, kinds = st.als_kinds, count = st.als_count, nsets = st.als_nsets;
  u32 sizes = st.als_set_sizes;
  memset(&st, 0, sizeof st);
  st.als_cover_mask = mask;
  st.als_form = form;
  st.als_kinds = kinds;
  st.als_count = count;
  st.als_nsets = nsets;
  st.als_set_sizes = sizes;
  // The minimums start above the expected values so that the first measurement replaces them; 99
  // left in place means nothing was measured. The -1 fields mean unknown rank, no ALS cover picked
  // and no such truth.
  st.min_L = 99;
  st.min_elim_links = 99;
  st.rank = -1;
  st.als_pick = -1;
  st.truth0 = st.truth1 = -1;
}

// Must run before link_pass, which counts only the candidates gathered here in truth_cands.
// Entries skipped by the range test or as VSET_MARKED still count in ntruths.
static void truth_pass(ClassStats& st) {
  for (int i = 0; i < st.ntruths; i++) {
    int s = st.truth_list[i];
    if (s < 0 || s >= NSETS || s == VSET_MARKED) continue;
    st.set_role[s] |= ROLE_TRUTH;
    const NodeBitset& members = g_set_bits[s];
    for (int w = 0; w < NODE_WORDS; w++) st.truth_cands.w[w] |= members.w[w];
    int n = popcount_bits(members);
    int plane = truth_plane(s);
    // A two-candidate truth is a bivalue cell in the N plane and bilocal in any other, a virtual
    // set included.
    if (n == 2) {
      if (plane == PLANE_OF_N) st.bivalue_cells++;
      else st.bilocal_truths++;
    }
    if (plane < 0) log_message("get_gstats:bad set\n", 3);
    else st.truths_in[plane]++;
    st.truth_sizes[hist_index(n)]++;
    if (plane >= 0) st.truth_sizes_in[plane][hist_index(n)]++;
    if (n > st.max_truth_size) st.max_truth_size = clamp_u8(n);
    FOR_NODES(node, members) {
      // Candidate 100 gives row 1, column 2 and digit 1, all counted from 0, and so box 0.
      int c = g_node_to_can[node];
      int row = c / 81, col = c / 9 % 9, digit = c % 9;
      st.row_mask |= (u16)(1u << row);
      st.col_mask |= (u16)(1u << col);
      st.digit_mask |= (u16)(1u << digit);
      st.box_mask |= (u16)(1u << (row / 3 * 3 + col / 3));
      // A stamp already current means an earlier truth of this call holds the candidate too. A
      // candidate in three truths therefore adds two overlaps.
      if (g_cand_stamp[c] == g_class_visit) st.overlaps = clamp_u8(st.overlaps + 1);
      else g_cand_stamp[c] = g_class_visit;
      st.cand_links[c] = 0;
      st.digit_cands[digit] = clamp_u8(st.digit_cands[digit] + 1);
    }
  }
  st.nrows = (u8)bit_count9(st.row_mask);
  st.ncols = (u8)bit_count9(st.col_mask);
  st.ndigits = (u8)bit_count9(st.digit_mask);
  st.nboxes = (u8)bit_count9(st.box_mask);
}

// Only links flagged SETF_LINK_USED count, and a link's load is the number of truth candidates it
// holds. Once span_links is full, further links are still counted but no longer listed.
static void link_pass(ClassStats& st) {
  for (int i = 0; i < st.nlinks; i++) {
    int s = st.link_list[i];
    if (s < 0 || s >= NSETS || !(g_set_flags[s] & SETF_LINK_USED)) continue;
    if (st.nspan < CLASS_LIST_MAX) st.span_links[st.nspan++] = (i16)s;
    st.set_role[s] |= ROLE_LINK;
    int load = 0;
    FOR_NODES(node, g_set_bits[s]) {
      if (!bit_test(st.truth_cands, node)) continue;
      int c = g_node_to_can[node];
      // The count is compared before it is raised, so max_overlap is the number of links beyond
      // the first: a candidate in one link gives 0, in two gives 1, in three gives 2. The second
      // link also puts the candidate in multi_cands.
      if (st.cand_links[c] > st.max_overlap) st.max_overlap = st.cand_links[c];
      if (++st.cand_links[c] == 2) bit_set(st.multi_cands, node);
      load++;
    }
    int plane = link_plane(s);
    st.link_load[s] = clamp_u8(load);
    st.link_loads[hist_index(load)]++;
    st.link_loads_in[plane][hist_index(load)]++;
    st.links_in[plane]++;
  }
}

// Per truth: R (distinct links of the truth holding more than one truth candidate), S (pairs
// inside the truth, each seen twice), L (links to other truths), U (other truths reached, and one
// more for a candidate whose only reach is an eliminated partner), Q (candidates reaching another
// truth), B = S / 2.
static void profile_pass(ClassStats& st) {
  const NodeBitset& elims = g_set_bits[VSET_ELIMS];
  for (int i = 0; i < st.ntruths; i++) {
    int t = st.truth_list[i];
    if (t < 0 || t >= NSETS || t == VSET_MARKED) continue;
    // A fresh stamp for each truth makes R count a link once per truth and U count another truth
    // once, however many candidates lead there.
    int stamp = ++g_class_visit;
    int R = 0, S = 0, L = 0, U = 0, Q = 0;
    bool lone_elim = false;
    FOR_NODES(node, g_set_bits[t]) {
      const CandidateNode& nd = g_can_node[g_node_to_can[node]];
      bool reached = false, elim_partner = false;
      for (int k = 0; k < nd.nlinks && k < MAXLINK; k++) {
        int s = nd.link_set[k];
        if (s >= NSETS || !(st.set_role[s] & ROLE_LINK)) continue;
        if (st.link_load[s] > 1 && g_set_stamp[s] != stamp) {
          g_set_stamp[s] = stamp;
          R++;
        }
        const CandidateNode* p = nd.link[k];
        int pn = g_can_to_node[p->index];
        // An eliminated partner is only noted, and its own sets are not followed. It matters after
        // the loop, where a candidate with no other reach adds one to U for the whole truth.
        if (pn >= 0 && pn < class_node_limit() && bit_test(elims, pn)) {
          elim_partner = true;
          continue;
        }
        for (int j = 0; j < 4; j++) {
          int u = p->set[j];
          if (u == s || u >= NSETS || !(st.set_role[u] & ROLE_TRUTH)) continue;
          // The partner lies in the same truth, so the link joins two candidates of one truth.
          // Each of them finds the other, giving S = 2 and B = 1 for one such pair.
          if (u == t) {
            S++;
            st.set_role[t] |= ROLE_SELF_JOIN;
            st.set_role[s] |= ROLE_SELF_JOIN;
          } else {
            L++;
            st.set_role[s] |= ROLE_CROSS_JOIN;
            reached = true;
            if (g_truth_stamp[u] != stamp) {
              g_truth_stamp[u] = stamp;
              U++;
            }
          }
        }
      }
      if (reached) Q++;
      if (elim_partner && !reached) lone_elim = true;
    }
    if (lone_elim) U++;
    int B = S / 2;
    st.hist_L[L % CLASS_HIST]++;
    st.hist_R[R % CLASS_HIST]++;
    st.hist_Q[Q % CLASS_HIST]++;
    st.hist_U[U % CLASS_HIST]++;
    st.hist_B[B % CLASS_HIST]++;
    if (L < st.min_L) st.min_L = clamp_u8(L);
    if (L > st.max_L) st.max_L = clamp_u8(L);
  }
}

// Counts how many of an eliminated candidate's four sets are links, so link_pass must have set the
// link roles. The smallest and largest counts feed the signature and the choice of names.
static void elimination_stats(ClassStats& st) {
  FOR_NODES(node, g_set_bits[VSET_ELIMS]) {
    int c = g_node_to_can[node];
    const CandidateNode& nd = g_can_node[c];
    int n = 0;
    for (int k = 0; k < 4; k++)
      if (nd.set[k] < NSETS && (st.set_role[nd.set[k]] & ROLE_LINK)) n++;
    if (n < st.min_elim_links) st.min_elim_links = (u8)n;
    if (n > st.max_elim_links) st.max_elim_links = (u8)n;
    st.elim_digits |= (u16)(1u << (c % 9));
  }
}

// Keeps the low three bits, so a value that must not wrap is capped first: an uncapped rank 9
// would be stored as 1.
static u32 field3(int v) { return (u32)v & 7; }

static void profile_words(ClassStats& st) {
  int plane0 = truth_plane(st.truth0);
  st.truths_one_plane = 1;
  for (int i = 0; i < st.ntruths; i++)
    if (truth_plane(st.truth_list[i]) != plane0) st.truths_one_plane = 0;
  // True when some plane holds exactly as many used links as the logic has truths.
  st.links_match_truths = 0;
  for (int k = 0; k < CLASS_PLANES; k++)
    if (st.links_in[k] == st.ntruths) st.links_match_truths = 1;
  // An unknown rank and any rank above 7 share the value 7.
  int rank = st.rank < 0 || st.rank > 7 ? 7 : st.rank;
  int min_e = st.min_elim_links > 7 ? 7 : st.min_elim_links;
  int max_e = st.max_elim_links > 7 ? 7 : st.max_elim_links;
  int ovl = st.max_overlap > 3 ? 3 : st.max_overlap;
  // Packs the profile into one word for comparison, three bits per field and the overlap on top.
  // If every truth has U = 2 and rank, both elimination counts and overlap are 1, the result is
  // 0x1248000.
  st.signature = field3(st.hist_U[1]) | field3(st.ntruths - st.hist_U[2]) << 3 | field3(st.hist_U[3]) << 6 |
                 field3(st.hist_U[4]) << 9 | field3(st.hist_U[5]) << 12 | field3(rank) << 15 |
                 field3(min_e) << 18 | field3(max_e) << 21 | (u32)ovl << 24;
  st.rank1_hint = st.rank == 1 && st.nset_stat != 0 && st.max_overlap != 0 && st.min_elim_links == 1;
}

static void trace_profile(const ClassStats& st) {
  if (!g_class_trace) return;
  const u8* hists[5] = {st.hist_U, st.hist_R, st.hist_B, st.hist_L, st.hist_Q};
  const char* prefix[5] = {"U=", "R=", "B=", "L=", "Q="};
  for (int h = 0; h < 5; h++) {
    const u8* v = hists[h];
    log_printf(0, "%s[%d,%d,%d,%d,%d,%d,%d,%d,%d]\n", prefix[h], v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  }
  log_printf(0, "MV(%d,%d,%d,%d,%d,%d,%d,%d,%d)\n", st.rank, st.hist_U[1], st.ntruths - st.hist_U[2], st.hist_U[3],
             st.hist_U[4], st.hist_U[5], st.min_elim_links, st.max_elim_links, st.max_overlap);
}

// ---- names ----

// The generic name of the rank: the overlap chains of rank 3, "Rank %d Logic" (reduced when an
// eliminated candidate sees no more links than the rank and the links overlap), else "Unknown
// Logic!".
static void name_rank_n() {
  const ClassStats& st = g_class_stats;
  class_trace("class_rankn");
  int rank = st.rank;
  if (rank == 3 && st.max_elim_links == 4) {
    set_class_name("Chain, 4-Way Overlap", METHOD_4WAY_OVERLAP);
  } else if (rank == 3 && st.max_elim_links == 3 && st.min_elim_links <= 3 && st.max_overlap != 0) {
    set_class_name("Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
  } else if (rank > 2) {
    // Rank 4 with an elimination in 3 links and some overlap is named reduced; without overlap it
    // stays plain.
    bool reduced = st.min_elim_links <= rank && st.max_overlap != 0;
    snprintf(g_class_name, CLASS_NAME_LEN, reduced ? "Rank %d Logic, reduced" : "Rank %d Logic", rank);
    g_class_method_id = reduced ? METHOD_RANK_REDUCED : METHOD_RANK_N;
  } else {
    // Reached with rank 2 or less, including -1, when no naming stage took the logic.
    set_class_name("Unknown Logic!", METHOD_ID_UNKNOWN);
  }
}

// Locked candidates and pairs; 0 when the logic is none of them.
static int name_one_truth(const ClassStats& st) {
  int t = st.truth0;
  class_trace("class_lockcan");
  int plane = truth_plane(t);
  // A box truth covered by one link is pointing, and a row or column truth covered by one link is
  // claiming. A cell truth, a virtual set or more links falls to the general name with id 0. The
  // result is 1 in every case.
  if (plane >= 0 && plane != PLANE_OF_N && st.nused_links == 1) {
    if (plane == PLANE_OF_B) set_class_name("Locked candidates, pointing", METHOD_POINTING);
    else set_class_name("Locked candidates, claiming", METHOD_CLAIMING);
  } else {
    set_class_name("Single Set Logic!", 0);
  }
  return 1;
}

static void name_pair(const ClassStats& st) {
  int plane = truth_plane(st.truth0);
  // Two truths need two links for a plain pair, so a third used link marks the pair as locked.
  bool locked = st.nused_links > 2;
  if (plane == PLANE_OF_N) {
    set_class_name(locked ? "Naked Pair, Locked" : "Naked Pair", METHOD_NAKED_PAIR);
    return;
  }
  static const char* const hidden[3] = {"Hidden Pair, Row", "Hidden Pair, Column", "Hidden Pair, Box"};
  // The caller has checked that both truths share a real plane, so the index is 0 for row, 1 for
  // column and 2 for box, whose plane number is 3.
  set_class_name(locked ? "Hidden Pair, Locked" : hidden[plane == PLANE_OF_B ? 2 : plane], METHOD_HIDDEN_PAIR);
}

// The cells of the ALSs of the chosen cover, numbered 1, 2, ... in cover order.
static void mark_als_cells(int pick) {
  if (pick < 0 || pick >= g_dlx_count || pick >= MAX_ALS_COVERS || !g_cover_rows[pick]) return;
  int k = 0;
  for (int i = 0; i < g_cover_flags[pick]; i++) {
    int id = g_cover_rows[pick][i];
    if (!(id & COVER_ALS_FLAG)) continue;
    int als = id & ~COVER_ALS_FLAG;
    if (als < 0 || als >= g_nals || als >= MAX_ALS) continue;
    // Only a valid ALS takes a number; other rows of the cover are passed over without leaving a
    // gap.
    k++;
    for (int j = 0; j < g_als_size[als] && j < 9; j++) {
      int s = g_als_list[als][j];
      if (s < 0 || s >= NCONSTRAINTS) continue;
      // A cell set names its cell directly. For a row, column or box set the cells come from its
      // open candidates, candidate 100 being in cell 11, and a cell that already carries another
      // ALS's number becomes ALS_SHARED_CELL.
      if (s >= PLANE_N && s < PLANE_B) {
        g_class_marks[s - PLANE_N] = (u8)k;
      } else {
        for (int m = 0; m < g_set_rec[s].nopen && m < 9; m++) {
          int cell = g_set_rec[s].open_member[m] / 9;
          if (cell < 0 || cell >= NCELLS) continue;
          u8& mark = g_class_marks[cell];
          mark = (mark == 0 || mark == k) ? (u8)k : ALS_SHARED_CELL;
        }
      }
      g_class_sets[s] = (u8)k;
    }
  }
}

// ---- the classifier ----

namespace {
// Carries the exit work of one classify_logic call. After save_roles, each return must go through
// finish or refuse, or g_set_role keeps whatever later steps wrote. The copy is one static buffer,
// so two calls cannot hold saved roles at once.
struct ClassCall {
  LogicPath& p;
  int flags;
  bool roles_saved = false;
  void save_roles() {
    memcpy(g_saved_roles, g_set_role, sizeof g_saved_roles);
    roles_saved = true;
  }
  void restore_roles() {
    if (roles_saved) memcpy(g_set_role, g_saved_roles, sizeof g_saved_roles);
  }
  // ALS marks, then the path's fields.
  int finish(bool marks) {
    ClassStats& st = g_class_stats;
    if (marks && (flags & 1) && st.als_pick != -1 && (st.class_flags & (CLASS_USED_ALS | CLASS_USED_AHS)) &&
        (g_display_flags & DISPLAY_ALS_MARKS))
      mark_als_cells(st.als_pick);
    if (st.ndigits == 1) st.class_flags |= CLASS_ONE_DIGIT;
    p.flags |= PATH_CLASSIFIED;
    p.method_id = (i16)g_class_method_id;
    p.class_flags = st.class_flags;
    restore_roles();
    return 1;
  }
  // Leaves PATH_CLASSIFIED unset by this call and the path's method id at 0, but the rank stored
  // by compute_rank stays.
  int refuse() {
    restore_roles();
    return 0;
  }
};
}  // namespace

// Rank from the minimum link cover, else from the cover groups. Returns 0 when the classifier
// must stop without a name (no cover while the solver takes rank-0 logics only).
static bool compute_rank(int path, ClassCall& call) {
  ClassStats& st = g_class_stats;
  LogicPath& p = call.p;
  p.flags |= PATH_RANK_COMPUTED;
  int rank;
  if ((st.ntruths == 1 && st.truth_sizes[1] == 1) || st.nused_links == st.ntruths) {
    rank = 0;
  } else {
    // The slack, used links minus truths. With 3 truths and 5 used links it is 2; a minimum cover
    // of 4 links then gives rank 1.
    int e = st.nused_links - st.ntruths;
    if (st.ntruths == 1) {
      rank = e;
    } else {
      int m = logic_min_link_cover(p, e);
      if (m != 0) {
        rank = m - st.ntruths;
      } else {
        st.no_min_cover = 1;
        if (g_search_busy && g_rank0_only) {
          st.rank = -1;
          p.rank = -1;
          return false;
        }
        int g = find_cover_groups_by_size(path, st.truth_cands, st.span_links, st.nspan, 0, e);
        // A group size above 0 gives the rank, and -1 leaves it unknown. With 0 the slack itself
        // serves up to 8: 6 truths with 14 links give rank 8, with 15 links -1.
        rank = g == -1 ? -1 : g > 0 ? g - st.ntruths : (e <= CLASS_MAX_GENERIC_SLACK ? e : -1);
      }
    }
  }
  st.rank = rank;
  p.rank = (i16)rank;
  return true;
}

// Returns 1 when the path was given a class, and 0 for a bad index, no result to explain, certain
// overlapping truths or a refused rank. Some 0 returns still set the class name, so the return
// value decides, not the name. Bit 0 of flags turns on the marks and allows the trace.
int classify_logic(int path, int max_rank, int flags) {
  if (path < 0 || path >= MAX_PATH) return 0;
  LogicPath& p = g_paths[path];
  ClassStats& st = g_class_stats;
  ClassCall call{p, flags};

  clear_stats();
  st.memo_flags = 0;
  st.has_fins = 0;
  g_class_method_id = 0;
  p.method_id = 0;
  p.order_key = 0;
  p.class_flags = 0;
  if (flags & 1) clear_class_marks();

  if (g_nplaced == NCELLS) {
    set_class_name("Solution", 0);
    return call.finish(true);
  }
  if (p.ntruths <= 0) {
    set_class_name("----", 0);
    return call.finish(true);
  }
  // Nothing was eliminated or assigned, so the path is not flagged as classified. No roles are
  // saved yet, so a direct return is enough.
  if (g_nelims == 0 && g_nassigns == 0) {
    set_class_name("----", 0);
    return 0;
  }
  if (g_eval_flags & 0x1) {
    set_class_name("AUR Elimination", 0);
    return call.finish(false);
  }
  if (g_eval_flags & 0x2) {
    set_class_name("AUR Assignment", 0);
    return call.finish(false);
  }
  g_class_trace = (flags & 1) ? (g_options.main_flags & OPT_SHOW_CLASSES) != 0 : 0;
  if (flags & 1) clear_class_marks();

  // Statistics.
  g_class_visit++;
  st.truth_list = path_truth_list(path);
  st.link_list = path_link_list(path);
  st.ntruths = p.ntruths;
  st.nlinks = p.nlinks;
  st.nused_links = p.nused_links;
  st.nset_stat = p.nset_stat;
  st.truth0 = st.ntruths > 0 ? st.truth_list[0] : -1;
  st.truth1 = st.ntruths > 1 ? st.truth_list[1] : -1;
  truth_pass(st);
  link_pass(st);
  profile_pass(st);
  class_trace("cannibal");

  // An elimination inside one of the logic's own truths ends the work here, before any rank is
  // computed.
  if (meets(st.truth_cands, g_set_bits[VSET_ELIMS])) {
    set_class_name("Cannibalized Logic", METHOD_CANNIBALIZED);
    return call.finish(false);
  }
  st.class_flags |= CLASS_STATS_BUILT;
  st.one_house = st.nrows == 1 || st.ncols == 1 || st.nboxes == 1;

  int first = st.truth0;
  // One truth with a single candidate and no links needs no cover, so the rank is set here
  // directly.
  if (st.ntruths == 1 && st.nlinks == 0 && first >= 0 && first < NSETS && popcount_bits(g_set_bits[first]) == 1) {
    set_class_name("Single, Bare", 0);
    p.rank = 0;
    return call.finish(false);
  }
  if (st.overlaps) {
    st.class_flags |= CLASS_OVERLAP;
    // Four overlapping truths of one candidate each, with no links, are named as the last digit.
    if (st.ntruths == 4 && st.nlinks == 0 && st.truth_sizes[1] == 4) {
      set_class_name("Single, Last Digit", 0);
      return call.finish(false);
    }
    if (st.truths_in[PLANE_OF_N] || st.links_in[PLANE_OF_N] || st.ntruths > 8) {
      set_class_name("Overlap Truths", METHOD_RANK_N);
      return 0;
    }
    // compute_rank has not run on this path, so the generic name has no computed rank to work
    // from.
    if (!class_onedigit()) name_rank_n();
    return call.finish(false);
  }
  NodeBitset uncovered;
  // Truth candidates missing from g_eval_bits count as uncovered, and one is enough to end with
  // this name.
  for (int w = 0; w < NODE_WORDS; w++) uncovered.w[w] = st.truth_cands.w[w] & ~g_eval_bits.w[w];
  if (popcount_bits(uncovered)) {
    set_class_name("Uncovered Candidates", METHOD_UNCOVERED);
    st.class_flags |= CLASS_UNCOVERED;
    return call.finish(false);
  }

  call.save_roles();
  elimination_stats(st);
  if (st.nspan != st.nused_links) log_message("nlspan!=nspan\n", 4);
  if (!compute_rank(path, call)) return call.refuse();
  // An unknown rank of -1 passes any max_rank of -1 or more and can still reach the naming stages.
  if (st.rank > max_rank) return call.refuse();

  // Needs the rank and the elimination counts, and must come before the naming stages so that they
  // find the signature ready.
  profile_words(st);
  trace_profile(st);
  // Row, column and box sets each concern one digit, so without a cell truth or link nothing among
  // them joins different digits.
  bool plain_n = !st.truths_in[PLANE_OF_N] && !st.links_in[PLANE_OF_N];
  if (st.ntruths == 1) {
    if (first >= 0 && first < NSETS && popcount_bits(g_set_bits[first]) == 1) {
      if (!class_single(0)) name_rank_n();
    } else {
      name_one_truth(st);
    }
  } else if (st.truth_sizes[1] == st.ntruths) {
    if (!class_single(1)) name_rank_n();
  } else if (plain_n) {
    if (!class_onedigit()) name_rank_n();
  } else if (st.ntruths == 2 && truth_plane(st.truth0) >= 0 && truth_plane(st.truth0) == truth_plane(st.truth1)) {
    // Tests run from special to general: single truths, one-candidate truths, logics without
    // cells, then pairs. What remains tries rank 0, 1 and 2 in turn, and the first stage to accept
    // ends the search.
    name_pair(st);
  } else if (!class_rank0() && !class_rank1() && !class_rank2()) {
    name_rank_n();
  }
  return call.finish(true);
}
