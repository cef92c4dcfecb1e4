// Names of one-digit logics: basic, Franken, Mutant, finned, sashimi, reduced, complex and kraken
// fish, endofin patterns, X-Cycles, X-Chains, Skyscrapers, kites, Turbot Fish, Empty Rectangles.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/candidate_nodes.h"
#include "engine/log_format.h"
#include "engine/set_notation.h"
#include "solver/classifier.h"
#include "solver/class_name_helpers.h"
#include "solver/method_table.h"
#include "solver/single_set_naming.h"

const char* const g_fish_names[FISH_SIZES] = {"X-Wing", "Swordfish", "Jellyfish", "Starfish",
                                               "Whale",  "Leviathan", "Greatfish"};
// The id tables run parallel to g_fish_names: entry 0 belongs to two truths, entry 6 to eight or
// more. Where the large sizes have no id of their own the last id repeats.
const int g_fish_basic_ids[FISH_SIZES] = {110, 111, 112, 113, 114, 115, 115};
const int g_fish_franken_ids[FISH_SIZES] = {117, 118, 119, 120, 121, 122, 122};
const int g_fish_finned_ids[FISH_SIZES] = {135, 136, 137, 138, 139, 139, 139};
const int g_fish_sashimi_ids[FISH_SIZES] = {130, 131, 132, 133, 134, 134, 134};
const int g_fish_reduced_ids[FISH_SIZES] = {149, 150, 151, 152, 153, 154, 154};
const int g_fish_endofins_ids[FISH_SIZES] = {142, 143, 144, 145, 146, 147, 147};
const int g_fish_complex_ids[FISH_SIZES] = {156, 157, 158, 159, 160, 161, 161};

constexpr int PL_R = 0, PL_C = 1, PL_B = 3;   // planes of truths_in / links_in
constexpr u8 ROLE_LINK = 0x02;
constexpr u8 ROLE_CROSS_JOIN = 0x08;          // a link joining candidates of two truths
constexpr int FISH_TEXT_CUT = 62;             // characters of fish_sets_text before its blank
constexpr int ONE_DIGIT_LAYER_ID = 115;       // "Rank 0 One-Digit Layer", filed with the large fish
constexpr int LARGE_FISH_REDUCED_ID = 154;
constexpr int LARGE_COMPLEX_FISH_ID = 161;
constexpr int KRAKEN_MAX_ELIMS = 3;           // the kraken fish test takes at most this many

// Clamps at both ends so that the result can index the name and id tables: 3 truths give 1
// (Swordfish), 1 truth gives 0, and 12 truths give 6.
int fish_size_index(int ntruths) {
  int i = ntruths - 2;
  return i < 0 ? 0 : i > FISH_SIZES - 1 ? FISH_SIZES - 1 : i;
}

static void append_name(const char* text) {
  // The bounded length and the remaining size passed to snprintf keep the NUL inside the buffer; a
  // suffix that does not fit is cut.
  size_t len = strnlen(g_class_name, CLASS_NAME_LEN - 1);
  snprintf(g_class_name + len, CLASS_NAME_LEN - len, "%s", text);
}

// A fish format: its first %s takes the fish name of the size, its second fish_sets_text.
static void fish_name(const char* format, const int* ids) {
  const ClassStats& st = g_class_stats;
  int i = fish_size_index(st.ntruths);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The format is chosen at run time, hence the silenced warning. Every format passed in must take
  // at most two strings, in this order. Truths r3 and r7 with links c3 and c4 give "X-Wing, Rows
  // r37/c34 ".
  snprintf(g_class_name, CLASS_NAME_LEN, format, g_fish_names[i], st.fish_sets_text);
#pragma GCC diagnostic pop
  g_class_method_id = ids[i];
}

// Each plane has 81 sets, so set 250 gives 3, a box. A set outside the constraints gives -1, which
// matches none of the PL_ constants.
static int plane_of(int s) { return s >= 0 && s < NCONSTRAINTS ? s / 81 : -1; }

