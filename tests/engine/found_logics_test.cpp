/*
 * Follows a find through the engine's result tables. One route stages a find in the g_find words
 * and g_logic_sets, stores it in g_found, sorts the record numbers into g_found_order and loads a
 * record back by its place in that order. The other route hands a reduced find to
 * record_subset_find, which adds a path, extends the accumulated results and may replace
 * g_best_find. The last test checks the text that the scan and the pass report make from the same
 * globals.
 */
#include "engine/found_logics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/subset_search.h"
#include "found_logic_fixtures.h"
#include "puzzle_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

class FoundLogics : public ::testing::Test {
 protected:
  void SetUp() override {
    load_search_grid(read_puzzles("forum_hardest_sample.txt").at(0));
    g_found_len = 0;
    g_found_order_len = 0;
  }
  // load_search_grid leaves g_stop at 0, so it is raised again for whatever runs next.
  void TearDown() override { g_stop = 1; }

  // Stages a find of nsets sets (set ids 0, 1, ...) with the given results.
  void stage(int nsets, int sense, int nres, int max, std::vector<int> elim_nodes, std::vector<int> assign_nodes = {}) {
    // Writes only the first nsets entries; those beyond keep what an earlier stage or test put
    // there.
    for (int i = 0; i < nsets; i++) g_logic_sets[i] = (i16)i;
    g_find_sense = sense;
    g_find_nres = nres;
    g_find_max = max;
    bits_clear(g_find_elims);
    bits_clear(g_find_assigns);
    for (int n : elim_nodes) bit_set(g_find_elims, n);
    for (int n : assign_nodes) bit_set(g_find_assigns, n);
    g_find_first_elim = elim_nodes.empty() ? -1 : elim_nodes[0];
    g_find_first_assign = assign_nodes.empty() ? -1 : assign_nodes[0];
    g_find_nelims = (int)elim_nodes.size();
    g_find_nassigns = (int)assign_nodes.size();
  }

  std::vector<int> order() { return std::vector<int>(g_found_order, g_found_order + g_found_order_len); }
};

TEST_F(FoundLogics, StoreKeepsOneOfEachFindAndRefusesWhatDoesNotFit) {
  stage(5, 0, 1, 40, {3});
  EXPECT_EQ(store_found_logic(5, 4), 1);
  // The same size, largest generation, sense and eliminations from another start: a duplicate.
  EXPECT_EQ(store_found_logic(5, -7), 1);
  // A duplicate is answered with 1, just like a stored find. Only the unchanged length and the
  // value 4 of the first call show that the second was dropped.
  EXPECT_EQ(g_found_len, 1);
  EXPECT_EQ(g_found[0].value, 4);
  struct Change {
    const char* what;
    void (*apply)();
  };
  const Change changes[] = {
      {"size", [] { g_logic_sets[5] = 5; }},
      {"largest generation", [] { g_find_max = 41; }},
      {"eliminations", [] { bit_set(g_find_elims, 9); }},
  };
  int expect = 1;
  for (const Change& c : changes) {
    // Staging the base find again undoes the previous change to the generation or the
    // eliminations.
    stage(5, 0, 1, 40, {3});
    c.apply();
    int nsets = g_logic_sets[5] == 5 ? 6 : 5;
    EXPECT_EQ(store_found_logic(nsets, 1), 1) << c.what;
    EXPECT_EQ(g_found_len, ++expect) << c.what;
  }
  // Assignment finds compare their assignments, not the eliminations.
  stage(5, 1, 1, 40, {3}, {8});
  EXPECT_EQ(store_found_logic(5, 1), 1);
  stage(5, 1, 1, 40, {4}, {8});
  EXPECT_EQ(store_found_logic(5, 1), 1);
  // The two assignment finds differ only in their eliminated node, 3 against 4, so together they
  // add one record.
  EXPECT_EQ(g_found_len, expect + 1);

  EXPECT_EQ(store_found_logic(FOUND_SETS_MAX + 1, 1), 0);
  EXPECT_EQ(store_found_logic(0, 1), 0);
  // Setting the length stands in for storing that many finds; the refusal must leave it unchanged.
  g_found_len = MAX_CHAOS_FINDS;
  g_fake_windows.clear();
  EXPECT_EQ(store_found_logic(3, 1), 0);
  EXPECT_TRUE(g_fake_windows.logged("store_found_logic:finds> MAX_CHAOS_FINDS\n", 3));
  EXPECT_EQ(g_found_len, MAX_CHAOS_FINDS);
}

