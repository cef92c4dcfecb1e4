// The base and cover set analysis: named patterns of a technique library, reductions judged by
// the brute-force checker, and the analysis' edge cases.
#include "engine/base_cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/assumptions.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/link_drop_check.h"
#include "engine/logic_eval.h"
#include "engine/logic_test_support.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "support/oracle_solver.h"
#include "support/processor_waits.h"
#include "puzzle_fixtures.h"

namespace {

int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }
int B(int b, int d) { return 243 + (b - 1) * 9 + d - 1; }

constexpr long kOracleLimit = 5000;

std::set<int> oracle_eliminations(const OracleResult& r) {
  std::set<int> e = r.base_eliminated;
  e.insert(r.link_eliminated.begin(), r.link_eliminated.end());
  return e;
}

// Every set a base candidate lies in that is not a truth: the links of the analysis.
std::vector<int> all_touching_sets(const std::vector<int>& truths) {
  std::set<int> out;
  for (int t : truths)
    for (int c : open_members(t))
      for (int s : sets_of_candidate(c)) out.insert(s);
  for (int t : truths) out.erase(t);
  return std::vector<int>(out.begin(), out.end());
}

// The path's lists as they stand.
std::vector<int> path_truths_now(int path) {
  return std::vector<int>(path_truth_list(path), path_truth_list(path) + g_paths[path].ntruths);
}
std::vector<int> path_links_now(int path) {
  return std::vector<int>(path_link_list(path), path_link_list(path) + g_paths[path].nlinks);
}

// Roles as the logic-panel commands set them: every truth 0x01, every link 0x0a.
void set_panel_roles(int path) {
  memset(g_set_role, 0, sizeof g_set_role);
  for (int s : path_truths_now(path)) g_set_role[s] = SR_TRUTH;
  for (int s : path_links_now(path)) g_set_role[s] = SR_LINK | SR_LINK_ROW;
}

std::string digits_of(const std::string& givens) {
  std::string s;
  for (char ch : givens)
    if (ch != '+') s += ch;
  return s;
}

TEST(BaseCover, NamedPatternsProveTheLibraryEliminations) {
  std::vector<Technique> cases = read_techniques();
  ASSERT_EQ(cases.size(), 9u);
  for (const Technique& t : cases) {
    SCOPED_TRACE(t.name);
    load_technique_grid(t.givens, t.deleted);
    std::vector<std::string> sols = oracle_solutions(digits_of(t.givens), 2);
    ASSERT_EQ(sols.size(), 1u);
    // The pattern's own sets prove exactly the library's eliminations.
    int path = make_logic_path(t.truths, t.links);
    g_stop = 0;
    ASSERT_EQ(dlx_eval_logic(path, 0), 0);
    EXPECT_EQ(describe(engine_eliminations()), describe(t.eliminations));
    OracleResult want = oracle_evaluate(oracle_logic(t.truths, t.links, false), kOracleLimit, false);
    EXPECT_EQ(describe(oracle_eliminations(want)), describe(t.eliminations));
    // Given only the truths, the analysis links them itself and misses none of them.
    path = make_logic_path(t.truths, {});
    select_path_record(path, 1);
    int rank = analyse_base_sets(path, 0);
    ASSERT_NE(rank, NONE_FOUND);
    std::set<int> found = engine_eliminations();
    for (int c : t.eliminations) EXPECT_TRUE(found.count(c)) << "missed " << describe({c});
    for (int c : found) EXPECT_NE(sols[0][c / 9] - '1', c % 9) << "eliminated a true candidate " << describe({c});
    EXPECT_EQ(rank, g_paths[path].nused_links - g_paths[path].ntruths);
    // The links it kept prove the same.
    g_stop = 0;
    ASSERT_EQ(dlx_eval_logic(path, 0), 0);
    EXPECT_EQ(describe(engine_eliminations()), describe(found));
  }
}

