// The evaluation of a logic on small hand-made grids: perms, marks, lists, assumptions, limits,
// the virtual-set and AUR filters, and what a failed evaluation leaves.
#include "engine/logic_eval.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "engine/logic_test_support.h"
#include "puzzle_fixtures.h"
#include "solver/aur.h"
#include "solver/classifier.h"
#include "support/fake_window_ops.h"

namespace {

// 1-based names as a reader writes them.
int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }
int B(int b, int d) { return 243 + (b - 1) * 9 + d - 1; }

class LogicEval : public ::testing::Test {
 protected:
  void TearDown() override {
    g_naurs = 0;
    g_vset_mode = 0;
    g_vset_count = 0;
    clear_assumptions();
  }
  // Evaluates truths and links on the grid of exactly `open`.
  int eval(const std::vector<int>& open, const std::vector<int>& truths, const std::vector<int>& links,
           int flags = 0) {
    load_open_candidates(open);
    path = make_logic_path(truths, links);
    g_stop = 0;
    return dlx_eval_logic(path, flags);
  }
  int path = 0;
};

struct SmallCase {
  const char* name;
  std::vector<int> open, truths, links;
  int perms;
  std::set<int> link_elims, base_elims, assigned;
};

TEST_F(LogicEval, SmallLogicsGiveTheirPermsMarksAndLists) {
  const int s = cand(1, 1, 1), a = cand(1, 2, 1), b = cand(2, 1, 1);
  const SmallCase cases[] = {
      {"one truth, no links", {cand(1, 1, 1), cand(1, 5, 1), cand(1, 9, 1)}, {R(1, 1)}, {}, 3, {}, {}, {}},
      {"a truth of one candidate", {cand(1, 1, 1), cand(2, 2, 1)}, {R(1, 1)}, {}, 1, {}, {}, {cand(1, 1, 1)}},
      // Truths {a, s} and {b, s} (row and column through s) and a link holding a and b.
      {"shared candidate", {s, a, b}, {R(1, 1), C(1, 1)}, {B(1, 1)}, 1, {}, {a, b}, {s}},
      // The box's candidates of digit 1 lie in row 1: the row's third one goes.
      {"pointing", {cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)}, {B(1, 1)}, {R(1, 1)}, 2, {cand(1, 7, 1)}, {}, {}},
      // One perm leaves the box empty: its other candidate survives.
      {"link not always true", {cand(1, 1, 1), cand(1, 5, 1), cand(2, 2, 1)}, {R(1, 1)}, {B(1, 1)}, 2, {}, {}, {}},
  };
  for (const SmallCase& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(eval(k.open, k.truths, k.links), 0);
    EXPECT_EQ(g_nperms_found, k.perms);
    EXPECT_EQ(g_paths[path].nperms, k.perms);
    std::vector<int> list(k.link_elims.begin(), k.link_elims.end());
    list.insert(list.end(), k.base_elims.begin(), k.base_elims.end());
    EXPECT_EQ(std::vector<int>(g_elim_list, g_elim_list + g_nelims), list);
    EXPECT_EQ(engine_assignments(), k.assigned);
    for (int c = 0; c < NCANDS; c++) {
      u8 want = k.link_elims.count(c) ? MARK_LINK_ELIM : k.base_elims.count(c) ? MARK_ELIM : k.assigned.count(c) ? MARK_ASSIGNED : 0;
      EXPECT_EQ(g_result_mark[c], want) << "candidate " << c;
    }
    EXPECT_EQ(g_set_rec[VSET_ELIMS].nopen, g_nelims);
    EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), g_nelims);
    EXPECT_EQ((g_paths[path].flags & PATH_HAS_ELIMS) != 0, g_nelims > 0);
    EXPECT_EQ(g_paths[path].ncands, popcount_bits(g_perm_mask));
    EXPECT_EQ(g_result_valid, 1);
  }
}

