// The virtual set 324 built from marked candidates on every engine pass, the UR markers handed on
// to the AUR search however they were set, and the listing of the current logic's set ids.
#include "engine/virtual_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/paste_grid.h"
#include "files/paste_sets.h"
#include "logic_test_support.h"
#include "render/cell_commands.h"
#include "render/picking.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/grid_names.h"

namespace {

// Set ids from 1-based coordinates: row-digit sets fill 0-80, column-digit sets 81-161 and cells
// 162-242. So R(2, 1) is 9, C(3, 2) is 81 + 18 + 1 = 100 and N(5, 4) is 162 + 36 + 3 = 201.
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }

const char* const kPuzzle = "4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......";

// The set's bits are numbered by node, not by candidate, so each one is mapped back through
// g_node_to_can. The std::set makes comparisons independent of node order.
std::set<int> vset_members() {
  std::set<int> out;
  const NodeBitset& bits = g_set_bits[VSET_MARKED];
  for (int n = first_bit(bits); n >= 0; n = next_bit_from(bits, n + 1)) out.insert(g_node_to_can[n]);
  return out;
}

// An engine pass that rebuilds the model and runs no singles.
void engine_pass_without_singles() {
  g_job = JOB_NO_SINGLES;
  engine_pass(0);
}

// The tests switch these modes on in globals that outlive a test, so TearDown puts them back to 0.
// UrMarkers inherits this cleanup.
class VirtualSet : public ::testing::Test {
 protected:
  void TearDown() override {
    g_vset_mode = 0;
    g_logic_mode = 0;
    g_naurs = 0;
  }
};

TEST_F(VirtualSet, MarkedOpenCandidatesBecomeItsMembersOnEveryPass) {
  load_logic_grid(kPuzzle);
  // Row 1 has its 4 placed in r1c1, which is why 4 in r1c2 is already closed while the other three
  // marked candidates are open.
  const int a = cand(1, 2, 1), b = cand(1, 3, 2), c = cand(9, 9, 9), given = cand(1, 1, 4), gone = cand(1, 2, 4);
  ASSERT_TRUE((g_can_state[a] & CAN_OPEN) && (g_can_state[b] & CAN_OPEN) && (g_can_state[c] & CAN_OPEN));
  ASSERT_EQ(g_vset_count, 0);
  EXPECT_EQ(g_set_used[VSET_MARKED], SU_EMPTY);

  for (int x : {a, b, c, gone}) g_can_state[x] |= CAN_VSET;   // gone is not open: never a member
  ASSERT_EQ(g_can_state[given], CAN_TRUE);
  engine_pass_without_singles();
  EXPECT_EQ(g_vset_count, 3);
  EXPECT_EQ(vset_members(), (std::set<int>{a, b, c}));
  EXPECT_EQ(g_set_count[VSET_MARKED], 3);
  EXPECT_EQ(g_set_used[VSET_MARKED] & SU_EMPTY, 0);
  EXPECT_EQ(g_set_members[VSET_MARKED].count, 3u);
  // The record lists open members in ascending candidate order: a in slot 0, b in slot 1, c in
  // slot 2. Each open_node must point at the candidate's own entry in g_can_node.
  const SetRecord& rec = g_set_rec[VSET_MARKED];
  ASSERT_EQ(rec.nopen, 3);
  EXPECT_EQ(rec.open_member[0], a);
  EXPECT_EQ(rec.open_node[2], &g_can_node[c]);

  // The marks go: the next pass empties the set again.
  for (int x : {a, b, c}) g_can_state[x] &= (u8)~CAN_VSET;
  engine_pass_without_singles();
  EXPECT_EQ(g_vset_count, 0);
  EXPECT_TRUE(vset_members().empty());
  EXPECT_EQ(g_set_used[VSET_MARKED], SU_EMPTY);
}

TEST_F(VirtualSet, MarksPastTheRecordsRoomAreLeftOutWithAWarning) {
  load_logic_grid(kPuzzle);
  std::set<int> first_nine;
  // Twelve open candidates are marked in ascending order. The post-increment compares the count
  // before this mark, so exactly the first VSET_MAX_MEMBERS are expected to get in, and the
  // remaining 12 - 9 = 3 are the number in the warning.
  for (int c = 0, marked = 0; c < NCANDS && marked < 12; c++) {
    if (!(g_can_state[c] & CAN_OPEN)) continue;
    g_can_state[c] |= CAN_VSET;
    if (marked++ < VSET_MAX_MEMBERS) first_nine.insert(c);
  }
  g_fake_windows.clear();
  rebuild_candidate_model();
  EXPECT_EQ(g_vset_count, VSET_MAX_MEMBERS);
  EXPECT_EQ(vset_members(), first_nine);
  EXPECT_EQ(g_set_members[VSET_MARKED].count, (u32)VSET_MAX_MEMBERS);
  EXPECT_TRUE(g_fake_windows.log_text().find("3 marked candidates past VSET_MAX_MEMBERS") != std::string::npos)
      << g_fake_windows.log_text();
  // Clearing must reset the set's own count, its entry in g_set_count and its member list
  // together, without another rebuild of the model.
  clear_v_set();
  EXPECT_EQ(g_vset_count, 0);
  EXPECT_EQ(g_set_count[VSET_MARKED], 0);
  EXPECT_EQ(g_set_members[VSET_MARKED].count, 0u);
}

