// The edit buffer of logic paths: its limits, the duplicate check, list rebuilding and the
// operations on the current sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// The engine keeps its state in globals that outlive a fixture object, so each test starts by
// resetting them. All candidates are then made open.
class EditBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
  }
  // Counts exact matches of text and style, so a test can tell a message logged once from one
  // logged twice.
  int logged_count(const std::string& text, int style) {
    int n = 0;
    for (const auto& line : g_fake_windows.log) n += line.text == text && line.style == style;
    return n;
  }
};

// Reads the path's bits rather than its truth list, so it also works where the list has not been
// rebuilt.
std::set<int> truth_ids(int path) {
  std::set<int> s;
  for (int id = 0; id < NSETS; id++)
    if (set_bit_test(*path_truths(path), id)) s.insert(id);
  return s;
}

TEST_F(EditBuffer, NewPathIsRefusedWhenFull) {
  for (int i = 0; i < MAX_PATHS_HELD; i++) ASSERT_EQ(new_path(1), 1);
  EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
  EXPECT_EQ(g_cur_path, MAX_PATHS_HELD - 1);
  // A successful new_path sets g_job to JOB_EDITED. Clearing it first shows that the refused call
  // requests nothing, just as it logs nothing and leaves the current path alone.
  g_job = 0;
  EXPECT_EQ(new_path(1), 0);
  EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
  EXPECT_EQ(g_cur_path, MAX_PATHS_HELD - 1);
  EXPECT_EQ(g_job, 0);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(EditBuffer, StoringThePathThatFillsTheBufferStopsTheSearches) {
  const std::vector<std::pair<const char*, std::function<int()>>> stores = {
      {"add_path_from_lists", [] {
         // The truth repeats after NSETS paths. That is accepted because the last argument, 0,
         // leaves the duplicate check off.
         i16 truth = (i16)(g_npaths % NSETS);
         // add_path_from_lists returns 0 when it stores and append_working_as_path returns 1, so
         // the comparison gives both stores the same meaning of success.
         return add_path_from_lists(&truth, nullptr, 1, 0, 0) == 0;
       }},
      {"append_working_as_path", [] { return append_working_as_path(0, 1); }},
  };
  for (const auto& [name, store] : stores) {
    SCOPED_TRACE(name);
    reset_edit_buffer();
    g_fake_windows.clear();
    g_stop = 0;
    for (int i = 0; i < MAX_PATHS_HELD - 1; i++) ASSERT_EQ(store(), 1);
    EXPECT_EQ(g_stop, 0);
    EXPECT_EQ(g_fake_windows.log_text(), "");
    EXPECT_EQ(store(), 1);   // the 4999th is stored and reports the limit
    EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
    EXPECT_EQ(logged_count("MAX_PATHa\n", 3), 1);
    EXPECT_EQ(g_stop, 1);
    // Cleared so that the refused store can be seen to raise it again.
    g_stop = 0;
    EXPECT_EQ(store(), 0);   // the next is refused
    EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
    EXPECT_EQ(logged_count("MAX_PATHa\n", 3), 2);
    EXPECT_EQ(g_stop, 1);
  }
}

// The duplicate check against a brute-force subset test: refused with 1 when an earlier path has
// the same truths, with 2 when an earlier path's truths are a proper subset, the later path
// deciding. Set ids come from a small pool around word boundaries so that both happen often.
TEST_F(EditBuffer, DuplicateCheckMatchesBruteForceSubsetTest) {
  const std::vector<int> pool = {0, 1, 7, 15, 16, 17, 31, 32, 47, 63, 64, 100, 127, 128, 200, 255, 256, 319, 320, 325};
  std::mt19937 rng(12345);
  std::vector<std::set<int>> stored;
  int counts[3] = {};
  for (int round = 0; round < 3000; round++) {
    std::set<int> truths;
    int n = 1 + rng() % 5;
    while ((int)truths.size() < n) truths.insert(pool[rng() % pool.size()]);
    std::vector<i16> list(truths.begin(), truths.end()), links;
    // The order of the list must not matter to the check, which compares sets.
    std::shuffle(list.begin(), list.end(), rng);
    // Links may repeat or coincide with truths. The model below ignores them, so they must not
    // influence the answer.
    for (int k = 0; k < 3; k++) links.push_back((i16)pool[rng() % pool.size()]);
    int expected = 0;
    // Walks from the newest path back and stops at the first match. Suppose {1, 7} was stored and
    // then {1}: a new {1, 7} meets {1} first and is refused with 2, although the older path is
    // equal and would have given 1.
    for (int k = (int)stored.size() - 1; k >= 0 && !expected; k--) {
      if (stored[k] == truths) expected = 1;
      else if (stored[k].size() < truths.size() && std::includes(truths.begin(), truths.end(), stored[k].begin(), stored[k].end()))
        expected = 2;
    }
    // Either flag value, 1 or 2, turns the check on, and the same answer is expected for both.
    int got = add_path_from_lists(list.data(), links.data(), (int)list.size(), (int)links.size(), 1 + rng() % 2);
    ASSERT_EQ(got, expected) << "round " << round;
    counts[got]++;
    // Only a stored path enters the model. A refused one adds no path, so g_npaths - 1 is the new
    // path only in this branch.
    if (got == 0) {
      stored.push_back(truths);
      EXPECT_EQ(truth_ids(g_npaths - 1), truths);
    }
  }
  // Guards against a run that passes because one of the three answers hardly occurred.
  EXPECT_GT(counts[0], 10);
  EXPECT_GT(counts[1], 100);
  EXPECT_GT(counts[2], 100);
  // Without the check the same truths are stored again.
  std::vector<i16> again(stored[0].begin(), stored[0].end());
  EXPECT_EQ(add_path_from_lists(again.data(), nullptr, (int)again.size(), 0, 0), 0);
}

TEST_F(EditBuffer, PathFromListsKeepsOrderTargetAndRoles) {
  const i16 truths[] = {200, 5, 90, 17};   // three truths and the target after them
  const i16 links[] = {5, 44, 45};         // 5 is a truth as well
  // The count of truths is 3, yet the list holds four: with PATH_ORDERED the target is read from
  // the place just after the counted truths, so the caller must supply that extra element.
  EXPECT_EQ(add_path_from_lists(truths, links, 3, 3, PATH_ORDERED | 0x2 | PATH_EVALUATED), 0);
  const LogicPath& p = g_paths[0];
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(p.nordered, 3);
  EXPECT_EQ(std::vector<int>(p.ordered_truths, p.ordered_truths + 3), (std::vector<int>{200, 5, 90}));
  EXPECT_EQ(p.target, 17);
  EXPECT_EQ(p.ntruths, 3);
  // nlinks stays at 3 even though set 5, being a truth as well, has no bit among the links.
  EXPECT_EQ(p.nlinks, 3);
  EXPECT_EQ(p.rank, 0);
  // The 0x2 passed in is not kept in the path, and PATH_STORED has been added.
  EXPECT_EQ(p.flags, PATH_ORDERED | PATH_EVALUATED | PATH_STORED);
  EXPECT_EQ(truth_ids(0), (std::set<int>{5, 90, 200}));
  EXPECT_FALSE(set_bit_test(*path_links(0), 5));
  EXPECT_TRUE(set_bit_test(*path_links(0), 44));
}

TEST_F(EditBuffer, ListsAreCutAt200WithTheirLimitNamed) {
  struct Case {
    const char* what;
    bool truths;
    const char* message;
  } cases[] = {{"201 links", false, "GBg:lets>max lets\n"}, {"201 truths", true, "GBg:sets>max sets\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_edit_buffer();
    g_fake_windows.clear();
    new_path(1);
    // Ids 0 to 200 are one more than MAX_SET_LIST. The ascending walk keeps 0 to 199 and drops
    // 200.
    for (int id = 0; id < 201; id++) set_bit_set(c.truths ? *g_truth_bits : *g_link_bits, id);
    GBg(0, SETF_LINK_USED);
    EXPECT_EQ(c.truths ? g_paths[0].ntruths : g_paths[0].nlinks, MAX_SET_LIST);
    EXPECT_TRUE(g_fake_windows.logged(c.message, 3));
    const i16* list = c.truths ? path_truth_list(0) : path_link_list(0);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[MAX_SET_LIST - 1], MAX_SET_LIST - 1);
    if (!c.truths) {
      // Only links that made it into the list are flagged as used, so the one that was cut stays
      // unflagged.
      EXPECT_TRUE(g_set_flags[199] & SETF_LINK_USED);
      EXPECT_FALSE(g_set_flags[200] & SETF_LINK_USED);
    }
  }
  // Descending walk, and links behind truths.
  reset_edit_buffer();
  new_path(1);
  for (int id : {3, 150, 300}) set_bit_set(*g_truth_bits, id);
  for (int id : {4, 151}) set_bit_set(*g_link_bits, id);
  GBg(0, 0x10000000 | SETF_LINK_USED);
  EXPECT_EQ(std::vector<int>(path_truth_list(0), path_truth_list(0) + 3), (std::vector<int>{300, 150, 3}));
  EXPECT_EQ(std::vector<int>(path_link_list(0), path_link_list(0) + 2), (std::vector<int>{151, 4}));
  EXPECT_EQ(g_set_flags[151], SETF_LINK_USED);
}

TEST_F(EditBuffer, NonemptyMeansMoreThanOneEmptyPath) {
  struct Case {
    int paths;
    bool truth;
    int expected;
  } cases[] = {{1, false, 0}, {1, true, 1}, {2, false, 1}};
  for (const auto& c : cases) {
    reset_edit_buffer();
    for (int i = 0; i < c.paths; i++) new_path(1);
    if (c.truth) set_bit_set(*path_truths(0), 12);
    EXPECT_EQ(edit_buffer_nonempty(), c.expected) << c.paths << " " << c.truth;
  }
}

TEST_F(EditBuffer, CleanupKeepsOnlyTheCurrentPath) {
  new_path(1);
  g_fake_windows.clear();
  // With a single path there is nothing to drop, and the call must not even log.
  cleanup_edit_buffer();
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_fake_windows.log_text(), "");

  // These two bring the buffer to three paths, and the last, index 2, is current. Its sets and its
  // mask have to end up in slot 0.
  for (int i = 0; i < 2; i++) new_path(1);
  set_bit_set(*g_truth_bits, 77);
  set_bit_set(*g_link_bits, 78);
  g_paths[2].cand_mask[3] = 0xabc;
  g_dirty = 0;
  cleanup_edit_buffer();
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_path_bits_fill, PATH_PAIR_BYTES);
  // The global pointers have to follow the path to slot 0, or later edits would go to the storage
  // of a dropped path. The same holds for g_cur_mask below.
  EXPECT_EQ(g_truth_bits, path_truths(0));
  EXPECT_EQ(truth_ids(0), (std::set<int>{77}));
  EXPECT_TRUE(set_bit_test(*path_links(0), 78));
  EXPECT_EQ(g_paths[0].cand_mask[3], 0xabcu);
  EXPECT_EQ(g_paths[0].truth_bits_pos, 0);
  EXPECT_EQ(g_paths[0].link_bits_pos, SET_BITSET_BYTES);
  EXPECT_EQ(g_cur_mask, g_paths[0].cand_mask);
  EXPECT_EQ(g_dirty, 1);
  EXPECT_TRUE(g_fake_windows.logged("Cleaup Edit buffer\n", 0));
}

