/*
 * Prepares the global search state, builds a refutation with the engine's own perm expansion, and
 * offers an independent oracle to judge the result. load_search_grid has to run first, because the
 * other helpers read the candidate states, node tables, set counts and solution it leaves behind.
 * The sets that refute_node writes to g_logic_sets can be handed to oracle_truth_eliminations as
 * they are.
 */
#include "found_logic_fixtures.h"

#include <gtest/gtest.h>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/aur.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"
#include "support/logic_oracle.h"
#include "support/oracle_solver.h"

void load_search_grid(const std::string& puzzle) {
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  rebuild_candidate_model();
  std::vector<std::string> solutions = oracle_solutions(puzzle, 2);
  // Asking for up to two solutions is enough to tell a unique one from several. A failed ASSERT
  // leaves only this helper, so the calling test carries on with the solution not set.
  ASSERT_EQ(solutions.size(), 1u) << puzzle;
  for (int cell = 0; cell < NCELLS; cell++) g_solution[cell] = (u8)(solutions[0][cell] - '0');
  g_solution_known = 1;
  // No time limits: what the tests check must not depend on the machine's speed.
  g_chaos_params = CHAOS_PARAMS_INITIAL;
  g_chaos_params.options &= ~(OPT_TIME | OPT_RETRACE_TIME);
  g_chaos_flag = 0;
  g_naurs = 0;
  g_vset_mode = 0;
  g_filter = g_filter_digit = 0;
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  g_trace_last_ok = -2;
  for (int s = 0; s < NSETS; s++) g_set_used[s] = g_set_count[s] == 0 ? SU_EMPTY : 0;
  g_stop = 0;
}

int refute_node(int node, int max_sets, int max_perms) {
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  bits_clear(g_covered);
  bits_clear(g_covered_once);
  bits_clear(g_covered_twice);
  bits_clear(g_covered_thrice);
  // Also removes the SU_TAKEN marks of an earlier refutation, which would otherwise keep those
  // sets from being chosen.
  for (int s = 0; s < NSETS; s++) g_set_used[s] = g_set_count[s] == 0 ? SU_EMPTY : 0;
  add_seed_perm(node, 1);
  for (int k = 0; k < max_sets; k++) {
    int s = choose_next_set(SU_EMPTY | SU_TAKEN, 0);
    if (s < 0) return 0;
    g_set_used[s] |= SU_TAKEN;
    g_logic_sets[k] = (i16)s;
    if (expand_perms(s) || g_new_perms > max_perms) return 0;
    // No perm left means that the seed contradicts the chosen sets. k counts from 0, so running
    // out in the third round, k = 2, returns 3.
    if (g_new_perms == 0) return k + 1;
  }
  return 0;
}

void stage_elimination(int node) {
  bits_clear(g_find_elims);
  bits_clear(g_find_assigns);
  bit_set(g_find_elims, node);
  g_find_sense = 0;
  g_find_nres = 1;
  // The value is the node plus one, so node 0 is staged as 1.
  g_find_value = node + 1;
  g_find_first_elim = node;
  g_find_first_assign = -1;
}

std::set<int> candidates_of(const NodeBitset& bits) {
  std::set<int> out;
  // Bits at or beyond g_inode end the walk, as they belong to no current node.
  for (int n = first_bit(bits); n >= 0 && n < g_inode; n = next_bit_from(bits, n + 1)) out.insert(g_node_to_can[n]);
  return out;
}

std::set<int> oracle_truth_eliminations(const i16* sets, int n) {
  OracleLogic logic;
  for (int i = 0; i < n; i++) {
    std::vector<int> open;
    if (sets[i] < NCONSTRAINTS)
      for (int c : oracle_set_members(sets[i]))
        if (g_can_state[c] & 0x02) open.push_back(c);
    logic.truths.push_back(open);
  }
  OracleResult r = oracle_evaluate(logic, 5000000, false);
  // An oracle that gives up at its limit fails the test here, but the function still returns what
  // it has.
  EXPECT_EQ(r.outcome, OracleOutcome::Proven);
  return r.base_eliminated;
}

// A candidate is cell * 9 + digit - 1: candidate 40 is cell 4 with digit 5, since 40 / 9 = 4 and
// 40 % 9 + 1 = 5.
bool true_in_solution(int can) { return g_solution[can / 9] == can % 9 + 1; }