// The analyses read the thread's processor clock, a system call, twice a needed-links reduction
// to time the whole logic's evaluation; the checks of these small logics, which all decide, read
// it only when a wait for a processor has stretched the steady clock past their deadline.
TEST(BaseCover, AnalysesReadTheProcessorClockOnlyAroundTheEvaluation) {
  int links = 0, analyses = 0;
  u64 reads = thread_clock_reads(), run_out = link_checks_run_out();
  for (const Technique& t : read_techniques()) {
    load_technique_grid(t.givens, t.deleted);
    int path = make_logic_path(t.truths, {});
    select_path_record(path, 1);
    ASSERT_NE(analyse_base_sets(path, 0), NONE_FOUND) << t.name;
    links += g_links_tested;
    analyses++;
  }
  reads = thread_clock_reads() - reads;
  EXPECT_GT(links, 30);
  EXPECT_EQ(link_checks_run_out(), run_out);
  EXPECT_GE(reads, 2u * analyses);
  EXPECT_LT(2 * (reads - 2u * analyses), (u64)links);
}

// The analysis on random truths of real puzzles proves what the truths with every touching set
// as a link prove, and its reduced links prove the same again.
TEST(BaseCover, AnalysisKeepsWhatEveryTouchingLinkProves) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(4242);
  int analysed = 0, found_some = 0;
  for (size_t k = 0; k < puzzles.size(); k += 2) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 60; i++) {
      RandomLogic L = random_logic(rng, 4);
      if (L.truths.empty()) continue;
      std::vector<int> links = all_touching_sets(L.truths);
      OracleResult want = oracle_evaluate(oracle_logic(L.truths, links, false), kOracleLimit, false);
      if (want.outcome != OracleOutcome::Proven) continue;
      int path = make_logic_path(L.truths, {});
      select_path_record(path, 1);
      g_stop = 0;
      int rank = analyse_base_sets(path, 0);
      analysed++;
      std::set<int> elims = oracle_eliminations(want);
      if (elims.empty() && want.assigned.empty()) {
        EXPECT_EQ(rank, NONE_FOUND);
        EXPECT_EQ(g_nelims, 0);
        continue;
      }
      found_some++;
      ASSERT_NE(rank, NONE_FOUND);
      EXPECT_EQ(describe(engine_eliminations()), describe(elims));
      EXPECT_EQ(describe(engine_assignments()), describe(want.assigned));
      EXPECT_TRUE(g_paths[path].flags & PATH_EVALUATED);
      std::vector<int> kept = path_links_now(path);
      for (int s : kept) EXPECT_TRUE(g_set_flags[s] & SETF_LINK_USED);
      OracleResult reduced = oracle_evaluate(oracle_logic(L.truths, kept, false), kOracleLimit, false);
      EXPECT_EQ(describe(oracle_eliminations(reduced)), describe(elims));
      EXPECT_EQ(describe(reduced.assigned), describe(want.assigned));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(analysed, 500);
  EXPECT_GT(found_some, 50);
}

