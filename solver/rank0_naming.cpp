#include "solver/rank0_naming.h"
#include "solver/class_name_helpers.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/link_cover.h"
#include "engine/log_format.h"
#include "solver/als_naming.h"
#include "solver/classifier.h"
#include "solver/method_table.h"

constexpr int PLANE_OF_R = 0, PLANE_OF_C = 1, PLANE_OF_N = 2, PLANE_OF_B = 3;
constexpr int SUBSET_SIZES = 5;       // subset tables: 2 to 6 truths
constexpr int SDQ_SLOTS = 16;         // oneshoot's per-box slots (a box key modulo 16)
constexpr u8 SDQ_EMPTY = 255;
constexpr u8 SDQ_CONFLICT = 238;      // a slot whose box met two lines
constexpr u8 SDQ_LINE_MAX = 10;       // slot values up to this are lines
constexpr int SDQ_MAX_TRUTHS = 63;    // more truths are taken as a plain Sue de Coq shape
constexpr int CLASS_LIST_TRUTHS = 6;  // the largest subset and Box/Line subset

// Kinds of ALS in a chosen cover (als_kinds).
constexpr int ALS_KINDS_CELL = 0x07;
constexpr int ALS_KINDS_HIDDEN = 0x38;

static const char* const g_subset_name[SUBSET_SIZES] = {"Pair", "Triple", "Quad", "Penta Set", "Hexa Set"};
static const int g_hidden_subset_id[SUBSET_SIZES] = {101, 103, 105, 107, 107};
static const char* const g_naked_subset_name[SUBSET_SIZES] = {"Naked Pair", "Naked Triple ", "Naked Quad ",
                                                               "Naked Penta ", "Naked Hexa "};
static const int g_naked_subset_id[SUBSET_SIZES] = {100, 102, 104, 106, 106};

// Subset table entry for the number of truths (2 to 6; outside clamped to the ends).
static int subset_index(int ntruths) {
  int i = ntruths - 2;
  return i < 0 ? 0 : i >= SUBSET_SIZES ? SUBSET_SIZES - 1 : i;
}

static void set_subset_name(const char* format, int id) {
  snprintf(g_class_name, CLASS_NAME_LEN, format, g_subset_name[subset_index(g_class_stats.ntruths)]);
  g_class_method_id = id;
}

// A 9-bit line mask that lies within one band (rows 1-3, 4-6 or 7-9) or one stack.
static bool in_one_third(u16 mask) { return mask < 8 || !(mask & ~0x38) || !(mask & ~0x1C0); }
static int thirds_touched(u16 mask) { return !!(mask & 0x7) + !!(mask & 0x38) + !!(mask & 0x1C0); }

int get_shoots() {
  ClassStats& st = g_class_stats;
  if (!(st.memo_flags & MEMO_SHOOTS)) {
    st.memo_flags |= MEMO_SHOOTS;
    class_trace("getshoots");
    st.shoot_lines = 0;
    if (st.nrows < 4 && in_one_third(st.row_mask)) st.shoot_lines |= SHOOT_ONE_BAND;
    if (st.ncols <= 3 && in_one_third(st.col_mask)) st.shoot_lines |= SHOOT_ONE_STACK;
    st.row_bands = (u8)thirds_touched(st.row_mask);
    st.col_stacks = (u8)thirds_touched(st.col_mask);
  }
  return st.shoot_lines;
}

// Sue de Coq: the truths' lines (rows for one band, columns for one stack) are gathered per box;
// a box meeting two lines is the box-line intersection. Exactly one such box, with every other
// box on one and the same line, is the locked shape.
int oneshoot() {
  ClassStats& st = g_class_stats;
  class_trace("oneshoot");
  if (st.memo_flags & MEMO_ONESHOOT) return st.sdq_result;
  st.memo_flags |= MEMO_ONESHOOT;
  int lines = get_shoots();
  if (lines == 0 || lines == (SHOOT_ONE_BAND | SHOOT_ONE_STACK)) return 0;
  class_trace("check_sdq");
  int result = 1;
  if (st.ntruths <= SDQ_MAX_TRUTHS) {
    u8 slot[SDQ_SLOTS];
    memset(slot, SDQ_EMPTY, sizeof slot);
    int conflicts = 0;
    bool by_columns = lines & SHOOT_ONE_STACK;
    for (int i = 0; i < st.ntruths; i++) {
      int t = st.truth_list[i];
      if (t < 0 || t >= NSETS) continue;
      const SetRecord& rec = g_set_rec[t];
      u8 line = by_columns ? rec.column : rec.row;
      u8& s = slot[rec.box % SDQ_SLOTS];
      if (s == SDQ_EMPTY) {
        s = line;
      } else if (s != line && s != SDQ_CONFLICT) {
        conflicts++;
        s = SDQ_CONFLICT;
      }
    }
    int same = -1;
    bool one_line = true;
    for (int b = 0; b < 9; b++) {
      if (slot[b] > SDQ_LINE_MAX) continue;
      if (same < 0) same = slot[b];
      else if (slot[b] != same) one_line = false;
    }
    result = conflicts == 1 && one_line ? 2 : 1;
  }
  st.sdq_result = (u8)result;
  return result;
}

