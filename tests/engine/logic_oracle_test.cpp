// The exact-cover evaluation against a brute-force enumeration of the truth assignments, over
// random logics built from the sets of real puzzles; the perm expansion against the same perms.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "support/fake_window_ops.h"
#include "engine/logic_test_support.h"
#include "support/oracle_solver.h"
#include "puzzle_fixtures.h"

namespace {

constexpr long kOracleLimit = 5000;   // logics with more assignments are skipped

int pick(std::mt19937& rng, int n) { return (int)(rng() % (unsigned)n); }

// A few assumptions on the logic's candidates, now and then.
void random_assumptions(std::mt19937& rng, const RandomLogic& L) {
  clear_assumptions();
  if (rng() % 5) return;
  std::vector<int> cands;
  for (int s : L.truths)
    for (int c : open_members(s)) cands.push_back(c);
  for (int s : L.links)
    for (int c : open_members(s)) cands.push_back(c);
  // Up to two false and two true assumptions, possibly none. A candidate lying in several of the
  // sets is in cands once per set, so it is drawn more often.
  int nfalse = pick(rng, 3), ntrue = pick(rng, 3);
  for (int i = 0; i < nfalse; i++) set_assumption(cands[pick(rng, (int)cands.size())], -1);
  for (int i = 0; i < ntrue; i++) set_assumption(cands[pick(rng, (int)cands.size())], 1);
}

// The truths the sieve keeps: with more than 7 truths and more than 5 beyond the links, a truth
// meeting no link and no other truth takes no part.
std::vector<int> sieved_truths(const RandomLogic& L) {
  int nt = (int)L.truths.size(), nl = (int)L.links.size();
  // With 8 truths, 2 links bring the sieve into play (8 - 2 = 6), while 3 links leave the list
  // whole (8 - 3 = 5).
  if (!(nt > 7 && nt - nl > 5)) return L.truths;
  std::set<int> link_cands;
  for (int s : L.links)
    for (int c : open_members(s)) link_cands.insert(c);
  std::vector<int> kept;
  for (int t : L.truths) {
    bool joined = false;
    for (int c : open_members(t)) {
      if (link_cands.count(c)) joined = true;
      for (int u : L.truths)
        if (u != t) {
          std::vector<int> m = open_members(u);
          if (std::find(m.begin(), m.end(), c) != m.end()) joined = true;
        }
    }
    if (joined) kept.push_back(t);
  }
  return kept;
}

// Picks from the engine's assumed-false list the candidates open in at least one truth or link.
// check_logic adds them to the expected marks, which cover them although they are not
// eliminations.
std::set<int> assumed_false_members(const std::vector<int>& truths, const std::vector<int>& links) {
  std::set<int> out;
  for (int i = 0; i < g_nassumed_false; i++) {
    int c = g_assumed_false_list[i];
    for (const auto* group : {&truths, &links})
      for (int s : *group) {
        std::vector<int> m = open_members(s);
        if (std::find(m.begin(), m.end(), c) != m.end()) out.insert(c);
      }
  }
  return out;
}

// skipped, bad, illegal and proven exclude one another, and with_elims is a part of proven. sieved
// is counted on top of the outcome, except that a logic sieved down to fewer than two truths
// counts there alone.
struct Tally {
  int proven = 0, illegal = 0, bad = 0, sieved = 0, skipped = 0, with_elims = 0;
};

// One logic: the engine's full result against the oracle's.
void check_logic(const RandomLogic& L, const std::string& solution, bool keep_perms, Tally& tally) {
  // The mode word is global and outlives this call, so the bit is written both ways.
  if (L.strong) g_logic_mode |= LM_STRONG_LINKS;
  else g_logic_mode &= ~LM_STRONG_LINKS;
  std::vector<int> truths = sieved_truths(L);
  OracleLogic logic = oracle_logic(truths, L.links, L.strong);
  // The oracle runs first, so a logic with too many assignments is dropped before the engine
  // starts. It gets the sieved truths, while the engine gets the full list and has to sieve it
  // itself.
  OracleResult want = oracle_evaluate(logic, kOracleLimit, keep_perms);
  if (want.outcome == OracleOutcome::TooMany) {
    tally.skipped++;
    return;
  }
  int path = make_logic_path(L.truths, L.links);
  g_stop = 0;
  int r = dlx_eval_logic(path, 0);
  const LogicPath& p = g_paths[path];
  std::string what = "truths " + std::to_string(L.truths.size()) + " links " + std::to_string(L.links.size());
  ASSERT_TRUE(p.flags & PATH_EVALUATED) << what;
  if (truths.size() < L.truths.size()) tally.sieved++;
  // With fewer than two truths left the engine must report nothing found whatever the oracle says,
  // so this case is settled ahead of the outcome branches.
  if (truths.size() < L.truths.size() && truths.size() < 2) {
    EXPECT_EQ(r, NONE_FOUND) << what;
    EXPECT_TRUE(p.flags & PATH_LIMITED) << what;
    return;
  }
  if (want.outcome == OracleOutcome::BadAssumption) {
    tally.bad++;
    EXPECT_EQ(r, NONE_FOUND) << what;
    EXPECT_TRUE(p.flags & PATH_BAD_ASSUMPTION) << what;
    EXPECT_EQ(g_result_valid, 0);
    return;
  }
  if (want.outcome == OracleOutcome::NoAssignment) {
    tally.illegal++;
    EXPECT_EQ(r, NONE_FOUND) << what;
    EXPECT_TRUE(p.flags & PATH_ILLEGAL) << what;
    EXPECT_EQ(g_nelims, 0);
    EXPECT_EQ(g_result_valid, 0);
    return;
  }
  tally.proven++;
  ASSERT_EQ(r, 0) << what;
  EXPECT_EQ(g_result_valid, 1);
  EXPECT_EQ(g_nperms_found, want.assignments) << what;
  std::set<int> elims = want.base_eliminated;
  elims.insert(want.link_eliminated.begin(), want.link_eliminated.end());
  if (!elims.empty()) tally.with_elims++;
  EXPECT_EQ(describe(engine_eliminations()), describe(elims)) << what;
  // The sets compared above would hide a candidate listed twice; the plain count shows it.
  EXPECT_EQ(g_nelims, (int)elims.size());
  EXPECT_EQ(describe(engine_assignments()), describe(want.assigned)) << what;
  // The list holds the link eliminations first, each group in candidate order.
  std::vector<int> order(want.link_eliminated.begin(), want.link_eliminated.end());
  order.insert(order.end(), want.base_eliminated.begin(), want.base_eliminated.end());
  EXPECT_EQ(std::vector<int>(g_elim_list, g_elim_list + g_nelims), order) << what;
  std::set<int> marks = elims;
  for (int c : assumed_false_members(truths, L.links)) marks.insert(c);
  EXPECT_EQ(describe(marked_eliminated()), describe(marks)) << what;
  EXPECT_EQ(describe(marked_assigned()), describe(want.assigned)) << what;
  EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), (int)elims.size());
  EXPECT_EQ(p.nelims, (int)elims.size());
  EXPECT_EQ(p.nassigns, (int)want.assigned.size());
  if (keep_perms) {
    EXPECT_TRUE(engine_perms() == want.all) << what;
  }
  // Under assumptions an elimination need not hold in the real solution, so the comparison is made
  // only without them. Candidate 100 is cell 11 (100 / 9) with digit index 1 (100 % 9), that is
  // digit 2 in row 2, column 3; eliminating it is wrong if the solution has a 2 there.
  if (!solution.empty() && g_assume_flags == 0) {
    for (int c : elims) EXPECT_NE(solution[c / 9] - '1', c % 9) << "eliminated a true candidate " << what;
    for (int c : want.assigned) EXPECT_EQ(solution[c / 9] - '1', c % 9) << "assigned a false candidate " << what;
  }
  // The set-list evaluation of the same logic agrees (it has no sieve).
  if (truths.size() == L.truths.size()) {
    std::vector<short> list = role_list(L.truths, L.links);
    int r2 = dlx_eval_assumption(path, list.data(), (int)list.size(), 0);
    EXPECT_EQ(r2, elims.empty() ? 0 : EV_HAS_ELIMS) << what;
    EXPECT_EQ(describe(engine_eliminations()), describe(elims)) << what;
    EXPECT_EQ(describe(engine_assignments()), describe(want.assigned)) << what;
  }
}

