// ALS and AHS naming and rank-2 naming: logics built on small candidate grids and technique
// positions, named through the classifier and through the ALS stages on its statistics.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/link_cover.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/als_naming.h"
#include "solver/classifier.h"
#include "solver/rank2_naming.h"
#include "support/engine_reset.h"
#include "support/grid_names.h"
#include "naming_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

// A grid holding exactly the listed candidates open, written "<row><col>:<digits>" per cell.
void load_cells(const std::string& cells) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  std::stringstream ss(cells);
  std::string w;
  while (ss >> w)
    for (size_t i = 3; i < w.size(); i++) g_can_state[cand(w[0] - '0', w[1] - '0', w[i] - '0')] = CAN_OPEN;
  rebuild_candidate_model();
  reset_edit_buffer();
  find_all_als();
  g_fake_windows.clear();
  g_stop = 0;
}

// A technique-library grid: givens ('+' before placed digits), then "<digit><row><column>"
// candidates deleted.
void load_library_grid(const std::string& givens, const std::string& deleted) {
  std::string puzzle;
  for (char ch : givens)
    if (ch != '+') puzzle += ch;
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  std::stringstream ss(deleted);
  std::string w;
  while (ss >> w) {
    int c = cand(w[1] - '0', w[2] - '0', w[0] - '0');
    if (g_can_state[c] & CAN_OPEN) g_can_state[c] = 0;
  }
  rebuild_candidate_model();
  reset_edit_buffer();
  find_all_als();
  g_fake_windows.clear();
  g_stop = 0;
}

int classify(const std::string& truths, const std::string& links) {
  return evaluate_and_classify(make_named_path(truths, links));
}

}  // namespace

