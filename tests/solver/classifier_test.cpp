// The logic classifier: ranks, method ids and names of the pattern fixtures and of hand-made
// logics for each special case, the statistics it builds, and its refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "files/settings.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/search_schedule.h"
#include "solver/single_set_naming.h"
#include "solver/step_solver.h"
#include "support/engine_reset.h"
#include "support/grid_names.h"
#include "naming_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

// As an engine pass does: the model, then the ALS table the ALS naming reads.
void after_load() {
  rebuild_candidate_model();
  find_all_als();
  reset_edit_buffer();
  g_fake_windows.clear();
  g_stop = 0;
}

// A technique-library grid: givens ('+' before placed digits), then "<digit><row><column>"
// candidates deleted.
void load_grid(const std::string& givens, const std::string& deleted = "") {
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
  after_load();
}

// A grid holding exactly the listed candidates open.
void load_open(const std::vector<int>& open) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  for (int c : open) g_can_state[c] = CAN_OPEN;
  after_load();
}

// A fresh path of the truths and links, links taking part.
int make_path(const std::vector<int>& truths, const std::vector<int>& links) {
  reset_edit_buffer();
  new_path(1);
  g_paths[g_cur_path].flags = 0;
  for (int s : links) set_bit_set(*g_link_bits, s);
  for (int s : truths) {
    set_bit_set(*g_truth_bits, s);
    set_bit_clear(*g_link_bits, s);
  }
  GBg(g_cur_path, SETF_LINK_USED);
  return g_cur_path;
}

int classify_pattern(const std::string& name) {
  for (const TechniqueLine& p : read_technique_file("logic_techniques.txt"))
    if (p.name == name) {
      load_grid(p.givens, p.deleted);
      return make_path(sets_of(p.truths), sets_of(p.links));
    }
  ADD_FAILURE() << "no pattern " << name;
  return 0;
}

}  // namespace

// The pattern fixtures of the logic evaluation: every one gets its rank and method id. The ALS
// stage is not built yet, so what it would name keeps the generic name.
TEST(Classifier, PatternFixturesGetRankAndMethod) {
  struct Want {
    const char* pattern;
    int rank, method;
    const char* name;
  } wants[] = {
      {"pointing", 0, 8, "Locked candidates, pointing"},
      {"claiming", 0, 9, "Locked candidates, claiming"},
      {"naked pair", 0, 100, "Naked Pair"},
      {"hidden pair", 0, 101, "Hidden Pair, Row"},
      {"x-wing", 0, 110, "X-Wing, Rows r37/c34 "},
      {"swordfish", 0, 111, "Swordfish, Rows r247/c678 "},
      {"finned x-wing", 1, 135, "X-Wing, Finned, Rows"},   // no exact cover: rank from the groups
      {"xy-wing", 1, 41, "XY-Wing"},
      // Six cell truths, one elimination: a cell of the cover stands as the stem of two ALSs.
      {"als-xz", 1, 218, "Death Blossom"},
  };
  ASSERT_EQ(read_technique_file("logic_techniques.txt").size(), std::size(wants));
  for (const Want& w : wants) {
    SCOPED_TRACE(w.pattern);
    int path = classify_pattern(w.pattern);
    g_paths[path].order_key = 77;
    ASSERT_EQ(evaluate_and_classify(path), 1);
    const LogicPath& p = g_paths[path];
    EXPECT_EQ(p.rank, w.rank);
    EXPECT_EQ(g_class_stats.rank, w.rank);
    EXPECT_EQ(p.method_id, w.method);
    EXPECT_EQ(g_class_method_id, w.method);
    EXPECT_STREQ(g_class_name, w.name);
    EXPECT_EQ(p.flags & (PATH_CLASSIFIED | PATH_RANK_COMPUTED), PATH_CLASSIFIED | PATH_RANK_COMPUTED);
    EXPECT_EQ(p.order_key, 0);
    EXPECT_TRUE(w.method == METHOD_ID_UNKNOWN || method_row_of_id(w.method) >= 0);
  }
}