// The ALC-2 name or its M-Ring twin: the M-Ring wins only when the user ranks its method's state
// above the ALC method's.
static void name_alc2(const char* alc, int alc_id, const char* ring, int ring_id) {
  if (method_state(ring_id) > method_state(alc_id)) set_class_name(ring, ring_id);
  else set_class_name(alc, alc_id);
  g_class_stats.class_flags |= CLASS_ALC2_MRING;
}

static void alc2_box_row() {
  name_alc2("ALC2 Box-Row (M-Ring D)", METHOD_ALC2_BOX_ROW, "M-Ring D (ALC2 Box-Row)", METHOD_MRING_D);
}
static void alc2_box_col() {
  name_alc2("ALC2 Box-Column (M-Ring D)", METHOD_ALC2_BOX_COL, "M-Ring D (ALC2 Box-Column)", METHOD_MRING_D);
}
static void alc2_row_box() {
  name_alc2("ALC2 Row-Box (M-Ring C)", METHOD_ALC2_ROW_BOX, "M-Ring C (ALC2 Row-Box)", METHOD_MRING_C);
}
static void alc2_col_box() {
  name_alc2("ALC2 Column-Box (M-Ring C)", METHOD_ALC2_COL_BOX, "M-Ring C (ALC2 Column-Box)", METHOD_MRING_C);
}

static bool name_alc2_shape(const ClassStats& st) {
  if (st.ntruths != 3 || st.hist_R[2] != 3 || st.truths_in[PLANE_OF_N] != 1 || st.links_in[PLANE_OF_N] != 1)
    return false;
  const u8* T = st.truths_in;
  const u8* L = st.links_in;
  if (T[PLANE_OF_B] == 2 && L[PLANE_OF_R] == 2) alc2_box_row();
  else if (T[PLANE_OF_B] == 2 && L[PLANE_OF_C] == 2) alc2_box_col();
  else if (L[PLANE_OF_B] == 2 && T[PLANE_OF_R] == 2) alc2_row_box();
  else if (L[PLANE_OF_B] == 2 && T[PLANE_OF_C] == 2) alc2_col_box();
  else return false;
  return true;
}

static bool name_alc3_shape(ClassStats& st) {
  if (st.ntruths != 5 || st.hist_R[2] == 5 || st.truths_in[PLANE_OF_N] != 2 || st.links_in[PLANE_OF_N] != 2)
    return false;
  const u8* T = st.truths_in;
  const u8* L = st.links_in;
  if (T[PLANE_OF_B] == 3 && L[PLANE_OF_R] == 3) set_class_name("ALC3 Box-Row", 21);
  else if (T[PLANE_OF_B] == 3 && L[PLANE_OF_C] == 3) set_class_name("ALC3 Box-Column", 22);
  else if (L[PLANE_OF_B] == 3 && T[PLANE_OF_R] == 3) set_class_name("ALC3 Row-Box", 23);
  else if (L[PLANE_OF_B] == 3 && T[PLANE_OF_C] == 3) set_class_name("ALC3 Column-Box", 24);
  else return false;
  st.class_flags |= CLASS_ALC3;
  return true;
}

// M-Rings of three truths with one cell truth over two digits. Returns false when the truth
// candidates lie in one band and one stack (the stage goes on).
static bool name_m_ring(ClassStats& st) {
  class_trace("class_m_ring");
  int lines = get_shoots();
  if (lines == (SHOOT_ONE_BAND | SHOOT_ONE_STACK)) return false;
  const u8* T = st.truths_in;
  const u8* L = st.links_in;
  if (lines == 0) {
    if (T[PLANE_OF_B]) set_class_name("M-Ring type ?", METHOD_ID_UNKNOWN);
    else set_class_name("Loop, M-Ring type A", 51);
  } else {
    // One band: the rows play the line; one stack: the columns.
    int line = lines == SHOOT_ONE_BAND ? PLANE_OF_R : PLANE_OF_C;
    if (T[line] == 2) {
      if (line == PLANE_OF_R) alc2_row_box();
      else alc2_col_box();
    } else if (T[line]) {
      set_class_name("Loop, M-Ring type B", 52);
    } else if (L[PLANE_OF_R] == 2) {
      alc2_box_row();
    } else if (L[PLANE_OF_C] == 2) {
      alc2_box_col();
    } else {
      set_class_name("Loop, M-Ring type D", METHOD_MRING_D);
    }
  }
  if (st.hist_B[0] != st.ntruths) {
    append_class_name(", grouped");
    st.class_flags |= CLASS_GROUPED;
  }
  st.class_flags |= CLASS_ALC2_MRING;
  return true;
}