// Leaving out unneeded links and turning redundant truths into links never changes what the
// logic proves: the brute-force checker judges the reduced logic.
TEST(BaseCover, ReductionsNeverChangeTheEliminations) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(99);
  int reduced_links = 0, reduced_truths = 0;
  for (size_t k = 1; k < puzzles.size(); k += 2) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 60; i++) {
      RandomLogic L = random_logic(rng, 5);
      if (L.truths.empty()) continue;
      OracleResult want = oracle_evaluate(oracle_logic(L.truths, L.links, false), kOracleLimit, false);
      if (want.outcome != OracleOutcome::Proven) continue;
      std::set<int> elims = oracle_eliminations(want);
      bool proves = !elims.empty() || !want.assigned.empty();

      int path = make_logic_path(L.truths, L.links);
      set_panel_roles(path);
      g_stop = 0;
      int r = find_needed_links(path);
      if (!proves) {
        EXPECT_EQ(r, NONE_FOUND);
      } else {
        ASSERT_NE(r, NONE_FOUND);
        std::vector<int> needed;
        for (int s : L.links)
          if (g_set_role[s] & SR_LINK_ROW) needed.push_back(s);
        EXPECT_EQ(r, (int)needed.size() - (int)L.truths.size());
        EXPECT_EQ(g_paths[path].nused_links, (int)needed.size());
        reduced_links += needed.size() < L.links.size();
        OracleResult after = oracle_evaluate(oracle_logic(L.truths, needed, false), kOracleLimit, false);
        EXPECT_EQ(describe(oracle_eliminations(after)), describe(elims));
        EXPECT_EQ(describe(after.assigned), describe(want.assigned));
        // What the tests leave behind is the logic's result, lists and counts alike.
        EXPECT_EQ(describe(engine_eliminations()), describe(elims));
        EXPECT_EQ(g_nelims, (int)elims.size());
        EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), (int)elims.size());
      }

      path = make_logic_path(L.truths, L.links);
      set_panel_roles(path);
      int n = find_redundant_truths(path);
      ASSERT_NE(n, NONE_FOUND);
      if (!proves) {
        EXPECT_EQ(n, 0);
        continue;
      }
      std::vector<int> truths = path_truths_now(path), links = path_links_now(path);
      EXPECT_EQ(truths.size() + (size_t)n, L.truths.size());
      reduced_truths += n > 0;
      OracleResult after = oracle_evaluate(oracle_logic(truths, links, false), kOracleLimit, false);
      EXPECT_EQ(describe(oracle_eliminations(after)), describe(elims));
      EXPECT_EQ(describe(after.assigned), describe(want.assigned));
      EXPECT_EQ(describe(engine_eliminations()), describe(elims));
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(reduced_links, 30);
  EXPECT_GT(reduced_truths, 10);
}

// Runs the greedy link tests of the reduction on a logic (the first max_links of them), each test
// both decided without enumerating perms, within max_ns of the thread's processor time from its
// start (0: none at all), and evaluated; counts the verdicts by kind and expects the decided ones
// to agree.
void compare_link_verdicts(const std::vector<int>& truths, const std::vector<int>& links, int check, int* verdicts,
                           u64 max_ns = LINK_DROP_NO_LIMIT, size_t max_links = SIZE_MAX) {
  int path = make_logic_path(truths, links);
  set_panel_roles(path);
  std::vector<short> list(links.begin(), links.end());
  list.insert(list.end(), truths.begin(), truths.end());
  g_stop = 0;
  int r = dlx_eval_assumption(path, list.data(), (int)list.size(), EVA_RECORD);
  int key = g_paths[path].nelims + 65536 * g_paths[path].nassigns;
  if (r == NONE_FOUND || key == 0) return;
  for (size_t i = 0; i < links.size() && i < max_links; i++) {
    int l = links[i];
    g_set_role[l] = (u8)((g_set_role[l] | SR_TESTED | SR_LEFT_OUT) & ~SR_LINK_ROW);
    u64 deadline = max_ns == 0 || max_ns == LINK_DROP_NO_LIMIT ? max_ns : thread_cpu_ns() + max_ns;
    int verdict = check_links_left_out(list.data(), (int)list.size(), check, key, deadline);
    int r2 = dlx_eval_assumption(path, list.data(), (int)list.size(), check);
    ASSERT_NE(r2, NONE_FOUND);
    bool same = !(r2 & (EV_VIOLATED | EV_UNCOVERED)) && g_paths[path].nelims + 65536 * g_paths[path].nassigns == key;
    verdicts[verdict]++;
    if (verdict != LINK_DROP_UNDECIDED) {
      EXPECT_EQ(verdict == LINK_DROP_SAME, same) << "link " << l;
    }
    if (!same) g_set_role[l] = (u8)((g_set_role[l] & ~SR_LEFT_OUT) | SR_LINK_ROW);
  }
}

