#include "engine/subset_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "found_logic_fixtures.h"
#include "puzzle_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

class SubsetSearch : public ::testing::Test {
 protected:
  void SetUp() override { load_search_grid(read_puzzles("logic_puzzles.txt").at(0)); }
  void TearDown() override {
    g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
    g_stop = 1;
  }

  // Refuted false candidates of the grid with at least min_sets sets, staged one after another
  // by the callback.
  template <class F>
  int for_refuted_candidates(int count, int min_sets, F check) {
    int done = 0;
    for (int node = 0; node < g_inode && done < count; node++) {
      if (true_in_solution(g_node_to_can[node])) continue;
      int n = refute_node(node, 30, 5000);
      if (n < min_sets) continue;
      stage_elimination(node);
      g_trace_last_ok = -2;
      check(node, n);
      done++;
    }
    return done;
  }

  // A hidden single: a set whose only open member x lies in a cell with other candidates.
  struct HiddenSingle {
    int set = -1, node = -1, cell = -1;
  };
  HiddenSingle hidden_single() {
    for (const std::string& p : read_puzzles("logic_puzzles.txt")) {
      load_search_grid(p);
      for (int s = 0; s < PLANE_N; s++) {
        if (g_set_count[s] != 1) continue;
        int x = first_bit(g_set_bits[s]);
        int cell = PLANE_N + g_node_to_can[x] / 9;
        if (g_set_count[cell] >= 2) return {s, x, cell};
      }
    }
    return {};
  }

  static std::vector<int> list_of(const i16* sets, int n) { return std::vector<int>(sets, sets + n); }
};

TEST_F(SubsetSearch, ReducedLogicsAreProvenAndKeepTheResult) {
  g_chaos_params.trace_mode = 2;
  int reduced_shorter = 0;
  int checked = for_refuted_candidates(12, 3, [&](int node, int n) {
    int c = search_set_subsets(n, 0);
    ASSERT_EQ(c, SUBSET_REPORTED) << "node " << node;
    std::vector<int> order = list_of(g_truth_order, g_truth_order_len);
    std::vector<int> reduced = list_of(g_reduced_sets, g_reduced_len);
    // The last traced truth leads, the first traced truth is always kept, nothing is invented.
    EXPECT_EQ(reduced.front(), order.back());
    EXPECT_NE(std::find(reduced.begin(), reduced.end(), order.front()), reduced.end());
    for (int s : reduced) EXPECT_NE(std::find(order.begin(), order.end(), s), order.end());
    EXPECT_LE(reduced.size(), order.size());
    reduced_shorter += reduced.size() < order.size();
    // The confirmation's eliminations are exactly what the reduced truths prove, they are false
    // in the solution, and they include the refuted candidate, as the whole list does.
    std::set<int> elims = candidates_of(g_elim_base_bits);
    EXPECT_EQ(elims, oracle_truth_eliminations(g_reduced_sets, g_reduced_len));
    for (int can : elims) EXPECT_FALSE(true_in_solution(can)) << can;
    int can = g_node_to_can[node];
    EXPECT_TRUE(elims.count(can)) << "node " << node;
    EXPECT_TRUE(oracle_truth_eliminations(g_truth_order, g_truth_order_len).count(can));
    EXPECT_EQ(g_find_first_elim, first_bit(g_elim_base_bits));
    // The ring no longer holds the trace as a build leaves it.
    EXPECT_EQ(g_trace_last_ok, -2);
  });
  EXPECT_EQ(checked, 12);
  EXPECT_GT(reduced_shorter, 0) << "no traced logic lost a truth";
}

TEST_F(SubsetSearch, ATraceOfOneTruthIsReducedToThatTruth) {
  HiddenSingle h = hidden_single();
  ASSERT_GE(h.set, 0);
  // Assuming the single false leaves its set without a perm.
  bits_clear(g_find_elims);
  bits_clear(g_find_assigns);
  bit_set(g_find_assigns, h.node);
  g_find_sense = 1;
  g_find_nres = 1;
  g_find_value = -h.set - 1;
  g_logic_sets[0] = (i16)h.set;
  g_fake_windows.clear();
  ASSERT_EQ(search_set_subsets(1, 0), SUBSET_REPORTED);
  EXPECT_EQ(list_of(g_reduced_sets, g_reduced_len), std::vector<int>{h.set});
  EXPECT_EQ(g_true_count, 1);
  EXPECT_EQ(g_find_first_assign, h.node);
  EXPECT_EQ(current_generation_size(), 1);
  char line[80];
  snprintf(line, sizeof line, "\n 1set 0:1 pxxx[%s] t0", set_name_lower(h.set).s);
  EXPECT_TRUE(g_fake_windows.logged(line, 1)) << g_fake_windows.log_text();
}

