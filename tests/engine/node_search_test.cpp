// Node and set searches on technique-library grids, every find checked by the brute-force logic
// checker and against the solution; the ends of both searches, the step trace, the retrace
// measure, the "Marks" procedures and the shortest node search.
#include "engine/node_search.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/window_words.h"
#include "logic_test_support.h"
#include "support/fake_window_ops.h"
#include "support/grid_names.h"
#include "support/oracle_solver.h"

namespace {

int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }

int node_of(int can) { return g_can_to_node[can]; }

std::set<int> cands_of(const NodeBitset& bits) {
  std::set<int> out;
  for (int n = first_bit(bits); n >= 0 && n < g_inode; n = next_bit_from(bits, n + 1)) out.insert(g_node_to_can[n]);
  return out;
}

std::vector<int> logic_sets() { return std::vector<int>(g_logic_sets, g_logic_sets + g_logic_len + 1); }

// A technique grid with its solution (81 digits).
struct Grid {
  std::string name, solution;
};

Grid load_technique(const Technique& t) {
  load_technique_grid(t.givens, t.deleted);
  std::string puzzle;
  for (char ch : t.givens)
    if (ch != '+') puzzle += ch;
  std::vector<std::string> sols = oracle_solutions(puzzle, 2);
  EXPECT_EQ(sols.size(), 1u) << t.name;
  return {t.name, sols.empty() ? std::string(81, '0') : sols[0]};
}

// Limits of one search and the end they give.
struct LimitCase {
  const char* name;
  u32 options;
  int max_len, max_perms, len_limit, stop, want;
};

void apply_limits(const LimitCase& k) {
  g_chaos_params.options = k.options;
  g_chaos_params.max_len = (u16)k.max_len;
  g_chaos_params.max_perms = (u32)k.max_perms;
  g_len_limit = k.len_limit;
  g_stop = k.stop;
  g_fake_windows.clear();
}

bool true_in(const std::string& solution, int can) { return solution[can / 9] - '0' == can % 9 + 1; }

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    g_chaos_params = CHAOS_PARAMS_INITIAL;
    g_chaos_flag = 0;
    g_len_limit = 288;
    g_logic_mode = 0;
    g_stop = 0;
  }
  void TearDown() override {
    g_chaos_params = CHAOS_PARAMS_INITIAL;
    g_stop = 0;
  }
};

// Every start a node search refutes is false in the solution, and the sets it took, as truths
// with the start assumed true, leave the brute-force checker no assignment.
TEST_F(Search, NodeSearchRefutesOnlyFalseCandidatesWithAProvenLogic) {
  int refuted = 0, checked = 0;
  for (const Technique& t : read_techniques()) {
    Grid g = load_technique(t);
    SCOPED_TRACE(g.name);
    for (int node = 0; node < g_inode; node++) {
      int can = g_node_to_can[node];
      g_fake_windows.clear();
      int r = node_search(node, 0, 0);
      if (r != 0) {
        EXPECT_EQ(g_find_nres, 0);
        continue;
      }
      refuted++;
      EXPECT_FALSE(true_in(g.solution, can)) << "refuted a true candidate " << can;
      EXPECT_EQ(g_find_nelims, 1);
      EXPECT_EQ(g_find_sense, 0);
      EXPECT_EQ(cands_of(g_find_elims), std::set<int>{can});
      EXPECT_TRUE(g_fake_windows.log_text().find(" (" + std::to_string(g_logic_len) + ") p") != std::string::npos);
      EXPECT_GT(g_can_colour[can], 0);
      if (g_logic_len > 24) continue;   // the checker enumerates; keep it to small logics
      OracleLogic logic = oracle_logic(logic_sets(), {}, false);
      logic.assumed_true.insert(can);
      OracleResult res = oracle_evaluate(logic, 2000000, false);
      if (res.outcome == OracleOutcome::TooMany) continue;
      EXPECT_NE(res.outcome, OracleOutcome::Proven) << "sets " << ::testing::PrintToString(logic_sets());
      checked++;
    }
  }
  EXPECT_GT(refuted, 100);
  EXPECT_GT(checked, 50);
}