// The statistics of the X-Wing R33 R73 / C33 C43, worked out by hand: two truths of two
// candidates, each link holding one candidate of each truth, every elimination in one link.
TEST(Classifier, XWingStatistics) {
  int path = classify_pattern("x-wing");
  g_options.main_flags |= OPT_SHOW_CLASSES;
  ASSERT_EQ(evaluate_and_classify(path, 99, 1), 1);
  g_options.main_flags &= (u16)~OPT_SHOW_CLASSES;
  const ClassStats& st = g_class_stats;
  EXPECT_EQ(st.truth_sizes[2], 2);
  EXPECT_EQ(st.link_loads[2], 2);
  EXPECT_EQ(st.nspan, 2);
  EXPECT_EQ(st.nrows, 2);
  EXPECT_EQ(st.ncols, 2);
  EXPECT_EQ(st.ndigits, 1);
  EXPECT_EQ(st.bilocal_truths, 2);
  EXPECT_EQ(st.hist_U[1], 2);   // each truth reaches the other
  EXPECT_EQ(st.hist_L[2], 2);
  EXPECT_EQ(st.max_overlap, 0);
  EXPECT_EQ(st.min_elim_links, 1);
  EXPECT_EQ(st.max_elim_links, 1);
  EXPECT_EQ(st.elim_digits, 1u << 2);
  EXPECT_EQ(st.signature, 0x240012u);
  EXPECT_TRUE(st.truths_one_plane);
  EXPECT_TRUE(st.links_match_truths);
  EXPECT_EQ(g_paths[path].class_flags, CLASS_STATS_BUILT | CLASS_ONE_DIGIT | CLASS_ONE_DIGIT_NAMED);
  // The drawing's flag with the option on traces the profile.
  EXPECT_TRUE(g_fake_windows.logged("U=[0,2,0,0,0,0,0,0,0]\n", 0));
  EXPECT_TRUE(g_fake_windows.logged("MV(0,2,2,0,0,0,1,1,0)\n", 0));
}

namespace {

// Row 1: r1c1 and r1c2 hold {1,2}, r1c3 {1,2,3}; r9c9 holds {5,6}.
void load_pair_grid() {
  load_open({cand(1, 1, 1), cand(1, 1, 2), cand(1, 2, 1), cand(1, 2, 2), cand(1, 3, 1), cand(1, 3, 2), cand(1, 3, 3),
             cand(9, 9, 5), cand(9, 9, 6)});
}

}  // namespace

TEST(Classifier, SpecialNames) {
  struct Case {
    const char* what;
    void (*load)();
    const char* truths;
    const char* links;
    int result, method;
    const char* name;
    u32 class_flags;
  } cases[] = {
      {"pair", load_pair_grid, "N11 N12", "R11 R12", 1, 100, "Naked Pair", CLASS_STATS_BUILT},
      {"pair in a box", load_pair_grid, "N11 N12", "R11 R12 B11", 1, 100, "Naked Pair, Locked", CLASS_STATS_BUILT},
      {"own candidates eliminated", load_pair_grid, "N11 N12 N13", "R11 R12", 1, 249, "Cannibalized Logic", 0},
      {"truth in no link", load_pair_grid, "N11 N12 N99", "R11 R12", 1, 250, "Uncovered Candidates",
       CLASS_STATS_BUILT | CLASS_UNCOVERED},
      {"lone candidate", [] { load_open({cand(4, 4, 7)}); }, "N44", "", 1, 0, "Single, Bare", CLASS_STATS_BUILT | CLASS_ONE_DIGIT},
      {"nothing proven", load_pair_grid, "N99", "", 0, 0, "----", 0},
      {"solved grid",
       [] { load_grid("534678912672195348198342567859761423426853791713924856961537284287419635345286179"); }, "", "",
       1, 0, "Solution", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.load();
    int path = make_path(sets_of(k.truths), sets_of(k.links));
    if (sets_of(k.truths).empty()) {
      EXPECT_EQ(classify_logic(path, 99, 2), k.result);
    } else {
      EXPECT_EQ(evaluate_and_classify(path), k.result);
    }
    EXPECT_STREQ(g_class_name, k.name);
    EXPECT_EQ(g_class_method_id, k.method);
    EXPECT_EQ(g_paths[path].method_id, k.result ? k.method : 0);
    EXPECT_EQ(g_paths[path].class_flags, k.class_flags);
    EXPECT_EQ((g_paths[path].flags & PATH_CLASSIFIED) != 0, k.result == 1);
  }
  // A path without truths on an open grid.
  load_pair_grid();
  int path = make_path({}, {});
  EXPECT_EQ(classify_logic(path, 99, 2), 1);
  EXPECT_STREQ(g_class_name, "----");
  EXPECT_EQ(classify_logic(-1, 99, 2), 0);
  EXPECT_EQ(classify_logic(MAX_PATH, 99, 2), 0);
}

// Logics of real puzzles that no stage names: the generic rank names.
TEST(Classifier, GenericRankNames) {
  struct Case {
    const char* puzzle;
    std::vector<int> truths, links;
    int rank, method;
    const char* name;
  } cases[] = {
      {"8.......24...3........5..1...1...56.......9.....7........8.4..7.6....3...9.2.....",
       {118, 177, 110}, {193, 202, 211, 14, 267, 16, 281}, 4, 251, "Rank 4 Logic"},
      {"4.1.6....3.....2........8..15.2.....6......1....9......2.7.8..........43.7.......",
       {289, 165, 300}, {7, 37, 46, 102, 112, 154, 206, 214, 254}, 3, 248, "Rank 3 Logic, reduced"},
      {"3.41...8....2.6.3..8....9....8...65.9............65..3.....3..74..7...2..2...8...",
       {168, 113, 209, 70}, {1, 4, 45, 46, 141, 262, 271, 276, 311, 322}, 4, 248, "Rank 4 Logic, reduced"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    load_grid(k.puzzle);
    int path = make_path(k.truths, k.links);
    ASSERT_EQ(evaluate_and_classify(path), 1);
    EXPECT_EQ(g_paths[path].rank, k.rank);
    EXPECT_EQ(g_paths[path].method_id, k.method);
    EXPECT_STREQ(g_class_name, k.name);
    const ClassStats& st = g_class_stats;
    bool reduced = st.min_elim_links <= k.rank && st.max_overlap != 0;
    EXPECT_EQ(reduced, k.method == 248);
  }
  // Truths that share candidates, with cells among them.
  load_grid("8.7..6..2....5....4.....9......2..67..1..4.....63.9..47...6..8...9..2....3....5..");
  int path = make_path({161, 296, 141}, {44, 62, 80, 152, 205, 206, 321, 323});
  EXPECT_EQ(evaluate_and_classify(path), 0);
  EXPECT_STREQ(g_class_name, "Overlap Truths");
  EXPECT_EQ(g_class_method_id, 251);
  EXPECT_EQ(g_paths[path].method_id, 0);
  EXPECT_FALSE(g_paths[path].flags & PATH_CLASSIFIED);
}

TEST(Classifier, RefusesAboveTheMaximalRankAndWithoutCoverInRankZeroMode) {
  int path = classify_pattern("finned x-wing");
  EXPECT_EQ(evaluate_and_classify(path, 0), 0);
  EXPECT_EQ(g_paths[path].rank, 1);   // the rank is stored, nothing else
  EXPECT_EQ(g_paths[path].method_id, 0);
  EXPECT_FALSE(g_paths[path].flags & PATH_CLASSIFIED);
  // The fin lies in two links, so there is no exact cover; the solver's rank-0 search gives up.
  g_search_busy = 1;
  g_rank0_only = 1;
  EXPECT_EQ(evaluate_and_classify(path), 0);
  g_search_busy = 0;
  g_rank0_only = 0;
  EXPECT_EQ(g_paths[path].rank, -1);
  EXPECT_TRUE(g_class_stats.no_min_cover);
  // The evaluation's roles survive the cover search.
  u8 roles[NSETS];
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 9), 0);
  memcpy(roles, g_set_role, sizeof roles);
  ASSERT_EQ(classify_logic(path, 99, 2), 1);
  EXPECT_EQ(memcmp(roles, g_set_role, sizeof roles), 0);
}