TEST_F(SubsetSearch, EndsWithTheResultCharacterAndItsLine) {
  struct Case {
    const char* what;
    char expect;
    void (*arrange)();
  };
  const Case cases[] = {
      {"stop requested", 'X', [] { g_stop = 1; }},
      {"retrace length", '+',
       [] {
         g_chaos_params.options |= OPT_RETRACE_LENGTH;
         g_chaos_params.retrace_len = 1;
       }},
      {"retrace size", '>',
       [] {
         g_chaos_params.options |= OPT_RETRACE_SIZE;
         g_chaos_params.retrace_kperms = 0;
       }},
      {"no room behind the trace", '!', [] { g_perm_next = PERM_RING_SIZE - 1; }},
      {"the trace wrapped the ring", '!', [] { g_gen_count[g_truth_order[0]] = PERM_RING_SIZE; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int done = for_refuted_candidates(1, 4, [&](int, int n) {
      g_chaos_params = CHAOS_PARAMS_INITIAL;
      g_chaos_params.options &= ~(OPT_TIME | OPT_RETRACE_TIME);
      ASSERT_EQ(build_logic_perms(n, 0), BUILD_NO_PERMS);
      ASSERT_GE(g_truth_order_len, 3);
      g_trace_last_ok = 0;
      k.arrange();
      g_fake_windows.clear();
      EXPECT_EQ(search_set_subsets(n, 0), k.expect);
      EXPECT_EQ(g_search_result[0], k.expect);
      std::string log = g_fake_windows.log_text();
      EXPECT_EQ(log.rfind(std::string("\n") + k.expect + " S=", 0), 0u) << log;
      g_stop = 0;
    });
    EXPECT_EQ(done, 1);
  }

  // A candidate true in the solution is not refuted: its trace fails.
  int node = 0;
  while (!true_in_solution(g_node_to_can[node])) node++;
  stage_elimination(node);
  int cell = PLANE_N + g_node_to_can[node] / 9;
  g_logic_sets[0] = (i16)cell;
  g_trace_last_ok = -2;
  g_fake_windows.clear();
  EXPECT_EQ(search_set_subsets(1, 0), '<');
  EXPECT_TRUE(g_fake_windows.logged("\n< S=0 L=0     0", 0)) << g_fake_windows.log_text();
}

TEST_F(SubsetSearch, PermsForSetListTakesVirtualSetsFirstThenTheCheapestSet) {
  HiddenSingle h = hidden_single();
  ASSERT_GE(h.set, 0);
  // The single's set and its cell contradict nothing: the single is true in every perm.
  i16 list[3] = {(i16)h.cell, (i16)h.set, VSET_MARKED};
  ASSERT_EQ(perms_for_set_list(list, 3), 0);
  EXPECT_EQ(current_generation_size(), 1);
  EXPECT_TRUE(bit_test(g_perms[g_gen_start], h.node));
  // The single's set (estimate 10) went before the cell: the cell's first generation is one perm.
  EXPECT_EQ(g_perm_next, g_perm_start + 3);
  count_fixed_nodes(0);
  EXPECT_EQ(g_set_count[h.cell] - 1, popcount_bits(g_elim_base_bits));

  // No set to pick: no perm is built.
  i16 unknown[1] = {NSETS};
  EXPECT_EQ(perms_for_set_list(unknown, 1), -2);
  EXPECT_EQ(perms_for_set_list(list, 0), 0);
  EXPECT_EQ(current_generation_size(), 1) << "the empty perm alone";
}

TEST_F(SubsetSearch, RecheckRestoresTheNeededTruthsAndDropsTheRest) {
  HiddenSingle h = hidden_single();
  ASSERT_GE(h.set, 0);
  // A cell far from the single's cell: it proves nothing here.
  int far = -1;
  for (int s = PLANE_N; s < PLANE_B && far < 0; s++) {
    if (g_set_count[s] < 2) continue;
    int a = s - PLANE_N, b = h.cell - PLANE_N;
    if (a / 9 / 3 != b / 9 / 3 && a % 9 / 3 != b % 9 / 3) far = s;
  }
  ASSERT_GE(far, 0);
  g_chaos_params.trace_mode = 2;
  g_find_sense = 0;
  g_truth_order[0] = (i16)h.cell;
  g_truth_order[1] = (i16)far;
  g_truth_order[2] = (i16)h.set;
  g_truth_order_len = 3;
  g_subset_list[0] = (i16)h.set;
  g_subset_len = 1;
  g_fake_windows.clear();
  ASSERT_EQ(recheck_logic(), 0);
  EXPECT_EQ(list_of(g_subset_list, g_subset_len), (std::vector<int>{h.set, h.cell}));
  EXPECT_TRUE(g_set_used[far] & SU_DROPPED);
  EXPECT_EQ(g_fake_windows.log_text(), "\nRCHK 1 sets 0" + std::to_string(g_set_count[h.cell] - 1) + " OK\n");

  // Nothing left out: the list stays as it is.
  g_truth_order_len = 1;
  g_truth_order[0] = (i16)h.set;
  g_subset_len = 1;
  g_fake_windows.clear();
  ASSERT_EQ(recheck_logic(), 0);
  EXPECT_EQ(g_subset_len, 1);
  EXPECT_TRUE(g_fake_windows.logged("\nRCHK 1 sets ", 1));
  EXPECT_TRUE(g_fake_windows.logged(" OK\n", 2));

  // With every seed traced together the whole list sets the count to keep.
  g_chaos_params.trace_mode = 0;
  g_truth_order[0] = (i16)h.cell;
  g_truth_order[1] = (i16)h.set;
  g_truth_order_len = 2;
  g_subset_list[0] = (i16)h.set;
  g_subset_len = 1;
  g_fake_windows.clear();
  ASSERT_EQ(recheck_logic(), 0);
  EXPECT_EQ(g_find_nres, g_set_count[h.cell] - 1);
  EXPECT_EQ(g_subset_len, 2);

  g_stop = 1;
  g_subset_len = 1;
  EXPECT_EQ(recheck_logic(), 'X');
  EXPECT_TRUE(g_fake_windows.logged(" FAIL\n", 3));
}

TEST_F(SubsetSearch, ProgressReachesTheStatusTexts) {
  g_subset_len = 7;
  g_new_perms = 1234;
  g_fake_windows.clear();
  publish_perm_status(5);
  EXPECT_EQ(g_perm_status, 5);
  EXPECT_STREQ(g_status_texts[2], "1234");
  EXPECT_STREQ(g_status_texts[5], "7");
  EXPECT_EQ(g_fake_windows.count("gui_notify"), 1);
}

}  // namespace

// A made-up trace over independent cells, so that every kept truth multiplies the reduction's
// perms: each traced generation is one perm, either the perm of the first member of every cell
// (it matches the reduction's first perm) or one that holds two members of a cell (it matches
// nothing).
class MadeUpTrace : public SubsetSearch {
 protected:
  std::vector<int> cells;
  NodeBitset all_nodes;

  void SetUp() override {
    SubsetSearch::SetUp();
    bits_clear(all_nodes);
    for (int n = 0; n < g_inode; n++) bit_set(all_nodes, n);
    for (int s = PLANE_N; s < PLANE_B; s++)
      if (g_set_count[s] >= 3) cells.push_back(s);
    bits_clear(g_covered_once);
    g_perm_start = 0;
    bits_clear(g_perms[0]);
    for (int s : cells) bit_set(g_perms[0], first_bit(g_set_bits[s]));
    g_perms[1] = g_perms[0];
    bit_set(g_perms[1], next_bit_from(g_set_bits[cells[0]], first_bit(g_set_bits[cells[0]]) + 1));
    g_trace_last_ok = 0;
  }
  // Truths in trace order; matching[i]: the generation of truth i matches.
  void trace(const std::vector<int>& truths, const std::vector<bool>& matching) {
    g_truth_order_len = (int)truths.size();
    g_perm_next = 2 + g_truth_order_len;  // as far as a real trace of one perm a truth would end
    for (size_t i = 0; i < truths.size(); i++) {
      int t = truths[i];
      g_truth_order[i] = (i16)t;
      g_gen_count[t] = 1;
      g_gen_last[t] = matching[i] ? 0 : 1;
      g_gen_covered[t] = all_nodes;
    }
  }
};

TEST_F(MadeUpTrace, TheFirstTruthAndVirtualSetsAreAlwaysKept) {
  ASSERT_GE(cells.size(), 4u);
  // Set 324 holds nodes of no traced cell.
  bits_clear(g_set_bits[VSET_MARKED]);
  bit_set(g_set_bits[VSET_MARKED], first_bit(g_set_bits[cells[3]]));
  // The generations before the second cell and before 324 match nothing.
  trace({cells[1], VSET_MARKED, cells[2], cells[0]}, {false, false, true, true});
  g_find_value = 0;
  g_find_first_elim = -1;
  g_fake_windows.clear();
  ASSERT_EQ(search_set_subsets(4, 0), SUBSET_REPORTED);
  EXPECT_EQ(list_of(g_reduced_sets, g_reduced_len), (std::vector<int>{cells[0], VSET_MARKED, cells[1]}));
  // Independent cells prove nothing: the list is still reported, in style 3.
  char line[64];
  snprintf(line, sizeof line, "\n 3set 0:0 pxxx[***] t%d", g_set_count[cells[0]] * g_set_count[cells[1]]);
  EXPECT_TRUE(g_fake_windows.logged(line, 3)) << g_fake_windows.log_text();
}

TEST_F(MadeUpTrace, AStepPastTheStepLimitEndsTheReduction) {
  // Cells until the perms pass 60000, then set 324 with enough free nodes to pass the limit.
  std::vector<int> truths;
  long perms = 1;
  NodeBitset used;
  bits_clear(used);
  for (size_t i = 0; i < cells.size() && perms < 60000; i++) {
    truths.insert(truths.begin(), cells[i]);
    perms *= g_set_count[cells[i]];
    for (int w = 0; w < g_bitset_words; w++) used.w[w] |= g_set_bits[cells[i]].w[w];
  }
  long members = SUBSET_STEP_PERMS / perms + 1;
  ASSERT_LE(perms * (members + 1), PERM_RING_SIZE - 2) << "the two generations fit the ring";
  bits_clear(g_set_bits[VSET_MARKED]);
  for (int n = 0, taken = 0; n < g_inode && taken < members; n++)
    if (!bit_test(used, n)) {
      bit_set(g_set_bits[VSET_MARKED], n);
      taken++;
    }
  ASSERT_EQ(popcount_bits(g_set_bits[VSET_MARKED]), members);
  truths.insert(truths.begin(), VSET_MARKED);
  trace(truths, std::vector<bool>(truths.size(), true));
  g_chaos_params.options |= OPT_RETRACE_SIZE;
  g_chaos_params.retrace_kperms = 1000000;
  g_fake_windows.clear();
  EXPECT_EQ(search_set_subsets((int)truths.size(), 0), '!');
  EXPECT_GT(g_new_perms, SUBSET_STEP_PERMS);
  EXPECT_EQ(g_subset_list[g_subset_len - 1], VSET_MARKED);
  EXPECT_EQ(g_subset_len, (int)truths.size());
}

TEST_F(SubsetSearch, AFailedLaterSeedMakesTheReductionTraceItsSeedAgain) {
  // Seed 0 is refuted by the logic, seed 1 (a candidate of the solution, later in node order)
  // is not: the ring ends holding seed 1's unfinished trace.
  int x = -1, n = 0;
  for (int node = 0; node < g_inode && x < 0; node++)
    if (!true_in_solution(g_node_to_can[node]) && (n = refute_node(node, 30, 5000)) >= 3) x = node;
  ASSERT_GE(x, 0);
  int y = x + 1;
  while (!true_in_solution(g_node_to_can[y])) y++;
  g_chaos_params.trace_mode = 2;

  stage_elimination(x);
  g_trace_last_ok = -2;
  ASSERT_EQ(search_set_subsets(n, 0), SUBSET_REPORTED);
  std::vector<int> alone = list_of(g_reduced_sets, g_reduced_len);

  stage_elimination(x);
  bit_set(g_find_elims, y);
  g_find_nres = 2;
  ASSERT_EQ(trace_logic(n), 0);
  EXPECT_EQ(g_trace_best, 0);
  EXPECT_EQ(g_trace_ok_mask, 1u);
  EXPECT_EQ(g_trace_last_ok, -2) << "the ring holds the failed trace of seed 1";
  ASSERT_EQ(search_set_subsets(n, g_trace_best), SUBSET_REPORTED);
  EXPECT_EQ(list_of(g_reduced_sets, g_reduced_len), alone);
  EXPECT_TRUE(candidates_of(g_elim_base_bits).count(g_node_to_can[x]));
}