// A logic with set 324 as a truth (one member true) evaluates as the brute-force checker says.
TEST_F(VirtualSet, ALogicOverTheMarkedSetEvaluatesAsTheOracleSays) {
  // All five are digit 1: a, b, c in row 1 and d, e in row 2, with a, d sharing column 1 and c, e
  // sharing column 9. The marked set demands b or d. If a were true, row 1 would rule out b and
  // column 1 would rule out d, leaving the set unfilled, so a goes. Without the set, a with e
  // would satisfy both rows.
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), c = cand(1, 9, 1), d = cand(2, 1, 1), e = cand(2, 9, 1);
  load_open_candidates({a, b, c, d, e});
  g_can_state[b] |= CAN_VSET;
  g_can_state[d] |= CAN_VSET;
  rebuild_candidate_model();
  ASSERT_EQ(g_vset_count, 2);
  g_logic_mode |= LM_VIRTUAL_SETS;
  g_vset_mode = 1;
  const std::vector<int> truths = {R(1, 1), R(2, 1)}, links = {C(1, 1), C(9, 1)};
  // Set 324 is added to a copy because the oracle takes the plain truths; its version of the
  // marked set is appended below as the explicit member list {b, d}.
  std::vector<int> with_vset = truths;
  with_vset.push_back(VSET_MARKED);
  int path = make_logic_path(with_vset, links);
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);

  OracleLogic logic = oracle_logic(truths, links, false);
  logic.truths.push_back({b, d});
  OracleResult want = oracle_evaluate(logic, 100000, false);
  ASSERT_EQ(want.outcome, OracleOutcome::Proven);
  // The oracle reports base and link eliminations apart while the engine gives one set, so the two
  // are merged. Pinning the result to a keeps the test from passing on two equally empty answers.
  std::set<int> want_elims = want.base_eliminated;
  want_elims.insert(want.link_eliminated.begin(), want.link_eliminated.end());
  EXPECT_EQ(want_elims, std::set<int>{a});
  EXPECT_EQ(engine_eliminations(), want_elims);
  EXPECT_EQ(engine_assignments(), want.assigned);
}

// The uniqueness rectangles of the technique library: the UR markers on the rectangle's corner
// and on the elimination cell, however they were set, give the AUR on the next engine pass, and
// the rectangle's logic then eliminates what the library lists.
class UrMarkers : public VirtualSet {
 protected:
  struct Case {
    int fr, fc, er, ec, d1, d2;
    std::string givens, deleted;
    std::set<int> elims;
  };
  static std::vector<Case> cases() {
    std::vector<Case> out;
    std::ifstream in(MORVA_TEST_DATA "/aur_cases.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> f;
      // The first two characters are the row and column of the marked corner; substr(3) skips them
      // and the separator. Of the fields split at colons, 2 holds the two digits, 3 the givens, 4
      // the deleted candidates and 5 the eliminations, so a case line needs at least six.
      std::stringstream fields(line.substr(3));
      for (std::string x; std::getline(fields, x, ':');) f.push_back(x);
      Case k;
      k.fr = line[0] - '0';
      k.fc = line[1] - '0';
      k.d1 = f[2][0] - '0';
      k.d2 = f[2][1] - '0';
      k.givens = f[3];
      k.deleted = f[4];
      k.elims = parse_drc_list(f[5]);
      // Characters 1 and 2 of the elimination list are the row and column of its first entry,
      // which becomes the corner diagonally opposite (fr, fc).
      k.er = f[5][1] - '0';
      k.ec = f[5][2] - '0';
      out.push_back(k);
    }
    return out;
  }
  void load(const Case& k) {
    load_technique_grid(k.givens, k.deleted);
    g_solution_known = 1;
    g_logic_mode |= LM_AURS;
  }
  // Run after the markers are set, since the engine pass is what turns them into an AUR. The logic
  // has the four corner cells as truths and both digits in both rows and both columns as links. A
  // failed ASSERT leaves only this helper, not the calling test.
  void expect_aur_and_elimination(const Case& k) {
    g_fake_windows.clear();
    engine_pass_without_singles();
    ASSERT_EQ(g_naurs, 1) << g_fake_windows.log_text();
    const std::vector<int> truths = {N(k.fr, k.fc), N(k.fr, k.ec), N(k.er, k.fc), N(k.er, k.ec)};
    const std::vector<int> links = {R(k.fr, k.d1), R(k.fr, k.d2), R(k.er, k.d1), R(k.er, k.d2),
                                    C(k.fc, k.d1), C(k.fc, k.d2), C(k.ec, k.d1), C(k.ec, k.d2)};
    int path = make_logic_path(truths, links);
    g_stop = 0;
    ASSERT_EQ(dlx_eval_logic(path, 0), 0);
    EXPECT_EQ(engine_eliminations(), k.elims);
  }
};