// Every result of a set search is proven by the sets it took and agrees with the solution.
TEST_F(Search, SetSearchResultsAreProvenByTheSetsTaken) {
  int found = 0;
  for (const Technique& t : read_techniques()) {
    Grid g = load_technique(t);
    SCOPED_TRACE(g.name);
    for (int s = 0; s < NCONSTRAINTS; s++) {
      if (g_set_count[s] == 0) continue;
      if (set_search(s, 0) != 0) continue;
      found++;
      std::set<int> elims = cands_of(g_find_elims), assigns = cands_of(g_find_assigns);
      EXPECT_EQ(g_logic_sets[0], s);
      EXPECT_EQ(g_find_nres, g_find_sense == 0 ? g_find_nelims : g_find_nassigns);
      for (int c : elims) EXPECT_FALSE(true_in(g.solution, c)) << c;
      for (int c : assigns) EXPECT_TRUE(true_in(g.solution, c)) << c;
      OracleLogic logic = oracle_logic(logic_sets(), {}, false);
      OracleResult res = oracle_evaluate(logic, 2000000, false);
      if (res.outcome == OracleOutcome::TooMany) continue;
      ASSERT_EQ(res.outcome, OracleOutcome::Proven);
      for (int c : elims) EXPECT_TRUE(res.base_eliminated.count(c)) << c;
      for (int c : assigns) EXPECT_TRUE(res.assigned.count(c)) << c;
    }
  }
  EXPECT_GT(found, 100);
}

// A uniqueness rectangle left open: with a corner true the other candidates still fit, so the
// search takes every set and perms remain. Nothing is proven and nothing may be reported.
TEST_F(Search, NodeSearchThatTakesEverySetWithPermsLeftProvesNothing) {
  std::vector<int> open;
  for (int r : {1, 2})
    for (int c : {1, 4})
      for (int d : {1, 2}) open.push_back(cand(r, c, d));
  load_open_candidates(open);
  ASSERT_EQ(g_nonempty_sets, 16);
  for (int flags : {0, SF_TRACE_BRANCHED, SF_TRACE_EMPTY}) {
    SCOPED_TRACE(flags);
    g_fake_windows.clear();
    reset_search_trace();
    memset(g_can_colour, 0, sizeof g_can_colour);
    EXPECT_EQ(node_search(node_of(cand(1, 1, 1)), 0, flags), '[');
    EXPECT_EQ(g_find_nres, 0);
    EXPECT_EQ(g_find_nelims, 0);
    EXPECT_EQ(g_can_colour[cand(1, 1, 1)], 0);
    EXPECT_EQ(std::string(g_search_result), "[");
    EXPECT_TRUE(g_fake_windows.logged("[", 3));
  }
}

TEST_F(Search, NodeSearchEndsAndTheirCodes) {
  // Column 1 holds digit 1 only at r1c1: assumed false, r1c1 is refuted, so it is assigned.
  const int a = cand(1, 1, 1), b = cand(1, 5, 1), e = cand(3, 5, 1);
  load_open_candidates({a, b, e});
  g_chaos_params.options |= OPT_SOLVE_TRUE | OPT_SOLVE_FALSE;
  EXPECT_EQ(node_search(node_of(a), 3, 0), 0);
  EXPECT_EQ(g_find_sense, 2);
  EXPECT_EQ(g_find_nassigns, 1);
  EXPECT_EQ(g_find_nelims, 0);
  EXPECT_EQ(cands_of(g_find_assigns), std::set<int>{a});
  // Assumed true, b is refuted by column 1 (only a holds it) through row 1.
  g_chaos_params.options &= ~OPT_SOLVE_FALSE;
  EXPECT_EQ(node_search(node_of(b), 0, 0), 0);
  EXPECT_EQ(g_find_nelims, 1);
  EXPECT_NE(g_fake_windows.log_text().find("\np151 ("), std::string::npos) << g_fake_windows.log_text();

  // Limits on a technique grid: the length limit ends with its silent code, the size limit
  // with its own, a stop request with "X".
  Grid g = load_technique(read_techniques()[4]);
  int start = -1;
  for (int n = 0; n < g_inode && start < 0; n++) {
    if (node_search(n, 3, 0) == 0 && g_logic_len >= 3) start = n;
  }
  ASSERT_GE(start, 0);
  const LimitCase cases[] = {
      {"length", OPT_LENGTH, 1, 9999, 288, 0, NS_LENGTH_LIMIT},
      {"running length", OPT_BEST_MINIMUM, 100, 9999, 1, 0, NS_RUNNING_LIMIT},
      {"size", OPT_SIZE, 100, 0, 288, 0, NS_SIZE_LIMIT},
      {"stop", 0, 100, 9999, 288, 1, 'X'},
  };
  for (const LimitCase& k : cases) {
    SCOPED_TRACE(k.name);
    apply_limits(k);
    EXPECT_EQ(node_search(start, 0, 0), k.want);
    EXPECT_EQ(g_find_nres, 0);
    EXPECT_EQ(g_fake_windows.log.size(), k.want == 'X' ? 1u : 0u) << g_fake_windows.log_text();
  }
  g_stop = 0;
  EXPECT_EQ(node_search(-1, 0, 0), '[');
  EXPECT_EQ(node_search(g_inode, 0, 0), '[');
}

