/*
 * Names a logic by covering its truth candidates with entries of the ALS table and, where needed,
 * some of its own truths. The covers lie in globals (g_dlx_count, g_cover_rows, g_cover_flags)
 * that find_als_covers refills, so a search must come before the choice of a best cover and before
 * any naming stage that does not search itself. best_als_cover then reduces the smallest usable
 * cover to a form code, a group mask and counts in g_class_stats, and the stages turn those into a
 * name, a method id and class flags. Memo bits in g_class_stats spare repeated searches and
 * choices. describe_als stands apart and only formats one table entry.
 */
#include "solver/als_naming.h"
#include "solver/class_name_helpers.h"

#include <cstdio>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/link_cover.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "solver/classifier.h"
#include "solver/method_table.h"

// Method ids of the ALS family.
constexpr int METHOD_DEATH_BLOSSOM = 218;
constexpr int METHOD_ALS_XZ = 219;
constexpr int METHOD_ALS_XY_WING = 220;
constexpr int METHOD_ALS_XY_CHAIN = 221;
constexpr int METHOD_DEATH_BLOSSOM_RED = 223;
constexpr int METHOD_ALS_XZ_RED = 224;
constexpr int METHOD_ALS_XY_WING_RED = 225;
constexpr int METHOD_SINGLE_ALS = 228;
constexpr int METHOD_SINGLE_AHS = 229;
constexpr int METHOD_MULTI_ALS = 230;
constexpr int METHOD_MULTI_AHS = 231;
constexpr int METHOD_ALS_AHS = 232;
constexpr int METHOD_SINGLE_ALS_RED = 235;
constexpr int METHOD_SINGLE_AHS_RED = 236;
constexpr int METHOD_MULTI_ALS_RED = 237;
constexpr int METHOD_MULTI_AHS_RED = 238;
constexpr int METHOD_ALS_AHS_RED = 239;

constexpr u32 MEMO_COVERS = 0x01;     // covers searched for als_cover_mask
constexpr u32 MEMO_BEST = 0x02;       // best cover chosen, kept in als_pick
// Bit g stands for ALS group g: the low three bits are groups 0-2, which describe_als prints as
// "als", and the next three are groups 3-5, printed as "ahs".
constexpr int GROUPS_CELL_ALS = 0x07;
constexpr int GROUPS_AHS = 0x38;
constexpr int PLANE_CELLS = 2;        // truths_in / truth_sizes_in index of the cell plane
constexpr u8 ROLE_LINK = 0x02;
constexpr u8 ROLE_SELF_JOIN = 0x04;
constexpr int STEM_MAX_ID = NCONSTRAINTS - 1;   // a stem is a constraint set

// The lists of the last pick, handed to the cover enumeration.
static i16 g_picked_als[ALS_COVER_LIST_MAX];
// Both lists are static scratch that each search overwrites, so two searches must not run at the
// same time.
static i16 g_picked_sets[ALS_COVER_LIST_MAX];

static bool meets(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & b.w[w]) return true;
  return false;
}
static bool inside(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (a.w[w] & ~b.w[w]) return false;
  return true;
}
static bool valid_als(int a) { return a >= 0 && a < g_nals && a < MAX_ALS; }

// Cover k's ids, or null (and n 0) for an index outside the kept covers.
static const i16* cover_items(int k, int& n) {
  // n is cleared first, so a caller that gets null never sees an old length. The length of row k
  // is held in g_cover_flags[k].
  n = 0;
  if (k < 0 || k >= g_dlx_count || k >= MAX_ALS_COVERS || !g_cover_rows[k]) return nullptr;
  n = g_cover_flags[k];
  return g_cover_rows[k];
}

// Reads als_kinds as best_als_cover left it, so it must run after that choice. It only adds flags
// and clears none.
static void add_kind_flags() {
  ClassStats& st = g_class_stats;
  if (st.als_kinds & GROUPS_CELL_ALS) st.class_flags |= CLASS_USED_ALS;
  if (st.als_kinds & GROUPS_AHS) st.class_flags |= CLASS_USED_AHS;
}