TEST_F(EditBuffer, SwapWithBaseTwiceRestoresTheSets) {
  EXPECT_EQ(g_npaths, 0);
  set_bit_set(*g_truth_bits, 9);
  // With no path held, the swap first makes one. The truth set before it ends up in the base and
  // the current path is left empty.
  swap_path_base();
  EXPECT_EQ(g_npaths, 1);
  EXPECT_TRUE(set_bits_empty(*g_truth_bits));
  EXPECT_TRUE(set_bit_test(g_saved_truths, 9));
  set_bit_set(*g_link_bits, 10);
  // Two swaps cancel out: link 10 goes to the base and comes back, and truth 9 is in the base
  // again.
  swap_path_base();
  swap_path_base();
  EXPECT_TRUE(set_bit_test(*g_link_bits, 10));
  EXPECT_TRUE(set_bits_empty(*g_truth_bits));
  int swaps = 0;
  for (const auto& line : g_fake_windows.log) swaps += line.text == "Swap path/base\n" && line.style == 1;
  EXPECT_EQ(swaps, 3);
}

TEST_F(EditBuffer, VirtualSetIsATruthOnlyWithItsCandidates) {
  new_path(1);
  set_bit_set(*g_truth_bits, VSET_MARKED);
  set_bit_set(*g_truth_bits, 8);
  g_vset_mode = 1;
  g_vset_count = 2;
  g_logic_mode |= LM_VIRTUAL_SETS;
  g_logic_mode &= ~LM_SET_EDIT;
  g_set_count[VSET_MARKED] = 0;   // no open candidate in set 324
  select_path_record(0, 1);
  EXPECT_EQ(truth_ids(0), (std::set<int>{8}));
  EXPECT_EQ(g_paths[0].ntruths, 1);
  // The first selection removed the set from the truths and nothing here puts it back. Its return
  // shows that selecting adds it when it has candidates, and takes it out of the links at the same
  // time.
  g_set_count[VSET_MARKED] = 2;
  set_bit_set(*g_link_bits, VSET_MARKED);
  select_path_record(0, 1);
  EXPECT_EQ(truth_ids(0), (std::set<int>{8, VSET_MARKED}));
  EXPECT_FALSE(set_bit_test(*g_link_bits, VSET_MARKED));
  EXPECT_EQ(path_truth_list(0)[1], VSET_MARKED);
  g_vset_count = 0;
  g_set_count[VSET_MARKED] = 0;
}