// The link tests decided without enumerating perms give the verdict of the evaluation itself,
// test by test, as the greedy reduction runs (with and without the covering check).
TEST(BaseCover, QuickLinkVerdictsAgreeWithTheEvaluation) {
  // Column 1 eliminates r9c1 in both perms; without column 5 a third perm leaves column 1 free.
  int verdicts[3] = {0, 0, 0};
  load_open_candidates({cand(1, 1, 1), cand(1, 5, 1), cand(5, 1, 1), cand(5, 5, 1), cand(9, 1, 1), cand(9, 9, 1)});
  compare_link_verdicts({R(1, 1), R(5, 1)}, {C(1, 1), C(5, 1)}, EVA_CHECK, verdicts);
  EXPECT_EQ(verdicts[LINK_DROP_CHANGED], 2);

  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(2525);
  for (size_t k = 0; k < puzzles.size(); k++) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 30; i++) {
      RandomLogic L = random_logic(rng, 6, i % 3 == 2);
      if (L.truths.empty() || L.links.empty()) continue;
      SCOPED_TRACE(puzzles[k] + " logic " + std::to_string(i));
      compare_link_verdicts(L.truths, L.links, i % 2 ? (EVA_CHECK | EVA_COVERED) : EVA_CHECK, verdicts);
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(verdicts[LINK_DROP_UNDECIDED], 0);
  EXPECT_GT(verdicts[LINK_DROP_SAME], 50);
  EXPECT_GT(verdicts[LINK_DROP_CHANGED], 100);
}

// A check bounded in time gives the evaluation's verdict or leaves the test to the evaluation:
// never a verdict of its own. The logic the whole-grid Eureka link
// "r123456789c123456789n123456789=r123456744c123456789n123456789" makes, as is, on a library
// position: 42 row truths with a single perm, whose single-perm searches cost many times its
// evaluation; and random logics of the test grids. Without a limit the check decides every test;
// with none at all it gives up on each test whose searches pass LINK_DROP_CLOCK_NODES nodes. The
// thread's processor clock, a system call, is read only by a check whose budget may be spent.
TEST(BaseCover, BoundedLinkChecksAgreeWithTheEvaluation) {
  struct Budget {
    u64 max_ns;
    size_t links;   // link tests run (the first of the greedy reduction)
  } budgets[] = {{LINK_DROP_NO_LIMIT, 3}, {0, 16}, {1000000, 16}};
  load_technique_grid(".....+394..4...53+8...+3+478+5.25+39.+47.+2........+7371..3+64+95..6+3.2754.......+3+93.....2.8",
                      "921 657 181");
  std::vector<int> truths = parse_set_names(
      "R11 R12 R15 R16 R17 R18 R21 R22 R26 R27 R29 R31 R36 R39 R41 R46 R48 R51 R52 R54 R55 "
      "R56 R58 R59 R62 R68 R71 R78 R79 R81 R82 R84 R85 R86 R87 R88 R91 R94 R95 R96 R97 R99");
  ASSERT_EQ(truths.size(), 42u);
  std::vector<int> links = all_touching_sets(truths);
  for (const Budget& b : budgets) {
    SCOPED_TRACE("max_ns " + std::to_string(b.max_ns));
    int verdicts[3] = {0, 0, 0};
    u64 reads = thread_clock_reads();
    compare_link_verdicts(truths, links, EVA_CHECK, verdicts, b.max_ns, b.links);
    if (HasFailure()) return;
    reads = thread_clock_reads() - reads;
    EXPECT_EQ(g_nperms_found, 1);
    if (b.max_ns == LINK_DROP_NO_LIMIT) {
      EXPECT_EQ(verdicts[LINK_DROP_UNDECIDED], 0);
      EXPECT_EQ(reads, 0u);
    }
    if (b.max_ns == 0) {
      EXPECT_GT(verdicts[LINK_DROP_UNDECIDED], 8);
      EXPECT_EQ(reads, (u64)verdicts[LINK_DROP_UNDECIDED]);
    }
  }

  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(4242);
  int verdicts[3] = {0, 0, 0};
  for (size_t k = 0; k < puzzles.size(); k += 3) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 12; i++) {
      RandomLogic L = random_logic(rng, 10);
      if (L.truths.empty() || L.links.empty()) continue;
      SCOPED_TRACE(puzzles[k] + " logic " + std::to_string(i));
      compare_link_verdicts(L.truths, L.links, EVA_CHECK, verdicts, i % 2 ? 0 : 1000);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(verdicts[LINK_DROP_SAME] + verdicts[LINK_DROP_CHANGED], 50);
  EXPECT_GT(verdicts[LINK_DROP_UNDECIDED], 0);
}