// The groups a mask of 0 stands for: those whose plane holds two or more truths of more than one
// candidate.
static int groups_from_truths(const ClassStats& st) {
  // Truths with a single candidate are subtracted because they give an ALS nothing to work on: 3
  // cell truths of which 2 have one candidate count as 1, too few to switch on groups 0-2.
  auto multi = [&](int plane) { return st.truths_in[plane] - st.truth_sizes_in[plane][1]; };
  int mask = 0;
  if (multi(PLANE_CELLS) >= 2) mask |= GROUPS_CELL_ALS;
  if (multi(0) >= 2) mask |= 0x08;
  if (multi(1) >= 2) mask |= 0x10;
  if (multi(3) >= 2) mask |= 0x20;
  return mask;
}

// Picks the table entries that lie wholly inside the logic's truth candidates, then the truths
// that may stand beside them, and lets the enumeration combine both lists into covers. g_dlx_count
// is zeroed before any early exit of a new search, so it tells callers whether covers exist.
int find_als_covers(int mask) {
  ClassStats& st = g_class_stats;
  class_trace("find_als_covers");
  if ((st.memo_flags & MEMO_COVERS) && mask == st.als_cover_mask) return 1;
  // The mask is stored as the caller gave it, before a 0 is replaced by derived groups, so a
  // second call with 0 matches the memo.
  st.als_cover_mask = mask;
  st.memo_flags |= MEMO_COVERS;
  // New covers: a best cover chosen among the old ones no longer indexes them.
  st.memo_flags &= ~MEMO_BEST;
  st.als_pick = -1;
  if (mask == 0) mask = groups_from_truths(st);
  g_dlx_count = 0;
  if (mask == 0 || g_nals <= 0) return 0;

  NodeBitset work = st.truth_cands;
  int nals = 0;
  for (int g = 0; g < 6; g++) {
    if (!(mask & (1 << g))) continue;
    for (int u = 0; u < 9; u++) {
      // Each group has nine units and each unit owns a consecutive run of the ALS table; group 4,
      // unit 2 is entry 38.
      const AlsUnit& unit = g_als_unit[g * 9 + u];
      for (int i = 0; i < unit.count; i++) {
        int a = unit.first + i;
        if (!valid_als(a) || !inside(g_als_bits[a], st.truth_cands)) continue;
        // A full list abandons the search instead of cutting it short; g_dlx_count is still 0
        // here, so no cover from a partial list is ever offered.
        if (nals >= ALS_COVER_LIST_MAX) return 0;
        g_picked_als[nals++] = (i16)a;
        // After the loops, work holds the truth candidates common to all picked ALSs. With two
        // ALSs that share nothing it is empty.
        for (int w = 0; w < NODE_WORDS; w++) work.w[w] &= g_als_bits[a].w[w];
      }
    }
  }
  int nsets = 0;
  if (nals > 0) {
    for (int i = 0; i < st.ntruths; i++) {
      int s = st.truth_list[i];
      // A truth is left out when it contains a candidate that every picked ALS has. With one
      // picked ALS, this admits only the truths that do not touch it.
      if (s < 0 || s >= NSETS || meets(g_set_bits[s], work)) continue;
      if (nsets >= ALS_COVER_LIST_MAX) return 0;
      g_picked_sets[nsets++] = (i16)s;
    }
  }
  dlx_enum_als_covers(st.truth_cands, g_picked_sets, nsets, g_picked_als, nals);
  return 1;
}