TEST_F(EditBuffer, SelectingAPathKeepsOnlyTheUserMarks) {
  new_path(1);
  set_bit_set(*g_link_bits, 30);
  g_set_flags[30] = SETF_USER_MARK | SETF_LINK_USED | 0x4000;
  g_set_flags[31] = 0x1000;
  // With 0 as second argument no list is rebuilt. Set 30 therefore loses SETF_LINK_USED although
  // it is still a link of the path, and the rebuild below gives it back.
  EXPECT_EQ(select_path_record(0, 0), 0);
  EXPECT_EQ(g_set_flags[30], SETF_USER_MARK);
  EXPECT_EQ(g_set_flags[31], 0);
  EXPECT_EQ(select_path_record(0, 1), 1);   // set-edit mode rebuilds both lists
  EXPECT_EQ(g_set_flags[30], SETF_USER_MARK | SETF_LINK_USED);
  // A new path clears the user marks and asks for a rebuild.
  g_job = 0;
  new_path(1);
  EXPECT_EQ(g_set_flags[30], SETF_LINK_USED);
  EXPECT_EQ(g_job, JOB_EDITED);
}

TEST_F(EditBuffer, WorkingSetsTakeTheListedTruthsAndUsedLinks) {
  new_path(1);
  for (int id : {2, 40}) set_bit_set(*g_truth_bits, id);
  for (int id : {50, 60}) set_bit_set(*g_link_bits, id);
  // Builds the lists without flagging any link as used. Set 60 is then flagged by hand, so it is
  // the only link that may reach the working sets.
  GBg(0, 0);
  g_set_flags[60] = SETF_LINK_USED;
  load_path_into_working(0);
  EXPECT_TRUE(set_bit_test(g_work_truths, 2) && set_bit_test(g_work_truths, 40));
  EXPECT_FALSE(set_bit_test(g_work_links, 50));
  EXPECT_TRUE(set_bit_test(g_work_links, 60));
  // The working sets are separate storage, so loading them must leave the current pointers on the
  // path.
  EXPECT_EQ(g_truth_bits, path_truths(0));

  // Clearing the current path: a checkpoint, the working sets and the path emptied.
  g_can_state[10] |= CAN_IN_PATH;
  // Bit 10 of the mask and CAN_IN_PATH in g_can_state both mark candidate 10 as part of the path,
  // so clearing the path has to undo both.
  g_paths[0].cand_mask[0] = 1u << 10;
  g_result_mark[3] = 2;
  g_job = 0;
  reset_current_path(1);
  EXPECT_EQ(g_job, JOB_EDITED);
  EXPECT_EQ(g_truth_bits, path_truths(0));
  EXPECT_TRUE(set_bits_empty(*path_truths(0)) && set_bits_empty(*path_links(0)));
  EXPECT_TRUE(set_bits_empty(g_work_truths) && set_bits_empty(g_work_links));
  EXPECT_EQ(g_paths[0].cand_mask[0], 0u);
  EXPECT_EQ(g_can_state[10], CAN_OPEN);
  EXPECT_EQ(g_result_mark[3], 0);
  EXPECT_EQ(g_fake_windows.count("enable_undo"), 1);
}