static void add_als_kind_flags(ClassStats& st) {
  if (st.als_kinds & ALS_KINDS_CELL) st.class_flags |= CLASS_USED_ALS;
  if (st.als_kinds & ALS_KINDS_HIDDEN) st.class_flags |= CLASS_USED_AHS;
}

// Cell truths in one plane that are no naked subset, XY-Ring or Sue de Coq: named through the
// best ALS cover.
static void name_cells_by_als(ClassStats& st) {
  class_trace("class_rank0_als");
  bool covers = find_als_covers(0x07) && g_dlx_count != 0;
  if (covers) st.als_pick = (i16)best_als_cover();
  if (!covers || st.als_pick == -1) {
    set_class_name("Complex Rank 0 Loop", 184);
    return;
  }
  switch (st.als_form) {
    case 0: case 1: case 2: case 3:
      set_class_name("Complex Rank 0 Loop", 184);
      return;
    case 4: set_class_name("Single ALS (!)", METHOD_ID_UNKNOWN); break;
    case 5:
      if (oneshoot() == 2) set_class_name("Sue De Coq", 202);
      else set_class_name("ALS-XZ Rule, 2-Link Cell", 206);
      break;
    case 7: set_class_name("Single ALS Loop", 204); break;
    case 12:
      if (st.als_count == 2) {
        if (oneshoot() == 2) set_class_name("Sue De Coq", 202);
        else set_class_name("ALS-XZ Rule, Double Link", 205);
      } else if (st.als_count == 3) {
        set_class_name("ALS-XZ Rule, Triple Link", 207);
      } else {
        set_class_name("Multi ALS Loop", 208);
      }
      break;
    case 13: case 15: set_class_name("Multi ALS+Cell Loop", 209); break;
    default: set_class_name("UNK Rank 0 ALS Structure", METHOD_ID_UNKNOWN); break;
  }
  add_als_kind_flags(st);
}

static void name_cells(ClassStats& st) {
  class_trace("class_rank0_cells");
  int n = st.ntruths;
  if (st.one_house && n >= 2 && n <= CLASS_LIST_TRUTHS) {
    set_class_name(g_naked_subset_name[subset_index(n)], g_naked_subset_id[subset_index(n)]);
    if (st.nrows == 1) append_class_name(", Row");
    else if (st.ncols == 1) append_class_name(", Column");
    else if (st.nboxes == 1) append_class_name(", Box");
    if (st.locked_extra) append_class_name(", Locked");
  } else if (n == st.truth_sizes[2] && n == st.hist_U[2]) {
    if (n == 4) {
      set_class_name("XY-Ring, continuous", 49);
      st.class_flags |= CLASS_XY_RING;
    } else {
      set_class_name("XY-Loop, continuous", 175);
    }
  } else if (oneshoot() == 2) {
    set_class_name(st.max_overlap ? "Sue De Coq, Locked" : "Sue De Coq", st.max_overlap ? 203 : 202);
  } else {
    name_cells_by_als(st);
  }
}

// Truths of one plane: hidden subsets of one line or box, all-row/column/box loops, and the
// cell logics.
static void name_one_plane(ClassStats& st) {
  int n = st.ntruths;
  int t = st.truth0;
  int plane = t >= 0 && t < NCONSTRAINTS ? t / 81 : -1;
  switch (plane) {
    case PLANE_OF_R:
      if (n > CLASS_LIST_TRUTHS || st.nrows != 1) set_class_name("Continuous All Row Loop", 181);
      else set_subset_name("Hidden %s, Row", g_hidden_subset_id[subset_index(n)]);
      break;
    case PLANE_OF_C:
      if (n > CLASS_LIST_TRUTHS || st.ncols != 1) set_class_name("Continuous All Column Loop", 182);
      else set_subset_name("Hidden %s, Column", g_hidden_subset_id[subset_index(n)]);
      break;
    case PLANE_OF_B:
      if (n > CLASS_LIST_TRUTHS || st.nboxes != 1) set_class_name("Continuous All Box Loop", 180);
      else set_subset_name("Hidden %s, Box", g_hidden_subset_id[subset_index(n)]);
      break;
    case PLANE_OF_N:
      name_cells(st);
      break;
    default:   // virtual sets only
      set_class_name("Other Rank 0 Logic", 247);
      break;
  }
}