// Walks the kept covers, classifies each by its numbers of truths and ALSs, and keeps the one with
// the fewest items. The als_* fields are written only when a cover takes the lead, so they
// describe the returned index. The memo bit is set even when nothing qualifies, so a repeat
// returns the stored -1 without another walk.
int best_als_cover() {
  ClassStats& st = g_class_stats;
  class_trace("best_als_cover");
  if (st.memo_flags & MEMO_BEST) return st.als_pick;
  st.memo_flags |= MEMO_BEST;
  st.als_form = st.als_kinds = st.als_count = st.als_nsets = 0;
  st.als_set_sizes = 0;
  int best = -1, best_score = 0;
  for (int k = 0; k < g_dlx_count && k < MAX_ALS_COVERS; k++) {
    int n;
    const i16* items = cover_items(k, n);
    if (!items) continue;
    int n_a = 0, n_s = 0, kinds = 0, one_als = -1;
    u32 sizes = 0;
    for (int i = 0; i < n; i++) {
      int id = items[i];
      if (id & COVER_ALS_FLAG) {
        int a = id & ~COVER_ALS_FLAG;
        if (!valid_als(a)) continue;
        n_a++;
        one_als = a;
        // The remainder maps the group to bits 0-5, the layout that GROUPS_CELL_ALS and GROUPS_AHS
        // test.
        kinds |= 1 << (g_als_cand[a][0] % 6);
      } else if (id >= 0 && id < NSETS) {
        n_s++;
        int open = popcount_bits(g_set_bits[id]);
        // Bit k records that some truth of the cover has k candidates. Self-joined truths are left
        // out, and the limit of 32 keeps the shift within the word.
        if (!(st.set_role[id] & ROLE_SELF_JOIN) && open < 32) sizes |= 1u << open;
      }
    }
    // The low two bits code the truths (0, 1 for one, 3 for more) and the next two the ALSs in the
    // same way. One truth with three ALSs gives 0x01 | 0x0C = 13; values up to 3 mean no ALS at
    // all, and such covers are skipped.
    int form = (n_s == 1 ? 0x01 : n_s >= 2 ? 0x03 : 0) | (n_a == 1 ? 0x04 : n_a >= 2 ? 0x0C : 0);
    if (form <= 3) continue;
    // A lone ALS of bivalue members is not taken.
    if (n_a == 1 && g_als_cand[one_als][3] == 2 * g_als_cand[one_als][2]) continue;
    int score = 2 * n_s + 2 * n_a;
    // Lower scores win and a tie keeps the earlier cover: one truth with two ALSs scores 6 and
    // beats four ALSs at 8.
    if (best >= 0 && score >= best_score) continue;
    best = k;
    best_score = score;
    st.als_form = form;
    st.als_kinds = kinds;
    st.als_count = n_a;
    st.als_nsets = n_s;
    st.als_set_sizes = sizes;
  }
  if (best < 0) st.als_form = st.als_kinds = st.als_count = st.als_nsets = 0, st.als_set_sizes = 0;
  st.als_pick = (i16)best;
  return best;
}

// Looks for a cover made of one stem constraint and as many ALSs as the stem has candidates, where
// no stem digit is an eliminated digit and each ALS is reached from the stem through a link of the
// logic. The first cover that passes becomes als_pick; on failure als_pick stays as it was.
int death_blossom() {
  ClassStats& st = g_class_stats;
  class_trace("death_blossom");
  const NodeBitset& elims = g_set_bits[VSET_ELIMS];
  u16 elim_digits = 0;
  for (int n = next_bit_from(elims, 0); n >= 0 && n < class_node_limit(); n = next_bit_from(elims, n + 1))
    elim_digits |= (u16)(1u << (g_node_to_can[n] % 9));
  for (int k = 0; k < g_dlx_count && k < MAX_ALS_COVERS; k++) {
    int n;
    const i16* items = cover_items(k, n);
    if (!items) continue;
    int stem = -1, nstems = 0, nals = 0;
    int als[ALS_COVER_LIST_MAX];
    for (int i = 0; i < n; i++) {
      int id = items[i];
      if (id & COVER_ALS_FLAG) {
        int a = id & ~COVER_ALS_FLAG;
        if (valid_als(a) && nals < ALS_COVER_LIST_MAX) als[nals++] = a;
      } else {
        nstems++;
        stem = id;
      }
    }
    if (nstems != 1 || stem < 0 || stem > STEM_MAX_ID || nals < 2) continue;
    const NodeBitset& stem_bits = g_set_bits[stem];
    // Stem candidates and ALSs must match in number: a stem with three candidates needs exactly
    // three ALSs.
    if (popcount_bits(stem_bits) != nals) continue;
    bool digit_clash = false;
    for (int nd = next_bit_from(stem_bits, 0); nd >= 0 && nd < class_node_limit(); nd = next_bit_from(stem_bits, nd + 1))
      if (elim_digits & (1u << (g_node_to_can[nd] % 9))) digit_clash = true;
    if (digit_clash) continue;
    bool marked[ALS_COVER_LIST_MAX] = {};
    // For each stem candidate, marks the ALSs that share a candidate with one of its link sets. An
    // ALS left unmarked has no link to the stem, and the cover is rejected.
    for (int nd = next_bit_from(stem_bits, 0); nd >= 0 && nd < class_node_limit(); nd = next_bit_from(stem_bits, nd + 1)) {
      const CandidateNode& c = g_can_node[g_node_to_can[nd]];
      for (int j = 0; j < 4; j++) {
        int s = c.set[j];
        if (s >= NSETS || !(st.set_role[s] & ROLE_LINK)) continue;
        for (int i = 0; i < nals; i++)
          if (meets(g_als_bits[als[i]], g_set_bits[s])) marked[i] = true;
      }
    }
    bool all = true;
    for (int i = 0; i < nals; i++) all = all && marked[i];
    if (all) {
      st.als_pick = (i16)k;
      return 1;
    }
  }
  return 0;
}