// The needed-links reduction keeps its checks' allowances on the thread's processor clock. Ten
// row truths of digits 4 and 5 on a hard puzzle, linked by every set they touch: unhindered, every
// link test is decided by the check. Then, from some way into the checks on (three times the
// processor time of the whole logic's evaluation), the thread waits for a processor fifty times as
// long as it runs, until its waits add up to twice what the checks may spend together (the start
// credit, and one evaluation for each test and one more): an allowance that the waits spent would
// run out. The checks still decide every test and the same links are kept.
//
// On a virtual machine whose host reports no stolen time, a pause of the virtual processor counts
// as processor time of the thread it interrupted: on a busy host, now and then tens of
// milliseconds at once, more than the whole credit. A check caught in one gives up with no wait
// of this thread's own, so each reduction has three tries to run with no check given up.
TEST(BaseCover, WaitsForAProcessorLeaveTheLinkChecksTheirAllowance) {
  load_logic_grid("4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........");
  std::vector<int> truths = {R(1, 5), R(2, 4), R(2, 5), R(3, 4), R(3, 5), R(4, 4), R(5, 4), R(5, 5), R(6, 4), R(6, 5)};
  std::vector<int> links = all_touching_sets(truths);

  // The whole logic's evaluation in processor time, the least of three.
  long eval_us = LONG_MAX;
  for (int i = 0; i < 3; i++) {
    int path = make_logic_path(truths, links);
    set_panel_roles(path);
    std::vector<short> list(links.begin(), links.end());
    list.insert(list.end(), truths.begin(), truths.end());
    u64 start = thread_cpu_ns();
    ASSERT_NE(dlx_eval_assumption(path, list.data(), (int)list.size(), EVA_RECORD), NONE_FOUND);
    eval_us = std::min(eval_us, (long)((thread_cpu_ns() - start) / 1000));
  }
  long allowance_us = (LINK_DROP_START_CREDIT + 1 + (long)links.size()) * std::max(eval_us, 1L);

  struct Reduction {
    int rank = NONE_FOUND;
    std::vector<int> kept;
    u64 run_out = 0;
    long slept_us = 0;
  };
  auto reduce = [&](bool waiting) {
    Reduction red;
    int path = make_logic_path(truths, links);
    set_panel_roles(path);
    g_stop = 0;
    u64 run_out = link_checks_run_out();
    std::unique_ptr<ProcessorWaits> waits;
    if (waiting) waits = std::make_unique<ProcessorWaits>(3 * eval_us, 200, 50, 2 * allowance_us);
    red.rank = find_needed_links(path);
    if (waits) {
      EXPECT_TRUE(waits->running());
      red.slept_us = ProcessorWaits::slept_us();
    }
    waits.reset();
    red.run_out = link_checks_run_out() - run_out;
    for (int s : links)
      if (g_set_role[s] & SR_LINK_ROW) red.kept.push_back(s);
    return red;
  };
  auto reduce_with_none_run_out = [&](bool waiting) {
    Reduction red;
    for (int tries = 0; tries < 3; tries++) {
      red = reduce(waiting);
      if (waiting) {
        EXPECT_GT(red.slept_us, allowance_us) << "the checks ended before the waits";
      }
      if (red.run_out == 0) break;
    }
    return red;
  };

  Reduction alone = reduce_with_none_run_out(false);
  ASSERT_NE(alone.rank, NONE_FOUND);
  ASSERT_EQ(alone.run_out, 0u) << "checks ran out without waits";
  EXPECT_GT(g_links_tested, 30);

  Reduction waiting = reduce_with_none_run_out(true);
  EXPECT_EQ(waiting.run_out, 0u);
  EXPECT_EQ(waiting.rank, alone.rank);
  EXPECT_EQ(waiting.kept, alone.kept);
}