TEST_F(LogicEval, PathWithoutTruthsBuildsNothing) {
  ASSERT_EQ(eval({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)}, {B(1, 1)}, {R(1, 1)}), 0);
  ASSERT_EQ(g_nelims, 1);
  path = make_logic_path({}, {R(1, 1)});
  EXPECT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_TRUE(g_paths[path].flags & PATH_EVALUATED);
  EXPECT_EQ(g_nelims, 0);
  EXPECT_EQ(current_generation_size(), 0);
  EXPECT_EQ(dlx_eval_logic(-1, 0), NONE_FOUND);
  EXPECT_EQ(dlx_eval_logic(MAX_PATH, 0), NONE_FOUND);
}

// Two cells of one candidate each, both digit 1 in row 1, and the row as a link.
TEST_F(LogicEval, IllegalLogicIsNamedAndLeavesNoOlderResult) {
  ASSERT_EQ(eval({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)}, {B(1, 1)}, {R(1, 1)}), 0);
  ASSERT_EQ(g_nelims, 1);
  g_fake_windows.clear();
  EXPECT_EQ(eval({cand(1, 1, 1), cand(1, 2, 1)}, {N(1, 1), N(1, 2)}, {R(1, 1)}), NONE_FOUND);
  EXPECT_TRUE(g_fake_windows.logged("Illegal logic\n", 4));
  EXPECT_STREQ(g_class_name, "Illegal Logic");
  EXPECT_STREQ(g_path_names[path], "Illegal Logic");
  EXPECT_TRUE(g_paths[path].flags & PATH_ILLEGAL);
  EXPECT_TRUE(g_paths[path].flags & PATH_EVALUATED);
  // A reader sees the failure, not the eliminations of the logic before.
  EXPECT_EQ(g_result_valid, 0);
  EXPECT_EQ(g_nelims, 0);
  EXPECT_EQ(g_nassigns, 0);
  EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), 0);
  EXPECT_EQ(g_set_rec[VSET_ELIMS].nopen, 0);
}

TEST_F(LogicEval, AssumptionsAreHonoured) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), c = cand(1, 9, 1), x = cand(5, 5, 5);
  load_open_candidates({a, b, c, x});
  path = make_logic_path({R(1, 1)}, {});
  // Assumed false inside a truth: left out and marked eliminated though nothing else goes.
  set_assumption(a, -1);
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 2);
  EXPECT_EQ(g_result_mark[a], MARK_ELIM);
  EXPECT_EQ(engine_eliminations(), std::set<int>{a});
  // Assumed true: forced into every perm; one outside the truths changes nothing.
  clear_assumptions();
  set_assumption(b, 1);
  set_assumption(x, 1);
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 1);
  EXPECT_EQ(engine_assignments(), std::set<int>{b});
  EXPECT_EQ(engine_eliminations(), (std::set<int>{a, c}));
  // Two candidates of one truth assumed true.
  set_assumption(c, 1);
  g_fake_windows.clear();
  EXPECT_EQ(dlx_eval_logic(path, 0), NONE_FOUND);
  EXPECT_TRUE(g_fake_windows.logged("Bad Assumption\n", 4));
  EXPECT_TRUE(g_paths[path].flags & PATH_BAD_ASSUMPTION);
  std::vector<short> list = role_list({R(1, 1)}, {});
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 1, 0), NONE_FOUND);
  EXPECT_TRUE(g_fake_windows.logged("Bad assumption\n", 4));
}