// The Death Blossom test of the cell-truth stages: more than 4 truths, not a lone overlapping
// elimination, and a cover passing death_blossom.
static bool death_blossom_shape() {
  const ClassStats& st = g_class_stats;
  return st.ntruths > 4 && (g_nelims != 1 || st.max_overlap == 0) && death_blossom();
}

// Searches with the cell groups only (mask 7), then names by Death Blossom first and by the form
// code otherwise. A nonzero rank1_hint passes the work to the reduced variant after the best cover
// is chosen, since that variant does no search of its own.
int class_rank1_als_nn() {
  ClassStats& st = g_class_stats;
  class_trace("class_rank1_als_nn");
  if (!find_als_covers(7) || g_dlx_count == 0) return 0;
  st.als_pick = (i16)best_als_cover();
  if (st.als_pick == -1 || st.als_form <= 3) return 0;
  if (st.rank1_hint) return class_rank1_als_nn_pro();
  if (death_blossom_shape()) {
    set_class_name("Death Blossom", METHOD_DEATH_BLOSSOM);
  } else {
    // The forms that can arrive here are 4, 5, 7, 12, 13 and 15, so the default is 15: two or more
    // truths with two or more ALSs. In form 12, als_count is at least 2, which leaves chains with
    // four or more.
    switch (st.als_form) {
      case 4: set_class_name("Single ALS (!)", METHOD_ID_UNKNOWN); break;
      case 5: set_class_name("ALS-XZ Rule", 0); break;
      case 7: set_class_name("ALS ", 0); break;
      case 12:
        if (st.als_count == 2) set_class_name("ALS-XZ Rule", METHOD_ALS_XZ);
        else if (st.als_count == 3) set_class_name("ALS-XY Wing", METHOD_ALS_XY_WING);
        else set_class_name("ALS-XY Chain", METHOD_ALS_XY_CHAIN);
        break;
      case 13: set_class_name("ALS-XY + Cell", 0); break;
      default: set_class_name("ALS-XY + Cells", 0); break;
    }
  }
  add_kind_flags();
  return 1;
}

// Relies on als_form and als_count already being filled by best_als_cover. It follows the same
// ladder as the plain stage, with reduced names and ids, and marks the result CLASS_FROM_REDUCED.
int class_rank1_als_nn_pro() {
  ClassStats& st = g_class_stats;
  class_trace("class_rank1_als_nn_pro");
  if (death_blossom_shape()) {
    set_class_name("Death Blossom, Red.", METHOD_DEATH_BLOSSOM_RED);
  } else {
    switch (st.als_form) {
      case 4: set_class_name("Single ALS (!)", METHOD_ID_UNKNOWN); break;
      case 5: set_class_name("ALS-XZ Rule, Reduced", 0); break;
      case 7: set_class_name("ALS", 0); break;
      case 12:
        if (st.als_count == 2) set_class_name("ALS-XZ Rule, Reduced", METHOD_ALS_XZ_RED);
        else if (st.als_count == 3) set_class_name("ALS-XY Wing, Reduced", METHOD_ALS_XY_WING_RED);
        else set_class_name("MD_ALS_XY Chain, Reduced", 0);
        break;
      case 13: set_class_name("ALS-XY + Cell", 0); break;
      default: set_class_name("ALS-XY + Cells", 0); break;
    }
  }
  st.class_flags |= CLASS_FROM_REDUCED;
  add_kind_flags();
  return 1;
}