TEST_F(Search, SetSearchEnds) {
  Grid g = load_technique(read_techniques()[4]);
  const LimitCase cases[] = {
      {"length", OPT_LENGTH, 0, 9999, 288, 0, '+'},
      {"running length", OPT_BEST_MINIMUM, 100, 9999, 0, 0, '-'},
      {"size", OPT_SIZE, 100, 0, 288, 0, '>'},
      {"stop", 0, 100, 9999, 288, 1, 'X'},
  };
  int set = -1;
  for (int s = 0; s < NCONSTRAINTS && set < 0; s++)
    if (g_set_count[s] > 1 && set_search(s, 0) == 0 && g_logic_len >= 2) set = s;
  ASSERT_GE(set, 0);
  for (const LimitCase& k : cases) {
    SCOPED_TRACE(k.name);
    apply_limits(k);
    EXPECT_EQ(set_search(set, 0), k.want);
    EXPECT_TRUE(g_fake_windows.logged(std::string(1, (char)k.want), 3));
  }
  g_stop = 0;
  g_chaos_params.options = 0;
  EXPECT_EQ(set_search(324, 0), ']');
  int empty = 0;
  while (g_set_count[empty] != 0) empty++;
  EXPECT_EQ(set_search(empty, 0), ']');   // an empty truth would refute every perm

  // "Find Assign": eliminations are not counted, so every find is an assignment.
  g_chaos_params.options = OPT_FIND_ASSIGN;
  int assigned = 0;
  for (int s = 0; s < NCONSTRAINTS; s++) {
    if (g_set_count[s] == 0 || set_search(s, 0) != 0) continue;
    assigned++;
    EXPECT_EQ(g_find_nelims, 0);
    EXPECT_EQ(g_find_sense, 1);
    for (int c : cands_of(g_find_assigns)) EXPECT_TRUE(true_in(g.solution, c));
  }
  EXPECT_GT(assigned, 0);
}

// The trace records at most TRACE_STEPS steps and as many changes per list; steps past 255 keep
// their number.
TEST_F(Search, StepTraceStopsAtItsCapacity) {
  load_open_candidates({cand(1, 1, 1), cand(1, 5, 1), cand(2, 2, 2), cand(2, 7, 2)});
  reset_search_trace();
  for (int step = 0; step < TRACE_STEPS + 20; step++) {
    bits_clear(g_elim_base_bits);
    bits_clear(g_result_inter);
    bit_set(step % 2 ? g_elim_base_bits : g_result_inter, 0);   // node 0 changes on every step
    g_new_perms = step;
    g_false_count = step % 2;
    record_search_step(g_step_count);
  }
  EXPECT_EQ(g_step_count, TRACE_STEPS);
  EXPECT_EQ(g_step_new[TRACE_STEPS - 1], TRACE_STEPS - 1);
  EXPECT_EQ(g_step_false_count, TRACE_STEPS);
  EXPECT_EQ(g_step_true_count, TRACE_STEPS);
  EXPECT_EQ(g_step_false_list[TRACE_STEPS - 1].can, cand(1, 1, 1));
  EXPECT_GT(g_step_false_list[TRACE_STEPS - 1].step, 255);
  reset_search_trace();
  EXPECT_EQ(g_step_count, 0);
  EXPECT_EQ(g_step_false_count + g_step_true_count, 0);
}