TEST_F(FoundLogics, LoadCopiesTheOrderedRecordBack) {
  stage(3, 0, 1, 10, {5});
  store_found_logic(3, 6);
  stage(2, 2, 2, 12, {7, 9}, {11, 12});
  g_logic_sets[0] = 200;
  g_logic_sets[1] = 201;
  store_found_logic(2, -201);
  g_chaos_params.options = OPT_ONE_RESULT | OPT_MANY_RESULTS;
  order_found_logics();
  // Record 0 comes first although record 1 has fewer sets, because the order opens with a find of
  // one result.
  ASSERT_EQ(order(), (std::vector<int>{0, 1}));
  // Wipes the staged results, so the values checked below must come from the stored record.
  stage(0, 0, 0, 0, {});
  ASSERT_EQ(load_found_logic(1), 1);
  EXPECT_EQ(g_logic_len, 2);
  EXPECT_EQ(g_logic_sets[0], 200);
  EXPECT_EQ(g_logic_sets[1], 201);
  EXPECT_EQ(g_find_value, -201);
  EXPECT_EQ(g_find_sense, 2);
  EXPECT_EQ(g_find_nres, 2);
  EXPECT_EQ(g_find_first_elim, 7);
  EXPECT_EQ(g_find_first_assign, 11);
  EXPECT_EQ(g_find_nelims, 2);
  EXPECT_EQ(g_find_nassigns, 2);
  EXPECT_EQ(g_find_max, 12);
  EXPECT_TRUE(bit_test(g_find_elims, 9));
  EXPECT_TRUE(bit_test(g_find_assigns, 12));
  // The argument is a place in the order, which has two entries, so 2 and -1 are both outside it.
  // A refused load leaves the logic loaded before.
  EXPECT_EQ(load_found_logic(2), 0);
  EXPECT_EQ(load_found_logic(-1), 0);
  EXPECT_EQ(g_logic_len, 2);
}

TEST_F(FoundLogics, OrderAlternatesSmallestFirstAsTheOptionsAllow) {
  // Records: 0 one result, 6 sets; 1 three results, 4 sets; 2 one result, 3 sets; 3 two results,
  // 9 sets; 4 one result, 3 sets (equal size: the first wins).
  struct Rec {
    int nsets, nres;
  };
  const Rec recs[] = {{6, 1}, {4, 3}, {3, 1}, {9, 2}, {3, 1}};
  for (int i = 0; i < 5; i++) {
    std::vector<int> elims;
    // Steps of four keep the records' nodes apart: record 1 gets nodes 4 to 6, record 2 only node
    // 8, record 3 nodes 12 and 13.
    for (int k = 0; k < recs[i].nres; k++) elims.push_back(i * 4 + k);
    stage(recs[i].nsets, 0, recs[i].nres, i, elims);
    ASSERT_EQ(store_found_logic(recs[i].nsets, i + 1), 1);
  }
  ASSERT_EQ(g_found_len, 5);
  int can8 = g_node_to_can[8];  // first elimination of record 2
  struct Case {
    u32 options;
    int cand1, cand2;
    std::vector<int> expect;
  };
  // By size, the finds of one result run 2, 4, 0 and those of several run 1, 3. Taking turns gives
  // 2, 1, 4, 3, 0, and when one kind is used up the rest of the other follows.
  const Case cases[] = {
      {OPT_ONE_RESULT | OPT_MANY_RESULTS, 0, 0, {2, 1, 4, 3, 0}},
      {OPT_ONE_RESULT, 0, 0, {2, 4, 0}},
      {OPT_MANY_RESULTS, 0, 0, {1, 3}},
      {0, 0, 0, {}},
      {OPT_ONE_RESULT | OPT_USE_CAND1, can8, 0, {2}},
      {OPT_ONE_RESULT | OPT_USE_CAND1, -(can8 % 9) - 1, 0, {2}},
      {OPT_MANY_RESULTS | OPT_USE_CAND2, 0, 999, {}},
  };
  for (const Case& c : cases) {
    g_chaos_params.options = c.options;
    // A negative number asks for a digit instead of one candidate: digit 5 has can % 9 = 4 and is
    // passed as -5. The 999 in the last case is above the highest candidate, 728, so nothing
    // matches.
    g_chaos_params.cand1 = (i16)c.cand1;
    g_chaos_params.cand2 = (i16)c.cand2;
    order_found_logics();
    EXPECT_EQ(order(), c.expect) << std::hex << c.options;
  }
}