// Names by the kinds of ALS in the best cover instead of by its form. It starts no search, so it
// works on whatever covers the last find_als_covers call left.
int class_rank1_als_rcnb() {
  ClassStats& st = g_class_stats;
  class_trace("class_rank1_als_rcnb");
  if (g_dlx_count == 0) return 0;
  st.als_pick = (i16)best_als_cover();
  if (st.als_pick == -1) return 0;
  bool A = (st.als_kinds & GROUPS_CELL_ALS) != 0, H = (st.als_kinds & GROUPS_AHS) != 0;
  bool red = st.rank1_hint != 0;
  if (red) class_trace("class_rank1_als_rcnb_pro");
  const char* name;
  int id;
  if (st.als_count == 1) {
    // The comma joins both assignments into one statement, so name and id stay under the same
    // branch without braces.
    if (H) name = red ? "Single AHS Logic, Reduced" : "Single AHS Logic", id = red ? METHOD_SINGLE_AHS_RED : METHOD_SINGLE_AHS;
    else name = red ? "Single ALS Logic, Reduced" : "Single ALS Logic", id = red ? METHOD_SINGLE_ALS_RED : METHOD_SINGLE_ALS;
  } else if (A && H) {
    name = red ? "ALS+AHS Logic, Reduced" : st.als_nsets ? "Multi ALS+AHS Logic" : "ALS+AHS Logic";
    id = red ? METHOD_ALS_AHS_RED : METHOD_ALS_AHS;
  } else if (H) {
    name = red ? "Multi AHS Logic, Reduced" : "Multi AHS Logic", id = red ? METHOD_MULTI_AHS_RED : METHOD_MULTI_AHS;
  } else {
    name = red ? "Multi ALS Logic, Reduced" : "Multi ALS Logic", id = red ? METHOD_MULTI_ALS_RED : METHOD_MULTI_ALS;
  }
  // The suffixed name is written straight into g_class_name, cut to CLASS_NAME_LEN if needed, so
  // the method id has to be set by hand; the other branch leaves both to set_class_name.
  if (st.hist_B[0] != st.ntruths) {
    snprintf(g_class_name, CLASS_NAME_LEN, "%s, grouped", name);
    g_class_method_id = id;
    st.class_flags |= CLASS_GROUPED;
  } else {
    set_class_name(name, id);
  }
  add_kind_flags();
  if (red) st.class_flags |= CLASS_FROM_REDUCED;
  return 1;
}

// The digits 1-9 of a 9-bit mask, in increasing order.
static void mask_digits(char* out, int mask) {
  // out needs room for 10 characters: nine digits and the terminator. Mask 0x15 has bits 0, 2 and
  // 4 set and gives "135"; an empty mask gives an empty string.
  int n = 0;
  for (int i = 0; i < 9; i++)
    if (mask & (1 << i)) out[n++] = (char)('1' + i);
  out[n] = 0;
}

// Turns the entry's two 9-bit masks into digit strings and places them by group. An index outside
// the table still yields a line, with question marks, so callers always get text if the buffer
// exists; longer output is cut to size.
void describe_als(char* text, int size, int index) {
  if (!text || size <= 0) return;
  if (!valid_als(index)) {
    snprintf(text, (size_t)size, "als:(?)?\n");
    return;
  }
  int group = g_als_cand[index][0], unit = g_als_cand[index][1] % 9;
  char cells[10], places[10];
  mask_digits(cells, g_als_cells[index] & 0x1FF);
  mask_digits(places, g_als_digits[index] & 0x1FF);
  // Groups 0-2 list their digits then places; groups 3-5 the reverse of the two masks.
  const char* digits = group < 3 ? cells : places;
  const char* where = group < 3 ? places : cells;
  // With masks 0x15 (g_als_cells) and 0x03 (g_als_digits) and unit 3, group 0 prints
  // "als:(135)r4c12" and group 3 swaps the roles to "ahs:(12)r4c135". Groups 1 and 4 are columns,
  // so the places come before the unit number.
  switch (group) {
    case 0: snprintf(text, (size_t)size, "als:(%s)r%dc%s\n", digits, unit + 1, where); break;
    case 1: snprintf(text, (size_t)size, "als:(%s)r%sc%d\n", digits, where, unit + 1); break;
    case 2: snprintf(text, (size_t)size, "als:(%s)b%da%s\n", digits, unit + 1, where); break;
    case 3: snprintf(text, (size_t)size, "ahs:(%s)r%dc%s\n", digits, unit + 1, where); break;
    case 4: snprintf(text, (size_t)size, "ahs:(%s)r%sc%d\n", digits, where, unit + 1); break;
    case 5: snprintf(text, (size_t)size, "ahs:(%s)b%da%s\n", digits, unit + 1, where); break;
    default: snprintf(text, (size_t)size, "als:(?)?\n"); break;
  }
}