// Retrace of a loaded find: truths R11 and C11 with seeds a and b (a in both sets, b in row 1
// only, column 1 holding a alone). Seed a fits the truths; seed b leaves column 1 empty.
TEST_F(Search, TraceMeasuresEachSeed) {
  const int a = cand(1, 1, 1), b = cand(1, 5, 1);
  load_open_candidates({a, b});
  auto load_find = [&] {
    g_logic_sets[0] = (i16)R(1, 1);
    g_logic_sets[1] = (i16)C(1, 1);
    bits_clear(g_find_elims);
    bit_set(g_find_elims, node_of(a));
    bit_set(g_find_elims, node_of(b));
    g_find_sense = 0;
    g_find_nres = 2;
  };
  load_find();
  g_chaos_params.trace_mode = 2;
  g_fake_windows.clear();
  EXPECT_EQ(trace_logic(2), 0);
  EXPECT_EQ(g_trace_ok_mask, 2u);
  EXPECT_EQ(g_trace_best, 1);
  EXPECT_EQ(g_trace_last_ok, 1);
  EXPECT_TRUE(trace_seed_ok(1));
  EXPECT_FALSE(trace_seed_ok(0) || trace_seed_ok(-1) || trace_seed_ok(99));
  EXPECT_TRUE(g_fake_windows.logged("\nR11a   2.2   1!", 5)) << g_fake_windows.log_text();
  EXPECT_TRUE(g_fake_windows.logged("\nR11b   2.2   1b", 5));

  // All seeds at once: seed a keeps a perm, so the rebuild ends with every truth expanded.
  load_find();
  g_chaos_params.trace_mode = 0;
  g_fake_windows.clear();
  EXPECT_EQ(trace_logic(2), '!');
  EXPECT_EQ(g_trace_ok_mask, 0u);
  EXPECT_TRUE(g_fake_windows.logged("Trace(!)>\n", 2));
  EXPECT_EQ(std::string(g_search_result), "!");

  // More results than the seed mask has bits: no shift past the word.
  for (int nres : {63, 64, 70}) {
    load_find();
    g_find_nres = nres;
    g_chaos_params.trace_mode = 0;
    g_chaos_params.trace_seed = 255;
    trace_logic(2);
    EXPECT_EQ(g_chaos_params.trace_seed, 255);
  }
}

TEST_F(Search, MarksProceduresRefuseWhatTheyCannotDo) {
  Grid g = load_technique(read_techniques()[4]);
  const u8 before = g_can_state[g_node_to_can[0]];
  struct Case {
    const char* name;
    u32 options;
    int cand1, start_set, end_set;
    bool node;
    const char* message;
  };
  int closed = 0;
  while (g_can_state[closed] & CAN_OPEN) closed++;
  const Case cases[] = {
      {"node without Allow 1 cand.", 0, g_node_to_can[0], 162, 162, true, "\nMarks:Select 1 Node\n"},
      {"node from a closed candidate", OPT_ONE_RESULT, closed, 162, 162, true, " is not an open candidate\n"},
      {"node from no candidate", OPT_ONE_RESULT, 729, 162, 162, true, " is not an open candidate\n"},
      {"node from a digit selector", OPT_ONE_RESULT, -3, 162, 162, true, " is not an open candidate\n"},
      {"set over a range", 0, 0, 162, 163, false, "\nMarks:Use only 1 set\n"},
      {"set with All Sets", OPT_ALL_SETS, 0, 162, 162, false, "\nMarks:Use only 1 set\n"},
  };
  g_chaos_flag = CHAOS_FLAG_USE_MARKS;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g_chaos_params.options = k.options;
    g_chaos_params.cand1 = (i16)k.cand1;
    g_chaos_params.start_set = (u16)k.start_set;
    g_chaos_params.end_set = (u16)k.end_set;
    g_fake_windows.clear();
    EXPECT_EQ(k.node ? marks_from_node() : marks_from_set(k.start_set), 1);
    EXPECT_TRUE(g_fake_windows.log_text().find(k.message) != std::string::npos) << g_fake_windows.log_text();
    EXPECT_EQ(g_can_state[g_node_to_can[0]], before);
  }
  // Without "Use Marks" the procedures clear every mark.
  g_can_state[g_node_to_can[0]] |= CAN_MARK;
  g_chaos_flag = 0;
  g_chaos_params.options = OPT_ONE_RESULT;
  g_fake_windows.clear();
  EXPECT_EQ(marks_from_node(), 0);
  EXPECT_TRUE(g_fake_windows.logged("\nMarks Cleared\n", 1));
  EXPECT_EQ(g_can_state[g_node_to_can[0]] & CAN_MARK, 0);
}