// Fifteen cells hold all nine digits; eight of each are assumed false and the ninth, alone, makes
// its row, column and box links eliminate 185 candidates more: 305 eliminations in all.
TEST_F(LogicEval, EliminationListAndCountStopAt300WhileAllAreMarked) {
  const int xs[15][3] = {{3, 8, 2}, {5, 7, 1}, {0, 7, 4}, {8, 3, 3}, {7, 8, 8}, {7, 6, 2}, {3, 2, 8}, {6, 0, 1},
                         {2, 0, 4}, {0, 4, 7}, {6, 6, 6}, {7, 2, 5}, {1, 0, 2}, {7, 3, 4}, {8, 6, 5}};
  std::vector<int> open, truths, links;
  std::set<int> truth_cells;
  for (auto& x : xs) truth_cells.insert(x[0] * 9 + x[1]);
  for (auto& x : xs)
    for (int d = 0; d < 9; d++) open.push_back(x[0] * 81 + x[1] * 9 + d);
  std::set<int> peers;
  for (auto& x : xs)
    for (int cell = 0; cell < 81; cell++) {
      int r = cell / 9, c = cell % 9;
      bool seen = r == x[0] || c == x[1] || (r / 3 == x[0] / 3 && c / 3 == x[1] / 3);
      if (seen && !truth_cells.count(cell)) peers.insert(cell * 9 + x[2]);
    }
  for (int p : peers)
    if (open.size() < MAX_NODES) open.push_back(p);
  ASSERT_EQ(open.size(), (size_t)MAX_NODES);
  load_open_candidates(open);
  for (auto& x : xs) {
    truths.push_back(N(x[0] + 1, x[1] + 1));
    links.push_back(R(x[0] + 1, x[2] + 1));
    links.push_back(C(x[1] + 1, x[2] + 1));
    links.push_back(B(x[0] / 3 * 3 + x[1] / 3 + 1, x[2] + 1));
    for (int d = 0; d < 9; d++)
      if (d != x[2]) set_assumption(x[0] * 81 + x[1] * 9 + d, -1);
  }
  path = make_logic_path(truths, links);
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nelims, ELIM_LIST_SIZE);
  EXPECT_EQ(g_paths[path].nelims, ELIM_LIST_SIZE);
  EXPECT_EQ(engine_eliminations().size(), (size_t)ELIM_LIST_SIZE);
  EXPECT_EQ(marked_eliminated().size(), 305u);
  EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), 305);
  EXPECT_EQ(g_nassigns, 15);
}

// Six rows of seven open candidates, no links: 7^6 perms.
TEST_F(LogicEval, VeryBigStopsPast89999Perms) {
  std::vector<int> open, truths;
  for (int r = 1; r <= 6; r++) {
    truths.push_back(R(r, 1));
    for (int c = 1; c <= 7; c++) open.push_back(cand(r, c, 1));
  }
  g_fake_windows.clear();
  EXPECT_EQ(eval(open, truths, {}, EVF_VERY_BIG), NONE_FOUND);
  EXPECT_TRUE(g_fake_windows.logged("very big\n", 1));
  EXPECT_TRUE(g_fake_windows.logged("DLX A limit\n", 4));
  EXPECT_TRUE(g_paths[path].flags & PATH_LIMITED);
  // The set-list evaluation reports it quietly with the count reached.
  g_fake_windows.clear();
  std::vector<short> list = role_list(truths, {});
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), (int)list.size(), EVF_VERY_BIG), EV_TOO_MANY);
  EXPECT_EQ(g_toobig_perms, VERY_BIG_PERMS + 1);
  EXPECT_FALSE(g_fake_windows.logged("DLX too big\n"));
}

TEST_F(LogicEval, StopWordEndsTheEnumeration) {
  ASSERT_EQ(eval({cand(1, 1, 1), cand(1, 5, 1)}, {R(1, 1)}, {}), 0);
  g_stop = 1;
  EXPECT_EQ(dlx_eval_logic(path, 0), 1);
  EXPECT_TRUE(g_paths[path].flags & PATH_EVALUATED);
  EXPECT_EQ(g_result_valid, 0);
}

// Mark mode: members of truths and links, and the zone of a link candidate no longer open.
TEST_F(LogicEval, MarkModeAndLinkStatistics) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)});
  path = make_logic_path({B(1, 1)}, {R(1, 1)});
  g_display_flags = 0x8;
  ASSERT_EQ(dlx_eval_logic(path, EVF_STATS), 0);
  EXPECT_EQ(g_result_mark[cand(3, 3, 1)], MARK_IN_TRUTH);                    // box member, not open
  EXPECT_EQ(g_result_mark[cand(1, 1, 1)], MARK_IN_TRUTH | MARK_IN_LINK);
  EXPECT_EQ(g_result_mark[cand(1, 7, 1)], MARK_IN_LINK | MARK_LINK_ELIM);
  EXPECT_EQ(g_result_mark[cand(1, 5, 1)], MARK_IN_LINK | MARK_ZONE | MARK_LINK_ELIM);  // the zone
  EXPECT_EQ(g_nelims, 1);
  EXPECT_EQ(g_paths[path].nset_stat, 1);
  EXPECT_TRUE(g_set_flags[R(1, 1)] & SETF_ALWAYS_TRUE);
  EXPECT_FALSE(g_set_flags[R(1, 1)] & (SETF_ONE_BASE | SETF_ALL_BASE));
  EXPECT_EQ(g_set_base_count[R(1, 1)], 2);
  // Without the option the marks hold the result only.
  g_display_flags = 0;
  ASSERT_EQ(dlx_eval_logic(path, EVF_STATS), 0);
  EXPECT_EQ(g_result_mark[cand(1, 5, 1)], 0);
  EXPECT_EQ(g_result_mark[cand(1, 7, 1)], MARK_LINK_ELIM);
}