// A box truth whose candidates lie in one row keeps that row as its only link.
TEST(BaseCover, PointingKeepsTheRowAsItsOnlyLink) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1), cand(5, 1, 1), cand(1, 1, 5), cand(1, 2, 6)});
  int path = make_logic_path({B(1, 1)}, {});
  select_path_record(path, 1);
  EXPECT_EQ(analyse_base_sets(path, 0), 0);
  EXPECT_EQ(path_links_now(path), std::vector<int>{R(1, 1)});
  EXPECT_EQ(engine_eliminations(), std::set<int>{cand(1, 7, 1)});
  EXPECT_TRUE(set_bit_test(*path_links(path), R(1, 1)));
  for (int s : {C(1, 1), N(1, 1), N(1, 2), C(2, 1)}) {
    EXPECT_FALSE(g_set_flags[s] & SETF_LINK_USED) << s;
    EXPECT_FALSE(set_bit_test(*path_links(path), s)) << s;
  }
  EXPECT_TRUE(g_paths[path].flags & PATH_EVALUATED);
}

TEST(BaseCover, LogicProvingNothing) {
  load_open_candidates({cand(1, 1, 1), cand(1, 5, 1), cand(5, 5, 1)});
  int path = make_logic_path({R(1, 1)}, {});
  select_path_record(path, 1);
  EXPECT_EQ(analyse_base_sets(path, 0), NONE_FOUND);
  EXPECT_EQ(g_nelims, 0);
  EXPECT_EQ(g_nassigns, 0);
  path = make_logic_path({R(1, 1)}, {C(5, 1)});
  set_panel_roles(path);
  EXPECT_EQ(find_needed_links(path), NONE_FOUND);
  set_panel_roles(path);
  EXPECT_EQ(find_redundant_truths(path), 0);
  path = make_logic_path({}, {});
  EXPECT_EQ(analyse_base_sets(path, 0), NONE_FOUND);
  EXPECT_EQ(analyse_base_sets(-1, 0), NONE_FOUND);
}

// After the last link test changed the result, the recorded result comes back whole: the list
// agrees with its count, and set 325 with both.
TEST(BaseCover, RecordedResultIsPutBackWhole) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1), cand(5, 1, 1)});
  int path = make_logic_path({B(1, 1)}, {C(1, 1), R(1, 1)});
  path_link_list(path)[0] = (i16)C(1, 1);   // the row, which is needed, is tested last
  path_link_list(path)[1] = (i16)R(1, 1);
  set_panel_roles(path);
  g_stop = 0;
  EXPECT_EQ(find_needed_links(path), 0);
  EXPECT_EQ(g_nelims, 1);
  EXPECT_EQ(engine_eliminations(), std::set<int>{cand(1, 7, 1)});
  EXPECT_EQ(marked_eliminated(), std::set<int>{cand(1, 7, 1)});
  EXPECT_EQ(popcount_bits(g_set_bits[VSET_ELIMS]), 1);
  EXPECT_EQ(g_set_rec[VSET_ELIMS].nopen, 1);
  EXPECT_EQ(g_paths[path].nelims, 1);
}

// Either of two truths forces the same candidate: whichever is tested first becomes a link.
TEST(BaseCover, RedundantTruthsDependOnTheirOrder) {
  const int a = cand(1, 1, 1);
  load_open_candidates({a, cand(2, 5, 1)});
  for (bool reversed : {false, true}) {
    int path = make_logic_path({R(1, 1), N(1, 1)}, {});
    if (reversed) std::swap(path_truth_list(path)[0], path_truth_list(path)[1]);
    int first = path_truth_list(path)[0], second = path_truth_list(path)[1];
    set_panel_roles(path);
    g_stop = 0;
    EXPECT_EQ(find_redundant_truths(path), 1);
    EXPECT_EQ(path_truths_now(path), std::vector<int>{second});
    EXPECT_EQ(path_links_now(path), std::vector<int>{first});
    EXPECT_EQ(engine_assignments(), std::set<int>{a});
  }
}