TEST_F(UrMarkers, StateBitsFromTheContextMenuAndFromAPasteAllReachTheAurSearch) {
  const std::vector<Case> all = cases();
  // Without this count an unreadable data file would give no cases and the loop would pass without
  // testing anything.
  ASSERT_EQ(all.size(), 4u);
  for (const Case& k : all) {
    const int corner = cand(k.fr, k.fc, k.d1), far = cand(k.er, k.ec, k.d2);
    {
      SCOPED_TRACE("state bits");
      load(k);
      g_can_state[corner] |= CAN_AUR;
      g_can_state[far] |= CAN_AUR;
      expect_aur_and_elimination(k);
    }
    {
      SCOPED_TRACE("context menu on the selected candidates");
      load(k);
      // The selection is emptied first so that only the two corners are acted on, and emptied
      // again afterwards so the next case starts clean. The cursor is 0-based, hence the - 1 on
      // row, column and digit.
      memset(g_can_sel, 0, sizeof g_can_sel);
      g_can_sel[corner] = g_can_sel[far] = 1;
      g_cursor_row = k.fr - 1;
      g_cursor_col = k.fc - 1;
      g_cursor_digit = k.d1 - 1;
      apply_to_selected_candidates(2);
      memset(g_can_sel, 0, sizeof g_can_sel);
      expect_aur_and_elimination(k);
    }
    {
      SCOPED_TRACE("pasted UR marks");
      load(k);
      // With corner r1c2, opposite corner r5c6 and digits 3 and 7, the text is "{3R1} {AUR 3r1c2
      // 7r5c6}": one ordinary set, then the two markers.
      snprintf(g_paste_text, PASTE_MAX, "{%dR%d} {AUR %dr%dc%d %dr%dc%d}", k.d1, k.fr, k.d1, k.fr, k.fc, k.d2, k.er,
               k.ec);
      ASSERT_EQ(paste_sets(0), 1) << g_fake_windows.log_text();
      expect_aur_and_elimination(k);
    }
  }
}

TEST_F(UrMarkers, MarkersPastTheSearchsRoomAreLeftOutWithAWarning) {
  const Case k = cases()[0];
  load(k);
  g_can_state[cand(k.fr, k.fc, k.d1)] |= CAN_AUR;
  g_can_state[cand(k.er, k.ec, k.d2)] |= CAN_AUR;
  int extra = 0;
  // Adds AUR_MAX_MARKERS markers to the two already there, so the total is over by exactly the 2
  // in the warning. Candidates already marked are skipped, as counting them again would make the
  // excess smaller.
  for (int c = NCANDS - 1; c >= 0 && extra < AUR_MAX_MARKERS; c--)
    if (!(g_can_state[c] & CAN_AUR) && g_can_state[c] != CAN_TRUE) {
      g_can_state[c] |= CAN_AUR;
      extra++;
    }
  g_fake_windows.clear();
  rebuild_candidate_model();
  EXPECT_TRUE(g_fake_windows.log_text().find("2 past AUR_MAX_MARKERS") != std::string::npos)
      << g_fake_windows.log_text();
}

TEST(ListedSets, EachSetOnceWithEmptySetsDroppedAndTruthsWinning) {
  load_logic_grid(kPuzzle);
  const int r14 = R(1, 4);   // digit 4 is placed in row 1: the set has no open member
  ASSERT_EQ(g_set_count[r14], 0);
  make_logic_path({R(2, 1), C(3, 2)}, {N(5, 4), r14});
  // The path now has truths R(2, 1), C(3, 2), r14 and links N(5, 4), r14, R(2, 1). Dropping the
  // empty r14 from both sides and the link copy of R(2, 1) leaves three of the six.
  set_bit_set(*g_truth_bits, r14);
  set_bit_set(*g_link_bits, R(2, 1));   // both truth and link
  g_fake_windows.clear();
  i16 list[NSETS];
  ASSERT_EQ(GBS(list, NSETS, 3), 3);
  EXPECT_EQ(std::vector<int>(list, list + 3), (std::vector<int>{R(2, 1), C(3, 2), N(5, 4)}));
  EXPECT_TRUE(g_fake_windows.logged("GBS:clear\n", 3));
  EXPECT_TRUE(set_bit_test(*g_truth_bits, R(2, 1)));
  EXPECT_FALSE(set_bit_test(*g_link_bits, R(2, 1)));
  EXPECT_FALSE(set_bit_test(*g_truth_bits, r14) || set_bit_test(*g_link_bits, r14));
  // The first call also removed the dropped sets from the path's own bits, so the separate counts,
  // 2 truths and 1 link, add up to the 3 listed before.
  EXPECT_EQ(GBS(list, NSETS, 1), 2);   // truths only
  EXPECT_EQ(GBS(list, NSETS, 2), 1);   // links only
  EXPECT_EQ(list[0], N(5, 4));
  EXPECT_EQ(GBS(list, 1, 3), 1);       // the capacity ends the walk
}

}  // namespace