// Virtual set 324 as a filter: a perm with none of its members is dropped only while every member
// is a base candidate, so a member outside the logic cannot make a true candidate look false.
TEST_F(LogicEval, VirtualSetFilterOnlyWhenEveryMemberIsDecided) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), c = cand(1, 9, 1), z = cand(5, 5, 5);
  load_open_candidates({a, b, c, z});
  g_logic_mode |= LM_VIRTUAL_SETS;
  g_vset_mode = 1;
  g_vset_count = 2;
  path = make_logic_path({R(1, 1)}, {});
  auto vset = [](std::vector<int> cands) {
    bits_clear(g_set_bits[VSET_MARKED]);
    for (int x : cands) bit_set(g_set_bits[VSET_MARKED], g_can_to_node[x]);
  };
  vset({a, z});
  ASSERT_EQ(dlx_eval_logic(path, EVF_STATS), 0);
  EXPECT_EQ(g_nperms_found, 3);
  EXPECT_EQ(g_nelims, 0);
  vset({a, b});
  ASSERT_EQ(dlx_eval_logic(path, EVF_STATS), 0);
  EXPECT_EQ(g_nperms_found, 2);
  EXPECT_EQ(engine_eliminations(), std::set<int>{c});
  EXPECT_EQ(g_vset_word, 0x5);
  EXPECT_EQ(g_vset_min_true, 1);
  EXPECT_EQ(g_vset_min_false, 1);
}

// Set 324 as a truth of multiplicity 2 takes two of its members in every perm.
TEST_F(LogicEval, VirtualSetTruthOfMultiplicityTwo) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), d = cand(2, 2, 1), e = cand(2, 7, 1);
  load_open_candidates({a, b, d, e});
  g_logic_mode |= LM_VIRTUAL_SETS;
  g_vset_mode = 2;
  g_vset_count = 2;
  bits_clear(g_set_bits[VSET_MARKED]);
  bit_set(g_set_bits[VSET_MARKED], g_can_to_node[a]);
  bit_set(g_set_bits[VSET_MARKED], g_can_to_node[d]);
  g_set_count[VSET_MARKED] = 2;
  path = make_logic_path({R(1, 1), R(2, 1), VSET_MARKED}, {});
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 1);
  EXPECT_EQ(engine_assignments(), (std::set<int>{a, d}));
}

// Perms holding more of an AUR's candidates than it allows are set aside; counting them in
// changes the result, which g_eval_flags tells.
TEST_F(LogicEval, AurPermsAreSetAsideAndCompared) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), d = cand(2, 2, 1);
  load_open_candidates({a, b, d});
  g_logic_mode |= LM_AURS;
  g_naurs = 1;
  g_aurs[0].max_true = 1;
  bits_clear(g_aur_bits[0]);
  bit_set(g_aur_bits[0], g_can_to_node[a]);
  bit_set(g_aur_bits[0], g_can_to_node[d]);
  path = make_logic_path({R(1, 1), R(2, 1)}, {});
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 1);
  EXPECT_EQ(engine_eliminations(), std::set<int>{a});
  EXPECT_EQ(engine_assignments(), (std::set<int>{b, d}));
  EXPECT_EQ(g_eval_flags, 0x3);
  // Every perm set aside: no perm is left.
  g_aurs[0].max_true = 0;
  EXPECT_EQ(dlx_eval_logic(path, 0), NONE_FOUND);
  EXPECT_TRUE(g_paths[path].flags & PATH_ILLEGAL);
}