TEST(LogicOracle, RandomLogicsOfRealPuzzlesMatchTheBruteForceResult) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  ASSERT_FALSE(puzzles.empty());
  std::mt19937 rng(20240611);
  Tally tally;
  int per_puzzle = 3000 / (int)puzzles.size() + 1;
  for (size_t k = 0; k < puzzles.size(); k++) {
    std::vector<std::string> sols = oracle_solutions(puzzles[k], 2);
    std::string solution = sols.size() == 1 ? sols[0] : "";
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < per_puzzle; i++) {
      // Rounds 7, 22, 37 and so on. An ordinary logic has at most 6 truths and cannot meet the
      // sieve's condition of more than 7; a sparse one can reach 8 + 3 = 11.
      bool sparse = i % 15 == 7;
      RandomLogic L = random_logic(rng, sparse ? 8 : 6, sparse);
      if (L.truths.empty()) continue;
      random_assumptions(rng, L);
      check_logic(L, solution, i % 4 == 0, tally);
      // An ASSERT in check_logic leaves only that function, so the loop has to look for failures
      // itself; it stops at the first logic that disagrees.
      if (HasFailure()) return;
    }
  }
  printf("proven %d (with eliminations %d), illegal %d, bad assumptions %d, sieved %d, skipped %d\n",
         tally.proven, tally.with_elims, tally.illegal, tally.bad, tally.sieved, tally.skipped);
  // The logics reach every outcome, and most of them prove something.
  EXPECT_GT(tally.proven, 2000);
  EXPECT_GT(tally.with_elims, 500);
  EXPECT_GT(tally.illegal, 0);
  EXPECT_GT(tally.bad, 5);
  EXPECT_GT(tally.sieved, 5);
  EXPECT_LT(tally.skipped, 300);
}