// A virtual link holding more than 15 truth candidates, and an eliminations set of more than 15
// among the truths: their loads and sizes count in the last entry of the tables.
TEST(Classifier, LargeLoadsAndSizesStayInTheirTables) {
  load_grid("4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........");
  std::vector<int> truths;
  NodeBitset all{};
  for (int s = 0; s < 81 && truths.size() < 4; s++)
    if (g_set_count[s] >= 5) {
      truths.push_back(s);
      for (int w = 0; w < NODE_WORDS; w++) all.w[w] |= g_set_bits[s].w[w];
    }
  ASSERT_GE(popcount_bits(all), 17);
  g_set_bits[VSET_MARKED] = all;
  NodeBitset elims{};
  for (int n = 0, k = 0; n < g_inode && k < 17; n++)
    if (!bit_test(all, n)) {
      bit_set(elims, n);
      k++;
    }
  g_set_bits[VSET_ELIMS] = elims;
  truths.push_back(VSET_ELIMS);
  int path = make_path(truths, {VSET_MARKED});
  g_eval_bits = all;
  g_nelims = 17;   // as if evaluated
  g_nassigns = 0;
  g_eval_flags = 0;
  g_fake_windows.clear();
  EXPECT_EQ(classify_logic(path, 99, 2), 1);
  const ClassStats& st = g_class_stats;
  EXPECT_EQ(st.link_loads[15], 1);
  EXPECT_EQ(st.link_loads_in[3][15], 1);
  EXPECT_EQ(st.link_load[VSET_MARKED], popcount_bits(all));
  EXPECT_EQ(st.truth_sizes[15], 1);
  int in_planes = 0;
  for (int k = 0; k < CLASS_PLANES; k++) in_planes += st.truths_in[k];
  EXPECT_EQ(in_planes, 4);
  for (int k = 0; k < CLASS_PLANES; k++)
    for (int n = 0; n < 15; n++) EXPECT_EQ(st.link_loads_in[k][n], 0) << k << " " << n;
  EXPECT_TRUE(g_fake_windows.logged("get_gstats:bad set\n", 3));
  EXPECT_STREQ(g_class_name, "Cannibalized Logic");
}