// With strong links a link whose candidates all lie in the truths holds exactly one true; an empty
// link stays at most one, so it cannot make the logic illegal.
TEST_F(LogicEval, StrongLinksExactlyOneAndEmptyLinksHarmless) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), d = cand(2, 1, 1), e = cand(2, 5, 1);
  load_open_candidates({a, b, d, e});
  path = make_logic_path({R(1, 1), R(2, 1)}, {C(1, 1), R(9, 1)});
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 3);
  g_logic_mode |= LM_STRONG_LINKS;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);
  EXPECT_EQ(g_nperms_found, 2);
  EXPECT_EQ(engine_perms(), (std::set<std::set<int>>{{a, e}, {b, d}}));
}

TEST_F(LogicEval, SetListRolesCoverageAndRequiredResults) {
  const int s = cand(1, 1, 1), a = cand(1, 2, 1), b = cand(2, 1, 1);
  load_open_candidates({s, a, b});
  path = make_logic_path({}, {});
  EXPECT_EQ(dlx_eval_assumption(path, nullptr, 0, 0), EV_EMPTY_LIST);
  // Recorded: s assigned, a and b eliminated.
  std::vector<short> list = role_list({R(1, 1), C(1, 1)}, {B(1, 1)});
  ASSERT_EQ(dlx_eval_assumption(path, list.data(), 3, EVA_RECORD), EV_HAS_ELIMS);
  EXPECT_EQ(g_req_count, 3);
  // Without the link, the perm {a, b} breaks the recorded elimination of a.
  g_set_role[B(1, 1)] |= SR_LEFT_OUT;
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 3, EVA_CHECK), EV_VIOLATED);
  // Left out, the link no longer covers the truths' candidates.
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 3, EVA_COVERED), EV_UNCOVERED);
  g_set_role[B(1, 1)] = SR_LINK | SR_LINK_ROW;
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 3, EVA_CHECK | EVA_COVERED), EV_HAS_ELIMS);
  // Truths that cannot be satisfied: no message, the path marked illegal.
  g_fake_windows.clear();
  list = role_list({N(1, 1), N(1, 2)}, {R(1, 1)});
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 3, 0), NONE_FOUND);
  EXPECT_TRUE(g_paths[path].flags & PATH_ILLEGAL);
  EXPECT_TRUE(g_fake_windows.log.empty());
}

// More open candidates than the model numbers: no logic is evaluated, nothing is read past the
// node bitsets.
TEST_F(LogicEval, GridBeyondTheModelEvaluatesNothing) {
  load_logic_grid(kWidePuzzle);
  ASSERT_GT(g_inode, MAX_NODES);
  path = make_logic_path({R(9, 9), C(9, 9)}, {B(9, 9)});
  EXPECT_EQ(dlx_eval_logic(path, 0), NONE_FOUND);
  EXPECT_TRUE(g_paths[path].flags & PATH_LIMITED);
  std::vector<short> list = role_list({R(9, 9)}, {B(9, 9)});
  EXPECT_EQ(dlx_eval_assumption(path, list.data(), 2, 0), NONE_FOUND);
  EXPECT_EQ(g_nelims, 0);
}

TEST_F(LogicEval, LinkPeersOfANode) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), d = cand(2, 1, 1), e = cand(5, 5, 5);
  load_open_candidates({a, b, d, e});
  memset(g_set_role, 0, sizeof g_set_role);
  g_set_role[R(1, 1)] = SR_LINK | SR_LINK_ROW;
  g_set_role[C(1, 1)] = SR_LINK;   // not a row of the problem
  NodeBitset bits;
  link_peers_of_node(bits, g_can_to_node[a]);
  EXPECT_EQ(popcount_bits(bits), 1);
  EXPECT_TRUE(bit_test(bits, g_can_to_node[b]));
  link_cover_of_candidate(bits, a);
  EXPECT_EQ(popcount_bits(bits), 2);
  link_peers_of_node(bits, -1);
  EXPECT_EQ(popcount_bits(bits), 0);
  link_cover_of_candidate(bits, NCANDS);
  EXPECT_EQ(popcount_bits(bits), 0);
}

}  // namespace