TEST_F(FoundLogics, RecordedFindsBecomePathsAndTheBestIsKept) {
  int paths_before = g_npaths;
  g_best_find = {0, 0, BEST_LEN_NONE, 0, 0, 0};
  bits_clear(g_acc_elims);
  bits_clear(g_acc_assigns);
  // One reduced find: len sets starting at first, e eliminated nodes from 0, a assigned from 100.
  auto record = [](int len, int first, int e, int a, int sense) {
    for (int i = 0; i < len; i++) g_reduced_sets[i] = (i16)(first + i);
    g_reduced_len = len;
    bits_clear(g_elim_base_bits);
    bits_clear(g_result_inter);
    for (int i = 0; i < e; i++) bit_set(g_elim_base_bits, i);
    for (int i = 0; i < a; i++) bit_set(g_result_inter, 100 + i);
    g_false_count = e;
    g_true_count = a;
    g_find_sense = sense;
    g_find_value = first + 1;
    record_subset_find(first);
  };
  struct Step {
    const char* what;
    int len, first, e, a, sense;
    int best_len;  // after the step
  };
  // A shorter find wins, and a find one set longer wins only with more eliminations. The best goes
  // from 5 sets to 6 because 2 eliminations beat 1, then to 4. The last step ties on both, so the
  // earlier find stays.
  const Step steps[] = {
      {"the first find is the best", 5, 10, 1, 0, 0, 5},
      {"two sets longer: kept out", 7, 20, 4, 0, 0, 5},
      {"one set longer with more eliminations", 6, 30, 2, 0, 0, 6},
      {"one set longer with fewer eliminations", 7, 40, 1, 0, 0, 6},
      {"shorter", 4, 50, 1, 0, 0, 4},
      {"equal with the same eliminations", 4, 60, 1, 0, 0, 4},
  };
  int paths = paths_before;
  for (const Step& s : steps) {
    record(s.len, s.first, s.e, s.a, s.sense);
    // Each step adds a path, including those that do not become the best.
    EXPECT_EQ(g_npaths, ++paths) << s.what;
    EXPECT_EQ(g_best_find.len, s.best_len) << s.what;
  }
  // 50 is the first set of the "shorter" step; the equal find that started at 60 did not replace
  // it.
  EXPECT_EQ(g_best_find.first_set, 50);
  EXPECT_EQ(g_best_find.value, 51);
  EXPECT_EQ(g_best_find.nelims, 1);
  // Every step eliminates nodes from 0 upward, so the union is as large as the biggest step. That
  // is the four nodes of the second step, which never became the best.
  EXPECT_EQ(popcount_bits(g_acc_elims), 4) << "the union of every recorded find";

  // A path already held, or a superset of one, is refused with "-D" and changes nothing.
  g_fake_windows.clear();
  // Repeats the sets 50 to 53 with six eliminations. Had it been recorded, the union would have
  // grown from 4 to 6.
  record(4, 50, 6, 0, 0);
  EXPECT_EQ(g_npaths, paths);
  EXPECT_TRUE(g_fake_windows.logged("-D", 3));
  EXPECT_EQ(popcount_bits(g_acc_elims), 4);
  // Nothing proven: nothing recorded.
  record(3, 90, 0, 0, 0);
  EXPECT_EQ(g_npaths, paths);
  // An assignment find keeps a best whose sense passes its true count.
  g_best_find.sense = 2;
  // Two sets would beat the best of four on length, but the best's sense of 2 is above the one
  // assignment found. With the sense lowered to 1 the next find replaces it; that one starts at 98
  // so that its path is not refused as already held.
  record(2, 95, 0, 1, 1);
  EXPECT_EQ(g_best_find.len, 4);
  g_best_find.sense = 1;
  record(2, 98, 0, 1, 1);
  EXPECT_EQ(g_best_find.len, 2);
  EXPECT_EQ(g_best_find.sense, 1);
  EXPECT_EQ(g_best_find.nassigns, 1);
  EXPECT_TRUE(bit_test(g_acc_assigns, 100));
}