static int elim_count() { return popcount_bits(g_set_bits[VSET_ELIMS]); }

// "r37/c34 ": the truths' and the counted links' set lists without digits, braces and blanks.
static void build_fish_sets_text(ClassStats& st) {
  char* out = st.fish_sets_text;
  out[0] = 0;
  // Eight or more truths leave the text empty, and the fish name then ends after its own words.
  if (st.ntruths >= 8) return;
  char truths[SET_LIST_TEXT_MAX], links[SET_LIST_TEXT_MAX];
  const int flags = SL_LOWER | SL_NO_POSITION | SL_NO_BRACES;
  set_list_text(st.truth_list, st.ntruths, truths, flags);
  set_list_text(st.span_links, st.nspan, links, flags);
  int n = 0;
  for (const char* p = truths; *p && n < FISH_TEXT_CUT; p++)
    if (*p != ' ') out[n++] = *p;
  if (n < FISH_TEXT_CUT) out[n++] = '/';
  for (const char* p = links; *p && n < FISH_TEXT_CUT; p++)
    if (*p != ' ') out[n++] = *p;
  // At most 62 characters were copied, so this blank and the NUL fit exactly into the 64 bytes of
  // fish_sets_text.
  out[n++] = ' ';
  out[n] = 0;
}

// The end of every name but the kites, Skyscrapers, Turbot Fish and Empty Rectangles: the fish
// kind words of the name become class flags.
static int finish_named() {
  ClassStats& st = g_class_stats;
  static const struct {
    const char* word;
    u32 flag;
  } kWords[] = {{"Finned", CLASS_FINNED}, {"Frank", CLASS_FRANKEN}, {"Mutant", CLASS_MUTANT}, {"Sashim", CLASS_SASHIMI}};
  // Only a capital that does not follow a letter starts a word. The table holds prefixes, so
  // "Frank" finds "Franken", while "Reduced F" and "Reduced S" match nothing and set no fish kind
  // flag.
  for (int i = 0; i < CLASS_NAME_LEN && g_class_name[i]; i++) {
    char ch = g_class_name[i];
    if (ch < 'A' || ch > 'Z') continue;
    char before = i > 0 ? g_class_name[i - 1] : ' ';
    if ((before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z')) continue;
    for (const auto& w : kWords)
      if (strncmp(g_class_name + i, w.word, strlen(w.word)) == 0) st.class_flags |= w.flag;
  }
  st.class_flags |= CLASS_ONE_DIGIT_NAMED;
  return 1;
}

// Truths that share candidates.
static int name_overlapping(ClassStats& st) {
  class_trace("class_1d_groupturbo");
  int n = st.ntruths;
  // Tested before the size rule, which would otherwise call this three-truth pattern a Swordfish
  // with endofins.
  if (n == 3 && st.truths_in[PL_R] + st.truths_in[PL_C] == 3 && st.links_in[PL_B] == 2 && st.hist_B[0] <= 2)
    set_class_name("Grouped Turbot Chain", METHOD_GROUPED_TURBOT);
  else if (n <= 6)
    fish_name("%s, Endofins  %s", g_fish_endofins_ids);
  else
    set_class_name("Single Digit Pattern, Endofins", METHOD_SDP_ENDOFINS);
  return finish_named();
}

// At least three truths are required, so a two-truth X-Wing keeps its fish name even if both
// histogram entries equal its truth count.
static bool is_cycle(const ClassStats& st, int n) { return n > 2 && n == st.hist_U[2] && n == st.hist_R[2]; }

static int name_rank0(ClassStats& st) {
  class_trace("class_onedigit_r0");
  int n = st.ntruths;
  if (n > 6) {
    set_class_name("Rank 0 One-Digit Layer", ONE_DIGIT_LAYER_ID);
    return finish_named();
  }
  // nl is the total of counted links over the planes, so a plane whose count equals nl holds all
  // of them. Two row truths with two column links give nl = 2 and li[PL_C] = 2, which names a
  // basic X-Wing in rows, id 110.
  int nl = 0;
  for (int k = 0; k < CLASS_PLANES; k++) nl += st.links_in[k];
  const u8* li = st.links_in;
  int p0 = plane_of(st.truth0);
  if (st.truths_one_plane && st.links_match_truths) {
    // The cycle test comes before the fish forms, so a logic that fits both is named as a loop.
    if (is_cycle(st, n)) {
      set_class_name("X-Cycle (loop)", METHOD_X_CYCLE);
      if (n != st.hist_B[0]) {
        append_name(", grouped");
        st.class_flags |= CLASS_GROUPED;
      }
    } else if (p0 == PL_R && li[PL_C] == nl) {
      fish_name("%s, Rows %s", g_fish_basic_ids);
    } else if (p0 == PL_R && li[PL_B] == nl) {
      fish_name("%s, Franken, Rows %s", g_fish_franken_ids);
    } else if (p0 == PL_C && li[PL_R] == nl) {
      fish_name("%s, Columns %s", g_fish_basic_ids);
    } else if (p0 == PL_C && li[PL_B] == nl) {
      fish_name("%s, Franken, Columns %s", g_fish_franken_ids);
    } else if (p0 == PL_B && (li[PL_C] == nl || li[PL_R] == nl)) {
      fish_name("%s, Franken, Boxes %s", g_fish_franken_ids);
    } else if (st.extra_links) {
      fish_name("%s, Franken %s, Complex", g_fish_complex_ids);
    } else {
      fish_name("%s, Franken %s", g_fish_franken_ids);
    }
    return finish_named();
  }
  const u8* ti = st.truths_in;
  // From here on the truths lie in several planes, or no single plane holds as many links as there
  // are truths.
  if (n == 3 && ti[PL_B] == 2 && st.hist_B[0] <= 2) {
    set_class_name("Double Empty Rectangle", METHOD_DOUBLE_ER);
  } else if (is_cycle(st, n)) {
    if (n == st.hist_B[0]) {
      set_class_name("X-Cycle (loop)", METHOD_X_CHAIN);
    } else {
      set_class_name("X-Cycle, Grouped", METHOD_X_CHAIN_GROUPED);
      st.class_flags |= CLASS_GROUPED;
    }
  } else if ((n == ti[PL_R] && n == li[PL_C] + li[PL_B]) || (n == ti[PL_C] && n == li[PL_R] + li[PL_B]) ||
             (n == ti[PL_R] + ti[PL_B] && n == li[PL_C]) || (n == ti[PL_B] + ti[PL_C] && n == li[PL_R])) {
    // One side keeps to a single plane while the other mixes boxes with one kind of line. Three
    // row truths under two columns and one box land here and become a Franken Swordfish, id 118.
    class_trace("fix_sameset");
    fish_name("%s, Franken, Boxes %s", g_fish_franken_ids);
  } else {
    if (st.extra_links) fish_name("Complex %s, Mutant %s", g_fish_complex_ids);
    else fish_name("%s, Mutant %s", g_fish_franken_ids);
    if (st.nused_links < st.nset_stat) append_name(", Locked");
  }
  return finish_named();
}

static int name_two_truths(ClassStats& st) {
  int p0 = plane_of(st.truth0), p1 = plane_of(st.truth1);
  // Fins count only when some truth candidate lies in more than one counted link; without such an
  // overlap the X-Wing is called sashimi.
  bool finned = st.max_overlap && st.has_fins;
  if (p0 == p1 && (p0 == PL_R || p0 == PL_C)) {
    // Two parallel lines with two candidates each are a Skyscraper, so this must precede the
    // X-Wing names. The direct return skips finish_named, so CLASS_ONE_DIGIT_NAMED stays unset
    // here, as it does for the kites and the box-and-line patterns below.
    if (st.truth_sizes[2] == 2) {
      set_class_name(p0 == PL_R ? "Skyscraper, Rows" : "Skyscraper, Columns", METHOD_SKYSCRAPER);
      if (st.nlinks == 5 && elim_count() >= 2 && st.nset_stat == 0) append_name(", Dual End");
      return 1;
    }
    // The ids 135 and 130 are the two-truth entries of g_fish_finned_ids and g_fish_sashimi_ids
    // and must stay in step with them.
    if (p0 == PL_R) set_class_name(finned ? "X-Wing, Finned, Rows" : "X-Wing, Sashimi, Rows", finned ? 135 : 130);
    else set_class_name(finned ? " X-Wing, Finned, Columns" : "X-Wing, Sashimi, Columns", finned ? 135 : 130);
    return finish_named();
  }
  if (p0 == PL_B && p1 == PL_B) {
    set_class_name("X-Wing, Double Locked", METHOD_DOUBLE_LOCKED);
    return finish_named();
  }
  if ((p0 == PL_R && p1 == PL_C) || (p0 == PL_C && p1 == PL_R)) {
    if (st.hist_B[0] == 2) {
      set_class_name("Two String Kite", METHOD_KITE);
    } else {
      set_class_name("Two String Kite,Grouped", METHOD_KITE_GROUPED);
      st.class_flags |= CLASS_GROUPED;
    }
    return 1;
  }
  // Exactly one truth is a box. Its candidate count decides: two make a strong link and a Turbot
  // Fish, any other count an Empty Rectangle, called filled when max_overlap is 1.
  if ((p0 == PL_B) != (p1 == PL_B)) {
    int box = p0 == PL_B ? st.truth0 : st.truth1;
    if (popcount_bits(g_set_bits[box]) == 2) {
      if (st.hist_B[0] == 2) {
        set_class_name("Turbot Fish", METHOD_TURBOT);
      } else {
        set_class_name("Turbot Fish,Grouped", METHOD_TURBOT_GROUPED);
        st.class_flags |= CLASS_GROUPED;
      }
    } else {
      set_class_name(st.max_overlap == 1 ? "Empty Rectangle, Filled" : "Empty Rectangle", METHOD_EMPTY_RECTANGLE);
    }
    return 1;
  }
  // Reached when neither truth is a box and at least one is not a row or column either.
  set_class_name("Locked 2 Set Pattern!", METHOD_ID_UNKNOWN);
  return 1;
}

// Tests whether every elimination sees the logic through exactly two counted links, of which
// exactly one joins two truths, and whether those links have no truth candidate in common. One
// elimination that fails rejects the whole pattern. The answer is kept in kraken_ok for later
// callers.
bool kraken_pattern() {
  ClassStats& st = g_class_stats;
  if (st.memo_flags & MEMO_KRAKEN_TESTED) return st.kraken_ok;
  // The mark and the negative answer are stored before any test, so each early return below is
  // remembered as a failure too. memo_flags is cleared for every logic, which keeps an old answer
  // from being reused.
  st.memo_flags |= MEMO_KRAKEN_TESTED;
  st.kraken_ok = 0;
  if (st.ntruths < 3 || st.rank < 1 || elim_count() > KRAKEN_MAX_ELIMS) return false;
  const NodeBitset& elims = g_set_bits[VSET_ELIMS];
  int lim = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int e = next_bit_from(elims, 0); e >= 0 && e < lim; e = next_bit_from(elims, e + 1)) {
    // Elimination bits are node numbers, so they are mapped to a candidate before its four sets
    // are read.
    const CandidateNode& nd = g_can_node[g_node_to_can[e]];
    int links[4], nlinks = 0, joining = 0;
    for (int j = 0; j < 4; j++) {
      int s = nd.set[j];
      if (s >= NSETS || !(st.set_role[s] & ROLE_LINK)) continue;
      links[nlinks++] = s;
      if (st.set_role[s] & ROLE_CROSS_JOIN) joining++;
    }
    if (nlinks != 2 || joining != 1) return false;
    // The mask with truth_cands matters: the two links share at least the eliminated candidate
    // itself, and only a shared truth candidate may reject the pattern.
    for (int w = 0; w < NODE_WORDS; w++)
      if (g_set_bits[links[0]].w[w] & g_set_bits[links[1]].w[w] & st.truth_cands.w[w]) return false;
  }
  st.kraken_ok = 1;
  return true;
}

static bool name_kraken_fish(ClassStats& st) {
  class_trace("class_1d_kraken");
  if (!kraken_pattern()) return false;
  int n = st.ntruths;
  const u8* ti = st.truths_in;
  if (n == 3) {
    // Indexed by plane number. The null entry stands at the cell plane, which the loop below does
    // not visit.
    static const char* const kNames[4] = {"Kraken X-Wing, Rows", "Kraken X-Wing, Columns", nullptr,
                                          "Mutant Kraken X-Wing, Boxes"};
    for (int p : {PL_R, PL_C, PL_B})
      if (ti[p] == 2 && st.truth_sizes_in[p][2] <= 2) {
        set_class_name(kNames[p], METHOD_KRAKEN_X_WING);
        return true;
      }
  } else if (n == 4) {
    if (ti[PL_R] == 3 && st.truth_sizes_in[PL_R][2] <= 3) {
      set_class_name("Kraken Swordfish, Rows", METHOD_KRAKEN_SWORDFISH);
      return true;
    }
    if (ti[PL_C] == 3 && st.truth_sizes_in[PL_C][2] <= 3) {
      set_class_name("Kraken Swordfish, Columns", METHOD_KRAKEN_SWORDFISH);
      return true;
    }
  } else if (n == 5 && st.truth_sizes[2] <= 4) {
    // At least one of the five truths must have a candidate count other than two; otherwise the
    // logic goes on to the X-Chain test.
    set_class_name("Kraken Fish", METHOD_KRAKEN_FISH);
    return true;
  }
  return false;
}

static bool name_x_chain(ClassStats& st) {
  int n = st.ntruths;
  if (n != st.hist_U[2]) return false;
  class_trace("class_1d_xchain");
  int ts2 = st.truth_sizes[2], hb0 = st.hist_B[0];
  // Three box truths are settled before the chain names. One truth with one or two open candidates
  // is enough for the Turbot Fish name; if there is none, all three count as empty rectangles.
  if (n == 3 && st.truths_in[PL_B] == 3) {
    if (st.truth_sizes[1] + st.truth_sizes[2] > 0) set_class_name("Turbot Fish, Triple Box", METHOD_TURBOT_3BOX);
    else set_class_name("Triple Empty Rectange", METHOD_TRIPLE_ER);
    return true;
  }
  // A plain chain needs two open candidates in every truth as well as hist_B[0] equal to the truth
  // count.
  if (n == hb0 && n == ts2) {
    set_class_name("X-Chain", METHOD_X_CHAIN);
    return true;
  }
  // Grouped chains may hold larger truths. With n = 4 and three two-candidate truths, hist_B[0] =
  // 3 is accepted, while hist_B[0] = 2 returns false and leaves the logic to the fish names.
  if (n == ts2 || (n == ts2 + 1 && hb0 == ts2) || hb0 == ts2) {
    set_class_name("X-Chain, Grouped", METHOD_X_CHAIN_GROUPED);
    st.class_flags |= CLASS_GROUPED;
    return true;
  }
  return false;
}

static int name_complex(ClassStats& st) {
  // The last resort of rank 1: it accepts whatever the earlier tests refused, so it has no failure
  // return. Up to six truths get a fish name and the id of their size; larger logics share
  // METHOD_COMPLEX_SDP.
  st.class_flags |= CLASS_COMPLEX_FISH;
  int n = st.ntruths;
  int p0 = plane_of(st.truth0);
  if (st.truths_one_plane) {
    static const char* const kFormats[3] = {"Complex %s, Rows %s", "Complex %s, Columns %s", "Complex %s, Boxes %s"};
    static const char* const kLarge[3] = {"Complex 1 Digit Pattern, Rows", "Complex 1 Digit Pattern, Columns",
                                          "Complex 1 Digit Pattern, Boxes"};
    int k = p0 == PL_R ? 0 : p0 == PL_C ? 1 : 2;
    if (n <= 6) fish_name(kFormats[k], g_fish_complex_ids);
    else set_class_name(kLarge[k], METHOD_COMPLEX_SDP);
  } else {
    if (n <= 6) fish_name("Complex %s, %s", g_fish_complex_ids);
    else set_class_name("Complex 1 Digit Pattern", METHOD_COMPLEX_SDP);
  }
  return finish_named();
}

// Finned, sashimi and reduced fish of one plane, and the finned X-Cycles; false when the link
// counts fit neither the single-ended nor the dual-ended form.
static bool name_finned_fish(ClassStats& st) {
  int n = st.ntruths;
  int p0 = plane_of(st.truth0);
  const u8* li = st.links_in;
  bool single = false, dual = false;
  if (p0 == PL_R || p0 == PL_C) {
    // Counts the crossing lines and the boxes; links in the truths' own plane are left out. Three
    // row truths under three columns and one box give 4 = n + 1, a single-ended fish, while a
    // total of 6 = n + 3 is dual-ended.
    int other = li[p0 == PL_R ? PL_C : PL_R] + li[PL_B];
    single = other == n + 1;
    dual = other == n + 3;
  } else if (p0 == PL_B) {
    // Box truths need as many box links as truths, plus n + 1 lines. They have no dual-ended form,
    // which is why both box entries in each format table below are the same.
    single = li[PL_B] == n && li[PL_R] + li[PL_C] == n + 1;
  }
  if (!single && !dual) return false;
  int k = p0 == PL_R ? 0 : p0 == PL_C ? 1 : 2;
  // Tested before the fish names, so a loop with one irregular entry, such as n = 4 with hist_R[2]
  // = 3 and hist_R[3] = 1, is named a finned X-Cycle.
  bool cycle = n == st.hist_R[2] + 1 && st.hist_R[3] == 1 && st.no_min_cover;
  bool finned = st.no_min_cover && st.has_fins;
  if (cycle) {
    static const char* const kCycle[3] = {"X-Cycle, Finned, Rows", "X-Cycle, Finned, Columns", "X-Cycle, Finned, Boxes"};
    set_class_name(k == 1 && dual ? "X-Cycle, Finned Columns" : kCycle[k],
             st.rank1_hint ? METHOD_X_CYCLE_REDUCED : METHOD_X_CYCLE_FINNED);
    return true;
  }
  // [rows, columns, boxes][single, dual]
  static const char* const kReducedF[3][2] = {{"%s, Reduced F, Rows %s", "%s, Reduced F, Rows, dual-ends %s"},
                                              {"%s, Reduced F,Columns %s", "%s, Reduced F, Columns, dual-ends %s"},
                                              {"%s, Reduced F, Boxes %s", "%s, Reduced F, Boxes %s"}};
  static const char* const kReducedS[3][2] = {{"%s, Reduced S, Rows %s", "%s, Reduced S, Rows, dual-ends %s"},
                                              {"%s, Reduced S Columns %s", "%s, Reduced S, Columns, dual-ends %s"},
                                              {"%s, Reduced S, Boxes %s", "%s, Reduced S, Boxes %s"}};
  static const char* const kFinned[3][2] = {{"%s, Finned, Rows %s", "%s, Finned, Rows, dual-ends %s"},
                                            {"%s, Finned,Columns %s", "%s, Finned, Columns, dual-ends %s"},
                                            {"%s, Finned, Boxes %s", "%s, Finned, Boxes %s"}};
  static const char* const kSashimi[3][2] = {{"%s, Sashimi, Rows %s", "%s, Sashimi, Rows, dual-ends %s"},
                                             {"%s, Sashimi Columns %s", "%s, Sashimi, Columns, dual-ends %s"},
                                             {"%s, Sashimi, Boxes %s", "%s, Sashimi, Boxes %s"}};
  int form = dual ? 1 : 0;
  // The rank-1 hint takes precedence over the fin test, which then only selects the F or S
  // wording. Without the hint, a finned single-ended fish of three rows becomes "Swordfish,
  // Finned, Rows", id 136.
  if (st.rank1_hint) fish_name(finned ? kReducedF[k][form] : kReducedS[k][form], g_fish_reduced_ids);
  else if (finned) fish_name(kFinned[k][form], g_fish_finned_ids);
  else fish_name(kSashimi[k][form], g_fish_sashimi_ids);
  return true;
}

static int name_rank1_many(ClassStats& st) {
  // The order goes from narrow to general. Kraken fish need links that do not overlap, and finned
  // fish need truths of one plane and no extra links; name_complex takes the rest.
  if (st.max_overlap == 0 && name_kraken_fish(st)) return finish_named();
  if (name_x_chain(st)) return finish_named();
  if (st.extra_links == 0 && st.truths_one_plane && name_finned_fish(st)) return finish_named();
  return name_complex(st);
}

// Reduced when the links overlap, else complex.
static void name_reduced_or_complex(const ClassStats& st) {
  if (st.max_overlap) fish_name("%s, %s, reduced", g_fish_reduced_ids);
  else fish_name("Complex %s %s", g_fish_complex_ids);
}

static int name_rank2_up(ClassStats& st) {
  int n = st.ntruths, rank = st.rank;
  // A negative rank means that no cover was found, so the rank comparisons below would be
  // meaningless.
  if (rank < 0) {
    set_class_name("Odd Complex Fish", METHOD_ID_UNKNOWN);
  } else if (rank == 2 && n >= 3 && n <= 6) {
    if (st.max_elim_links == 3) {
      // class_kraken_set is called only when the logic lacks overlap or fins. If it returns
      // nonzero, no fish name is written over g_class_name.
      if ((st.max_overlap && st.has_fins) || !class_kraken_set()) fish_name("%s, 3-Way Overlap %s", g_fish_complex_ids);
    } else if (st.min_elim_links < 3) {
      name_reduced_or_complex(st);
    } else {
      fish_name("Complex %s %s", g_fish_complex_ids);
    }
  } else if (rank >= 3 && n <= 6) {
    // An elimination in no more links than the rank makes the fish a candidate for "reduced". Rank
    // 3 with four truths, min_elim_links 3 and overlapping links gives a reduced Jellyfish, id
    // 151.
    if (st.min_elim_links <= rank) name_reduced_or_complex(st);
    else fish_name("Complex %s %s", g_fish_complex_ids);
  } else if (st.min_elim_links <= rank && st.max_overlap) {
    set_class_name("Large Fish, reduced", LARGE_FISH_REDUCED_ID);
  } else {
    set_class_name("Large Complex Fish ", LARGE_COMPLEX_FISH_ID);
  }
  return finish_named();
}

// Names a logic of one digit and returns 1 on every route. Shared truth candidates are tested
// before the rank, so such logics get an endofin or grouped turbot name whatever their rank. After
// that rank 0, rank 1 and all other ranks, the missing one included, have their own namer.
int class_onedigit() {
  ClassStats& st = g_class_stats;
  class_trace("class_onedigit");
  // Must come before every namer, as fish_name reads this text from the statistics record.
  build_fish_sets_text(st);
  // Rank plus truths is the size of the smallest cover, so this is 1 when a single elimination
  // comes with more links than that cover needs. Four truths of rank 1 with six links give 5 < 6.
  st.extra_links = elim_count() == 1 && st.rank + st.ntruths < st.nlinks;
  if (st.overlaps) return name_overlapping(st);
  if (st.rank == 0) return name_rank0(st);
  if (st.rank == 1) {
    // Runs ahead of the rank-1 namers because they read has_fins to tell finned from sashimi.
    get_fins(8);
    return st.ntruths <= 2 ? name_two_truths(st) : name_rank1_many(st);
  }
  return name_rank2_up(st);
}