TEST(BaseCover, AssumptionsSetAsideAndPutBack) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)});
  set_assumption(cand(1, 1, 1), 1);
  set_assumption(cand(1, 2, 1), 1);   // together they make any evaluation fail
  int flags = g_assume_flags;
  int path = make_logic_path({B(1, 1)}, {});
  select_path_record(path, 1);
  EXPECT_EQ(analyse_base_sets(path, 0), 0);
  EXPECT_EQ(engine_eliminations(), std::set<int>{cand(1, 7, 1)});
  EXPECT_EQ(g_assume_flags, flags);
  path = make_logic_path({B(1, 1)}, {});
  select_path_record(path, 1);
  EXPECT_EQ(analyse_base_sets(path, 1), NONE_FOUND);
  EXPECT_EQ(g_nelims, 0);
  EXPECT_EQ(g_assume_flags, flags);
  clear_assumptions();
}

// An ordered logic of more than 25 truths takes the cheap rule: sets holding two or more of the
// truths' candidates become links, and the result stays as it was.
TEST(BaseCover, LargeOrderedLogicTakesTheMultiCoverRule) {
  load_logic_grid(read_puzzles("logic_puzzles.txt")[0]);
  std::vector<int> truths;
  for (int s = 162; s < 243 && truths.size() < 26; s++)
    if (!open_members(s).empty()) truths.push_back(s);
  ASSERT_EQ(truths.size(), 26u);
  int path = make_logic_path(truths, {});
  g_paths[path].flags |= PATH_ORDERED;
  g_nelims = 1;
  g_elim_list[0] = 5;
  EXPECT_EQ(analyse_base_sets(path, 0), 0);
  EXPECT_EQ(g_nelims, 1);
  std::set<int> base;
  for (int t : truths)
    for (int c : open_members(t)) base.insert(c);
  std::vector<int> want;
  for (int t : truths)
    for (int c : open_members(t))
      for (int s : sets_of_candidate(c)) {
        if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
        if (std::find(want.begin(), want.end(), s) != want.end()) continue;
        int held = 0;
        for (int x : open_members(s)) held += base.count(x) || x == g_elim_list[0];
        if (held >= 2) want.push_back(s);
      }
  EXPECT_EQ(path_links_now(path), want);
}

TEST(BaseCover, TruthsFromCandidates) {
  const int a = cand(1, 1, 1), b = cand(1, 2, 1), x = cand(1, 7, 1), lone = cand(5, 5, 5), shared = cand(9, 9, 9);
  load_open_candidates({a, b, x, cand(5, 1, 1), lone, shared, cand(9, 9, 8), cand(9, 8, 9), cand(8, 9, 9)});
  int path = make_logic_path({}, {});
  auto mask = [&](std::vector<int> cands) {
    memset(g_paths[path].cand_mask, 0, sizeof g_paths[path].cand_mask);
    for (int c : cands) g_paths[path].cand_mask[c >> 5] |= 1u << (c & 31);
  };
  // Box 1's two candidates of digit 1 fill the box: a truth; the row holds two of its three, a
  // link; a set with one candidate, all in the mask, is no truth while singles are ignored.
  g_logic_mode |= LM_IGNORE_SINGLES;
  mask({a, b});
  EXPECT_EQ(truths_from_candidates(path), 1);
  EXPECT_EQ(path_truths_now(path), std::vector<int>{B(1, 1)});
  EXPECT_EQ(path_links_now(path), std::vector<int>{R(1, 1)});
  EXPECT_EQ(engine_eliminations(), std::set<int>{x});
  EXPECT_EQ(g_stop, 1);
  mask({lone});
  EXPECT_EQ(truths_from_candidates(path), 0);
  EXPECT_EQ(g_paths[path].ntruths, 0);
  g_logic_mode &= ~LM_IGNORE_SINGLES;
  EXPECT_EQ(truths_from_candidates(path), 1);   // four truths: three redundant, then unneeded links
  EXPECT_EQ(g_paths[path].ntruths, 1);
  EXPECT_EQ(g_paths[path].nlinks, 0);
  EXPECT_EQ(engine_assignments(), std::set<int>{lone});
  // A candidate that fills none of its sets.
  mask({shared});
  EXPECT_EQ(truths_from_candidates(path), 0);
  EXPECT_EQ(g_stop, 1);
  EXPECT_EQ(truths_from_candidates(-1), 0);
}

}  // namespace