TEST_F(EditBuffer, ResultMarksAreAppliedToOpenCandidates) {
  // On an open candidate, mark 0x01 removes it and mark 0x04 makes it true. Without a mark it
  // keeps its state, CAN_MARK included.
  g_can_state[0] = CAN_OPEN, g_result_mark[0] = 0x01;
  g_can_state[1] = CAN_OPEN, g_result_mark[1] = 0x04;
  g_can_state[2] = 0, g_result_mark[2] = 0x04;   // not open: stays
  g_can_state[3] = CAN_OPEN | CAN_MARK, g_result_mark[3] = 0;
  // The counters are set independently of the marks above, to show that applying clears them.
  g_nelims = 5, g_nassigns = 2;
  apply_result_marks();
  EXPECT_EQ(g_can_state[0], 0);
  EXPECT_EQ(g_can_state[1], CAN_TRUE);
  EXPECT_EQ(g_can_state[2], 0);
  EXPECT_EQ(g_can_state[3], CAN_OPEN | CAN_MARK);
  EXPECT_EQ(g_nelims + g_nassigns, 0);
}

TEST_F(EditBuffer, SetsFromListsHonourTheLinkMask) {
  new_path(1);
  // A leftover link that neither list names: loading must replace the old sets, not add to them.
  set_bit_set(*g_link_bits, 299);
  const i16 truths[] = {1, 2};
  const i16 links[] = {2, 3, 4, 4};
  g_set_flags[3] = 0x10;
  EXPECT_EQ(load_sets_from_lists(truths, 2, links, 4, 0), 3);
  EXPECT_EQ(truth_ids(0), (std::set<int>{1, 2}));
  EXPECT_FALSE(set_bit_test(*g_link_bits, 2));
  EXPECT_FALSE(set_bit_test(*g_link_bits, 299));
  // A mask of 0 took links regardless of their flags. With 0x10 only a link carrying that flag is
  // taken, which is set 3 alone, so the result drops to 1 and set 4 stays out.
  EXPECT_EQ(load_sets_from_lists(truths, 2, links, 4, 0x10), 1);
  EXPECT_TRUE(set_bit_test(*g_link_bits, 3));
  EXPECT_FALSE(set_bit_test(*g_link_bits, 4));
}

}  // namespace