// A truth list expanded set by set from one empty perm gives every consistent assignment of the
// truths; the exact cover keeps those that no link holds twice.
TEST(LogicOracle, PermExpansionAndExactCoverGiveTheSamePerms) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(77);
  int compared = 0, nonempty = 0;
  for (size_t k = 0; k < puzzles.size(); k += 2) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 40; i++) {
      RandomLogic L = random_logic(rng, 6);
      if (L.truths.empty()) continue;
      clear_assumptions();
      // The link filter below accepts a link that holds nothing, which a strong link need not
      // allow, so the mode is off whatever L.strong says.
      g_logic_mode &= ~LM_STRONG_LINKS;
      // The links are left out of this count because the expansion builds the perms of the truths
      // before the links are applied, so it is their number that has to stay in bounds.
      if (oracle_evaluate(oracle_logic(L.truths, {}, false), kOracleLimit, false).outcome == OracleOutcome::TooMany)
        continue;
      int path = make_logic_path(L.truths, L.links);
      g_stop = 0;
      int r = dlx_eval_logic(path, 0);
      // Copied out before the ring is restarted for the expansion, since engine_perms reads the
      // ring's current generation.
      std::set<std::set<int>> exact = r == 0 ? engine_perms() : std::set<std::set<int>>{};
      // Expansion: the ring from an empty perm, one generation per truth.
      g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
      bits_clear(g_covered);
      bits_clear(g_covered_once);
      bits_clear(g_covered_twice);
      bits_clear(g_covered_thrice);
      add_seed_perm(-1, 0);
      bool empty = false;
      for (int t : L.truths) {
        if (expand_perms(t)) {
          empty = true;
          break;
        }
        // empty stays set once a generation has no perms, even though the loop goes on.
        if (current_generation_size() == 0) empty = true;
      }
      std::set<std::set<int>> expanded;
      if (!empty) {
        for (const std::set<int>& perm : engine_perms()) {
          bool fits = true;
          for (int s : L.links) {
            int held = 0;
            // A perm with two of a link's candidates gives held = 2 and is dropped; 0 or 1 passes.
            for (int c : open_members(s)) held += perm.count(c);
            if (held > 1) fits = false;
          }
          if (fits) expanded.insert(perm);
        }
      }
      EXPECT_TRUE(expanded == exact) << "truths " << L.truths.size() << " links " << L.links.size();
      compared++;
      // Two empty results also agree, so the logics with real perms are counted apart to show that
      // the comparison has content.
      nonempty += !exact.empty();
    }
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(nonempty, 200);
}

}  // namespace