// Mixed truths named through the best ALS cover found by the search of this stage. Returns false
// when there is no cover to name by.
static bool name_mixed_by_als(ClassStats& st, bool covers) {
  if (!covers) return false;
  class_trace("class_rank0_als_rcnb");
  st.als_pick = (i16)best_als_cover();
  if (st.als_pick == -1) return false;
  bool A = st.als_kinds & ALS_KINDS_CELL;
  bool H = st.als_kinds & ALS_KINDS_HIDDEN;
  if (st.als_count == 1 && st.als_set_sizes <= 7) {
    if (H) set_class_name("Mixed Logic 1-AHS Loop", 210);
    else if (A) set_class_name("Mixed Logic 1-ALS Loop", 211);
    else {
      set_class_name("class_rank0_als_rcnb:1", METHOD_ID_UNKNOWN);
      return true;
    }
  } else if (st.als_count == 2) {
    if (!A) set_class_name("Mixed Logic 2-AHS Loop", 212);
    else if (!H) set_class_name(" Mixed Logic 2-ALS Loop", 213);
    else set_class_name("Mixed ALS+AHS Loop", 216);
  } else {
    if (H && !A) set_class_name("Mixed Logic AHS Loop", 214);
    else if (A && !H) set_class_name("Mixed Logic ALS Loop", 215);
    else if (!A && !H) {
      set_class_name("Unknown ALS/AHS Loop", METHOD_ID_UNKNOWN);
      return true;
    } else set_class_name("Mixed Logic ALS+AHS Loop", 216);
  }
  add_als_kind_flags(st);
  return true;
}

int class_rank0() {
  ClassStats& st = g_class_stats;
  if (st.rank != 0) return 0;
  class_trace("class_rank0");
  st.locked_extra = (u8)(st.nset_stat > st.nused_links ? st.nset_stat - st.nused_links : 0);
  class_trace("alc_test");
  if (name_alc2_shape(st) || name_alc3_shape(st)) return 1;
  int n = st.ntruths;
  if (n == 3 && st.overlaps == 0 && st.truths_in[PLANE_OF_N] == 1 && st.ndigits == 2 &&
      st.links_in[PLANE_OF_N] != 0 && name_m_ring(st))
    return 1;

  bool covers = find_als_covers(0) && g_dlx_count != 0;
  if (st.truths_one_plane) {
    name_one_plane(st);
    return 1;
  }
  if (n == 4 && st.truths_in[PLANE_OF_N] == 2 && st.links_in[PLANE_OF_N] == 0 &&
      st.truth_sizes_in[PLANE_OF_N][2] == 2) {
    set_class_name(st.nlinks == 4 ? "W-Ring, continuous" : "W-Ring, continuous, locked", st.nlinks == 4 ? 47 : 48);
    if (st.hist_B[0] != 4) {
      append_class_name(", grouped");
      st.class_flags |= CLASS_GROUPED;
    }
    st.class_flags |= CLASS_W_RING;
    return 1;
  }
  if (n <= CLASS_LIST_TRUTHS && (st.nrows == 1 || st.ncols == 1 || st.nboxes == 1)) {
    const char* format = st.nrows == 1 ? "Box/Line %s, Row" : st.ncols == 1 ? "Box/Line  %s, Column" : "Box/Line  %s, Box";
    set_subset_name(format, 108);
    st.class_flags |= CLASS_BOX_LINE;
    return 1;
  }
  const u8* U = st.hist_U;
  if (n == U[2]) {
    if (n == st.hist_B[0]) set_class_name("Continuous Loop", 176);
    else set_class_name("Continuous Loop, Grouped", 177);
  } else if (n == st.truth_sizes[2] + 1 && st.truth_sizes[3] == 1 && U[1] == 0 && U[2] == n - 3 && U[3] == 2 &&
             U[4] == 1) {
    if (n == st.hist_B[0]) set_class_name("Continuous Double Loop", 178);
    else set_class_name("Continuous Double Loop, Grouped", 179);
  } else if (!name_mixed_by_als(st, covers)) {
    set_class_name("Other Rank 0 Logic", 247);
  }
  return 1;
}