// The node marks procedure keeps a mark only when it shortens the search from cand1, so the
// search with the kept marks is as short as the last one it logged.
TEST_F(Search, NodeMarksKeepOnlyMarksThatShorten) {
  Grid g = load_technique(read_techniques()[4]);
  int start = -1, plain = 0;
  for (int n = 0; n < g_inode && start < 0; n++)
    if (node_search(n, 3, 0) == 0 && g_logic_len >= 4) start = n, plain = g_logic_len;
  ASSERT_GE(start, 0);
  g_chaos_params.options = OPT_ONE_RESULT;
  g_chaos_params.cand1 = g_node_to_can[start];
  g_chaos_flag = CHAOS_FLAG_USE_MARKS;
  g_chaos_cmd = 5;
  EXPECT_EQ(marks_from_node(), 0);
  EXPECT_EQ(g_chaos_cmd, 1);
  int kept = 0;
  for (int c = 0; c < NCANDS; c++) kept += (g_can_state[c] & CAN_MARK) != 0;
  ASSERT_EQ(node_search(start, 3, CHAOS_FLAG_USE_MARKS), 0);
  if (kept) EXPECT_LT(g_logic_len, plain);
  else EXPECT_EQ(g_logic_len, plain);
}

TEST_F(Search, ShortestNodeSearchFindsAProvenShortLogicAndKeepsTheOptions) {
  Grid g = load_technique(read_techniques()[0]);
  g_chaos_params.options = 0x1234;
  i16 list[NSETS];
  int count = 0;
  int best = shortest_node_search(list, &count);
  ASSERT_GE(best, 0);
  EXPECT_EQ(g_chaos_params.options, 0x1234u);
  int can = g_node_to_can[best];
  EXPECT_FALSE(true_in(g.solution, can));
  ASSERT_GT(count, 0);
  OracleLogic logic = oracle_logic(std::vector<int>(list, list + count), {}, false);
  logic.assumed_true.insert(can);
  EXPECT_EQ(oracle_evaluate(logic, 2000000, false).outcome, OracleOutcome::NoAssignment);
  // No other start is refuted in fewer sets under the same limits.
  g_chaos_params.options = OPT_TIME | OPT_LENGTH | OPT_SIZE;
  for (int n = 0; n < g_inode; n++) {
    if (node_search(n, 3, 0) == 0) {
      EXPECT_GE(g_logic_len + 1, count) << n;
    }
  }
}

// A selector names one candidate, or a digit d stored as -d - 1; anything else names nothing.
TEST(CandidateSelector, CandidateOrComplementedDigit) {
  struct Case {
    int can, selector;
    bool match;
  };
  const Case cases[] = {
      {626, 626, true},  {625, 626, false}, {0, -1, true},     {81 + 9, -1, true}, {1, -1, false},
      {8, -9, true},     {8, -10, false},   {999, 999, false}, {5, 999, false},    {-1, -1, false},
      {729, -1, false},
  };
  for (const Case& k : cases) EXPECT_EQ(candidate_matches_selector(k.can, k.selector), k.match) << k.can << " " << k.selector;
}

// With "Use only p" a set search whose first elimination is not cand1 is marked as a miss.
TEST_F(Search, SetSearchMarksAFirstEliminationThatMissesTheSelector) {
  load_technique(read_techniques()[4]);
  g_chaos_params.options = OPT_USE_CAND1;
  int checked = 0;
  for (int s = 0; s < NCONSTRAINTS && checked < 5; s++) {
    if (g_set_count[s] == 0 || set_search(s, 0) != 0 || g_find_nelims == 0) continue;
    int first = g_node_to_can[g_find_first_elim];
    g_chaos_params.cand1 = (i16)first;
    ASSERT_EQ(set_search(s, 0), 0);
    EXPECT_EQ(g_find_miss, 0);
    g_chaos_params.cand1 = (i16)(-(first % 9) - 1);   // its digit
    ASSERT_EQ(set_search(s, 0), 0);
    EXPECT_EQ(g_find_miss, 0);
    g_chaos_params.cand1 = (i16)(-((first + 1) % 9) - 1);   // another digit
    ASSERT_EQ(set_search(s, 0), 0);
    EXPECT_EQ(g_find_miss, 4);
    checked++;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