TEST_F(FoundLogics, ScanLinesAndThePassReport) {
  char text[REPORT_TEXT_MAX];
  // Set 3 * 9 + 4 = 31 is printed as R45, the row and then the digit, both counted from 1.
  int s = 3 * 9 + 4;  // digit 5 in row 4
  g_scan_set = s;
  bits_clear(g_elim_base_bits);
  bits_clear(g_result_inter);
  int n = 2;
  bit_set(g_elim_base_bits, n);
  bit_set(g_elim_base_bits, n + 1);
  g_false_count = 2;
  g_true_count = 0;
  g_first_elim_step = 3;
  g_find_max = 17;
  g_find_miss = 4;
  g_fake_windows.clear();
  report_set_search(text);
  std::string name = 'p' + std::string(candidate_name(n, CN_NODE | CN_NO_PREFIX).s);
  // The 2.3 is two eliminations with the first at step 3. Only the first node is named, followed
  // by the largest generation, 17.
  EXPECT_TRUE(g_fake_windows.logged("\nR45 2.3   " + name + " 17", 4)) << g_fake_windows.log_text();

  bit_set(g_result_inter, n);
  g_true_count = 1;
  g_first_assign_step = 12;
  g_find_miss = 0;
  g_fake_windows.clear();
  report_set_search(text);
  // The two eliminations are still staged, yet the line now gives the assignment: count 1, step 12
  // and the prefix a in place of p.
  EXPECT_TRUE(g_fake_windows.logged("\nR45 1.12  a" + name.substr(1) + " 17", 0)) << g_fake_windows.log_text();

  // Names stop where the text is full.
  NodeBitset all;
  bits_clear(all);
  for (int k = 0; k < g_inode; k++) bit_set(all, k);
  // Leaves ten bytes including the terminator, far too few for the hundred names allowed below.
  memset(text, 'x', REPORT_TEXT_MAX - 10);
  text[REPORT_TEXT_MAX - 10] = 0;
  append_node_names(text, 'p', 100, all);
  EXPECT_LT(strlen(text), (size_t)REPORT_TEXT_MAX);
  text[0] = 0;
  append_node_names(text, 'p', 2, all);
  EXPECT_EQ(std::string(text), 'p' + std::string(candidate_name(0, CN_NODE | CN_NO_PREFIX).s) + " p" +
                                   candidate_name(1, CN_NODE | CN_NO_PREFIX).s + " ");

  g_best_find = {0, 0, BEST_LEN_NONE, 0, 0, 0};
  g_fake_windows.clear();
  report_found_logic();
  // A best find of length BEST_LEN_NONE means that nothing was found, and the report stays silent.
  EXPECT_TRUE(g_fake_windows.log.empty());
  // A negative value names a set, not a node: set 31 is held as -31 - 1 = -32 and is printed as
  // r45.
  g_best_find = {0, 7, 4, (i16)(-s - 1), 0, 2};
  report_found_logic();
  char line[64];
  snprintf(line, sizeof line, "[%02d.%03d]r45 4 sets s2:0 ", g_nplaced, g_inode);
  EXPECT_TRUE(g_fake_windows.logged(line, 1)) << g_fake_windows.log_text();
  EXPECT_TRUE(g_fake_windows.logged("\n", 0));
}

}  // namespace