// Hand-made cell logics: the classifier names them by rank and, on its statistics, the cell-ALS
// stage names them after their best cover.
//   ALS-XZ:  ALSs r1c1-r1c2 {123} and r5c1-r5c4 {134}, linked by 1 in column 1; 3 leaves r1c4.
//   XY-Wing: three two-cell ALSs chained by 1 (column 1) and 6 (column 5); 5 leaves r1c9.
//   Blossom: stem r5c5 {12}, petals r1c5-r1c6 {157} and r5c1-r9c1 {258}; 5 leaves r1c1.
TEST(AlsNaming, CellLogicsNamedByTheirCover) {
  struct Case {
    const char* what;
    const char* cells;
    const char* truths;
    const char* links;
    int rank;
    const char* name;
    int method, count;
  } cases[] = {
      {"ALS-XZ", "11:12 12:23 51:14 54:34 14:37", "N11 N12 N51 N54", "C11 R12 R13 C43 R54", 1, "ALS-XZ Rule", 219, 2},
      {"ALS-XY-Wing", "11:12 12:25 51:14 55:46 85:67 89:57 19:59", "N11 N12 N51 N55 N85 N89",
       "C11 R12 R15 R54 C56 R87 C95", 1, "ALS-XY Wing", 220, 3},
      {"Death Blossom", "55:12 15:17 16:57 51:28 91:58 11:59", "N55 N15 N16 N51 N91",
       "C51 R17 R52 C18 R15 C15", 1, "Death Blossom", 218, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_cells(c.cells);
    ASSERT_EQ(classify(c.truths, c.links), 1);
    EXPECT_EQ(g_class_stats.rank, c.rank);
    EXPECT_GE(g_nelims, 1);
    ASSERT_EQ(class_rank1_als_nn(), 1);
    EXPECT_STREQ(g_class_name, c.name);
    EXPECT_EQ(g_class_method_id, c.method);
    EXPECT_EQ(g_class_stats.class_flags & (CLASS_USED_ALS | CLASS_USED_AHS | CLASS_FROM_REDUCED), CLASS_USED_ALS);
    int n = 0, pick = g_class_stats.als_pick;
    ASSERT_TRUE(pick >= 0 && pick < g_dlx_count);
    for (int i = 0; i < g_cover_flags[pick]; i++) n += (g_cover_rows[pick][i] & COVER_ALS_FLAG) != 0;
    EXPECT_EQ(n, c.count);
  }
}

// A rank-2 cell logic is named by the rank-2 stage through its cover, as a reduced ALS logic:
// a three-petal Death Blossom, stem r5c5 {123}, whose eliminated 5 at r9c6 sees three links.
TEST(AlsNaming, RankTwoCellLogicNamedThroughItsCover) {
  load_cells("55:123 15:17 16:57 51:28 91:58 85:36 84:56 96:59");
  ASSERT_EQ(classify("N55 N15 N16 N51 N91 N85 N84", "C51 R17 R52 C18 C53 R86 C65 R95 B85"), 1);
  EXPECT_EQ(g_class_stats.rank, 2);
  EXPECT_EQ(g_class_stats.max_elim_links, 3);
  EXPECT_STREQ(g_class_name, "Death Blossom, Red.");
  EXPECT_EQ(g_class_method_id, 223);
  EXPECT_EQ(g_paths[g_cur_path].method_id, 223);
  EXPECT_EQ(g_class_stats.class_flags & (CLASS_USED_ALS | CLASS_FROM_REDUCED), CLASS_USED_ALS | CLASS_FROM_REDUCED);
}

// The all-kinds stage on the ALS-XZ, and on its mirror with digits and columns swapped, where the
// two ALSs become AHSs of row 1 ({12} in c1-c3) and row 5 ({14} in c1,c3,c4).
TEST(AlsNaming, AllKindsStageNamesByAlsKind) {
  struct Case {
    const char* what;
    const char* cells;
    const char* truths;
    const char* links;
    const char* name;
    int method;
    u32 flags;
  } cases[] = {
      {"two ALSs", "11:12 12:23 51:14 54:34 14:37", "N11 N12 N51 N54", "C11 R12 R13 C43 R54", "Multi ALS Logic", 230,
       CLASS_USED_ALS},
      {"two AHSs", "11:19 12:12 13:24 17:49 51:19 53:49 54:14", "R11 R12 R51 R54", "C11 N12 N13 C34 N54",
       "Multi AHS Logic", 231, CLASS_USED_AHS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_cells(c.cells);
    ASSERT_EQ(classify(c.truths, c.links), 1);
    EXPECT_EQ(g_class_stats.rank, 1);
    ASSERT_EQ(find_als_covers(0), 1);
    ASSERT_GT(g_dlx_count, 0);
    ASSERT_EQ(class_rank1_als_rcnb(), 1);
    EXPECT_STREQ(g_class_name, c.name);
    EXPECT_EQ(g_class_method_id, c.method);
    EXPECT_EQ(g_class_stats.class_flags & (CLASS_USED_ALS | CLASS_USED_AHS | CLASS_GROUPED | CLASS_FROM_REDUCED), c.flags);
  }
}

// The cover search runs once per mask and classification; a search with another mask drops the
// best cover chosen among the old covers, so a later choice never indexes the new list with a
// stale pick.
TEST(AlsNaming, CoverSearchIsKeptPerMask) {
  load_cells("11:12 12:23 51:14 54:34 14:37");
  ASSERT_EQ(classify("N11 N12 N51 N54", "C11 R12 R13 C43 R54"), 1);
  ClassStats& st = g_class_stats;
  ASSERT_EQ(find_als_covers(7), 1);
  int found = g_dlx_count;
  ASSERT_GT(found, 0);
  int pick = best_als_cover();
  ASSERT_GE(pick, 0);
  g_dlx_count = 0;
  EXPECT_EQ(find_als_covers(7), 1);
  EXPECT_EQ(g_dlx_count, 0);   // not searched again
  EXPECT_EQ(best_als_cover(), pick);
  ASSERT_EQ(find_als_covers(0x3F), 1);   // another mask: searched anew
  EXPECT_GT(g_dlx_count, 0);
  EXPECT_EQ(st.memo_flags & 0x02, 0u);
  EXPECT_EQ(st.als_pick, -1);
  int again = best_als_cover();
  ASSERT_GE(again, 0);
  EXPECT_LT(again, g_dlx_count);
  // Refusals: mask 0 with no plane of two multi-candidate truths, and too many ALSs to pick.
  st.memo_flags = 0;
  memset(st.truths_in, 0, sizeof st.truths_in);
  EXPECT_EQ(find_als_covers(0), 0);
  EXPECT_EQ(g_dlx_count, 0);
}

TEST(AlsNaming, TooManyAlsPickedFindsNoCover) {
  std::string cells;
  // Cells {12}, {23}, ... {91} round rows 1 and 2: every run of 2 to 6 cells is an ALS.
  for (int r = 1; r <= 2; r++)
    for (int c = 1; c <= 9; c++) cells += std::to_string(r * 10 + c) + ":" + std::to_string(c) + std::to_string(c % 9 + 1) + " ";
  load_cells(cells);
  ASSERT_GT(g_nals, ALS_COVER_LIST_MAX);
  ClassStats& st = g_class_stats;
  memset(&st, 0, sizeof st);
  for (int n = 0; n < g_inode && n < MAX_NODES; n++) bit_set(st.truth_cands, n);
  g_dlx_count = 5;
  EXPECT_EQ(find_als_covers(7), 0);
  EXPECT_EQ(g_dlx_count, 0);
  EXPECT_EQ(best_als_cover(), -1);
}

// Row 1 holds r1c1 {12}, r1c2 {23}, r1c3 {123}: the pair r1c1-r1c2 is an ALS of bivalue cells,
// the pairs with r1c3 are not. Covers are laid out by hand.
TEST(AlsNaming, BestCoverSkipsLoneBivalueAlsAndKeepsTheFirstOfEqualScore) {
  load_cells("11:12 12:23 13:123 55:45");
  auto row_als = [](int c1, int c2) {
    u16 want = (u16)(1u << (c1 - 1) | 1u << (c2 - 1));
    for (int a = 0; a < g_nals; a++)
      if (g_als_cand[a][0] == 0 && g_als_cand[a][1] == 0 && g_als_digits[a] == want) return a;
    ADD_FAILURE() << "no row ALS " << c1 << c2;
    return 0;
  };
  int bivalue = row_als(1, 2), a13 = row_als(1, 3), a23 = row_als(2, 3);
  EXPECT_EQ(g_als_cand[bivalue][3], 4);
  const int n11 = 162, n12 = 163, n13 = 164;
  static i16 rows[4][3];
  i16 layout[4][3] = {{(i16)(bivalue | COVER_ALS_FLAG), n13, 0},
                      {(i16)(a13 | COVER_ALS_FLAG), n12, 0},
                      {(i16)(a23 | COVER_ALS_FLAG), n11, 0},
                      {(i16)(a13 | COVER_ALS_FLAG), (i16)(bivalue | COVER_ALS_FLAG), 0}};
  memcpy(rows, layout, sizeof rows);
  ClassStats& st = g_class_stats;
  memset(&st, 0, sizeof st);
  for (int k = 0; k < 4; k++) {
    g_cover_rows[k] = rows[k];
    g_cover_flags[k] = 2;
  }
  g_dlx_count = 4;
  EXPECT_EQ(best_als_cover(), 1);
  EXPECT_EQ(st.als_pick, 1);
  EXPECT_EQ(st.als_form, 5);
  EXPECT_EQ(st.als_count, 1);
  EXPECT_EQ(st.als_nsets, 1);
  EXPECT_EQ(st.als_kinds, 0x01);
  EXPECT_EQ(st.als_set_sizes, 1u << 2);
  // Remembered within the classification, even when the covers change under it.
  g_dlx_count = 0;
  EXPECT_EQ(best_als_cover(), 1);
  // Without the plain-set covers the two-ALS cover wins with form 12.
  st.memo_flags = 0;
  g_cover_rows[0] = rows[3];
  g_dlx_count = 1;
  EXPECT_EQ(best_als_cover(), 0);
  EXPECT_EQ(st.als_form, 12);
  EXPECT_EQ(st.als_count, 2);
  // A cover of the lone bivalue ALS only qualifies for nothing.
  st.memo_flags = 0;
  g_cover_rows[0] = rows[0];
  EXPECT_EQ(best_als_cover(), -1);
  EXPECT_EQ(st.als_form, 0);
}

TEST(AlsNaming, DescribeAls) {
  load_cells("11:12 12:23 13:123 22:13");
  int described = 0;
  char text[64];
  for (int a = 0; a < g_nals; a++) {
    describe_als(text, sizeof text, a);
    if (g_als_cand[a][0] == 0 && g_als_digits[a] == 0x3) {
      EXPECT_STREQ(text, "als:(123)r1c12\n");
      described++;
    }
    if (g_als_cand[a][0] == 1 && g_als_digits[a] == 0x3) {
      EXPECT_STREQ(text, "als:(123)r12c2\n");
      described++;
    }
    if (g_als_cand[a][0] == 2 && g_als_digits[a] == 0x11) {
      EXPECT_STREQ(text, "als:(123)b1a15\n");
      described++;
    }
  }
  EXPECT_EQ(described, 3);
  for (int bad : {-1, g_nals, MAX_ALS, 100000}) {
    describe_als(text, sizeof text, bad);
    EXPECT_STREQ(text, "als:(?)?\n");
  }
  describe_als(text, 4, 0);   // cut to the buffer
  EXPECT_EQ(strlen(text), 3u);
}

// The rank-2 stage's decisions on hand-set profiles (no cell truths, no three-candidate truth,
// the kraken test already run with the given result).
TEST(Rank2Naming, ProfilesGetTheirNames) {
  struct Case {
    const char* what;
    int ntruths, nlinks, u1, u2, u3, u4;
    int min_e, max_e, overlap, kraken, nelims, nset_stat;
    u32 signature;
    const char* name;
    int method;
    u32 flags;
  } cases[] = {
      {"kraken chain, 3 links", 6, 9, 0, 6, 0, 0, 2, 3, 1, 1, 1, 1, 0, "Kraken End Chain, 3-Way Overlap", 196, 0},
      {"kraken chain, reduced", 6, 9, 0, 6, 0, 0, 2, 2, 1, 1, 1, 1, 0, "Kraken End Chain, reduced", 173, 0},
      {"chain, 3 links", 6, 9, 0, 6, 0, 0, 3, 3, 1, 0, 1, 1, 0, "Chain, 3-Way Overlap", 196, 0},
      {"chain, reduced", 6, 9, 0, 6, 0, 0, 2, 2, 1, 0, 1, 1, 0, "Chain, Reduced", 198, 0},
      {"chain, no overlap", 6, 9, 0, 6, 0, 0, 2, 2, 0, 0, 1, 1, 0, "Other Chains", 251, 0},
      {"branched", 8, 11, 0, 4, 3, 1, 2, 2, 1, 0, 2, 0, 0x14902E0, "Branched Chain, reduced", 200, 0},
      {"branched, dual end", 8, 12, 0, 4, 3, 1, 2, 2, 1, 0, 2, 0, 0x14902E0, "Branched Chain, reduced, Dual End", 200, 0},
      {"branched, one elimination", 8, 12, 0, 4, 3, 1, 2, 2, 1, 0, 1, 0, 0x14902E0, "Branched Chain, reduced", 200, 0},
      {"three-way vector", 6, 9, 0, 4, 2, 0, 3, 3, 1, 0, 1, 1, 0x16D0090, "Chain, 3-Way Overlap", 196, 0},
      {"generic, reduced", 5, 8, 1, 3, 1, 0, 2, 2, 1, 0, 1, 1, 0, "Rank 2 Logic, reduced", 248, 0},
      {"generic", 5, 8, 1, 3, 1, 0, 3, 3, 0, 0, 1, 1, 0, "Rank 2 Logic,", 251, 0},
      {"generic, kraken", 5, 8, 1, 3, 1, 0, 3, 3, 0, 1, 1, 1, 0, "Kraken End Chain, 3-Way Overlap", 196, 0},
      {"many branches, reduced", 6, 9, 0, 3, 3, 0, 2, 2, 1, 0, 1, 1, 0, "Chain, Reduced", 198, 0x1000},
      {"many branches", 6, 9, 0, 3, 3, 0, 3, 4, 0, 0, 1, 1, 0, "Other Chains", 251, 0x1000},
      {"many branches, 3 links", 6, 9, 0, 3, 3, 0, 3, 3, 0, 0, 1, 1, 0, "Chain, 3-Way Overlap", 196, 0},
  };
  static const i16 truths[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  load_cells("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClassStats& st = g_class_stats;
    memset(&st, 0, sizeof st);
    st.truth_list = truths;
    st.rank = 2;
    st.ntruths = c.ntruths;
    st.nlinks = c.nlinks;
    st.hist_U[1] = (u8)c.u1;
    st.hist_U[2] = (u8)c.u2;
    st.hist_U[3] = (u8)c.u3;
    st.hist_U[4] = (u8)c.u4;
    st.truths_in[0] = (u8)c.ntruths;
    st.min_elim_links = (u8)c.min_e;
    st.max_elim_links = (u8)c.max_e;
    st.max_overlap = (u8)c.overlap;
    st.memo_flags = 0x04;
    st.kraken_ok = (u8)c.kraken;
    st.nset_stat = c.nset_stat;
    st.signature = c.signature;
    g_nelims = c.nelims;
    g_class_name[0] = 0;
    ASSERT_EQ(class_rank2(), 1);
    EXPECT_STREQ(g_class_name, c.name);
    EXPECT_EQ(g_class_method_id, c.method);
    EXPECT_EQ(st.class_flags, c.flags);
  }
  for (int rank : {-1, 0, 1, 3}) {
    g_class_stats.rank = rank;
    g_class_name[0] = 0;
    EXPECT_EQ(class_rank2(), 0);
    EXPECT_STREQ(g_class_name, "");
  }
}

// The ALS-XZ position of the technique library (copied into logic_techniques.txt): its six cell
// truths and single elimination without overlap pass the Death Blossom test before the cover's
// form is read, one of its cells standing as the stem of two ALSs.
TEST(AlsNaming, LibraryAlsXzPosition) {
  load_library_grid(".24.6.+7..5.74.9.1.....+7......+5.9+4+87+14+7.+6.85.3..8..7.6.+7......46.+46..3.+57.5.7+4+61..",
                    "314 819 225 134 237 937 238 938 239 839 269 372 972 973 274 291 891 999");
  ASSERT_EQ(classify("N14 N16 N25 N18 N19 N38", "B21 R23 B28 B33 B38 B39 R15"), 1);
  EXPECT_EQ(g_class_stats.rank, 1);
  ASSERT_EQ(class_rank1_als_nn(), 1);
  EXPECT_STREQ(g_class_name, "Death Blossom");
  EXPECT_EQ(g_class_method_id, 218);
  EXPECT_EQ(g_class_stats.als_form, 12);   // the best cover: two ALSs
  int pick = g_class_stats.als_pick, stems = 0;
  for (int i = 0; i < g_cover_flags[pick]; i++) stems += (g_cover_rows[pick][i] & COVER_ALS_FLAG) == 0;
  EXPECT_EQ(stems, 1);
}

// The blossom test of the rank-1 Death Blossom above, then with a stem digit among the
// eliminated digits, and with a petal no counted link of the stem reaches.
TEST(AlsNaming, DeathBlossomNeedsFreeStemDigitsAndReachedPetals) {
  for (int variant = 0; variant < 3; variant++) {
    SCOPED_TRACE(variant);
    load_cells("55:12 15:17 16:57 51:28 91:58 11:59");
    ASSERT_EQ(classify("N55 N15 N16 N51 N91", "C51 R17 R52 C18 R15 C15"), 1);
    ClassStats& st = g_class_stats;
    ASSERT_EQ(find_als_covers(7), 1);
    NodeBitset saved = g_set_bits[VSET_ELIMS];
    if (variant == 1) bit_set(g_set_bits[VSET_ELIMS], g_can_to_node[cand(1, 5, 1)]);
    if (variant == 2) st.set_role[sets_of("R52")[0]] &= (u8)~0x02;
    st.als_pick = -1;
    EXPECT_EQ(death_blossom(), variant == 0 ? 1 : 0);
    EXPECT_EQ(st.als_pick >= 0, variant == 0);
    g_set_bits[VSET_ELIMS] = saved;
  }
}
