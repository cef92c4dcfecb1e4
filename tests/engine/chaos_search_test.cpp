#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/found_logics.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_words.h"
#include "found_logic_fixtures.h"
#include "puzzle_fixtures.h"
#include "render/logic_diagram.h"
#include "solver/grid_eval.h"
#include "support/fake_window_ops.h"

namespace {

class ChaosSearch : public ::testing::Test {
 protected:
  void SetUp() override { load_search_grid(read_puzzles("logic_puzzles.txt").at(0)); }
  void TearDown() override {
    g_stop = 1;
    g_chaos_cmd = 0;
  }

  // The search limits of a node scan that a sanitized test run affords.
  void node_scan(int cmd) {
    g_chaos_params.options = OPT_LENGTH | OPT_SIZE | OPT_ONE_RESULT | OPT_MANY_RESULTS | OPT_NODES;
    g_chaos_params.max_len = 60;
    g_chaos_params.max_perms = 3000;
    g_chaos_cmd = cmd;
  }

  static std::vector<int> truths_of_path(int path) {
    std::vector<int> out;
    for (int s = 0; s < NSETS; s++)
      if (set_bit_test(*path_truths(path), s)) out.push_back(s);
    return out;
  }

  std::string header() {
    char line[40];
    snprintf(line, sizeof line, "\nChaos %02d.%03d.%d", g_nplaced, g_inode, g_chaos_flag);
    return line;
  }
};

TEST_F(ChaosSearch, NodeScanOfAHardGridRecordsProvenLogics) {
  // One of the hardest grids under the default limits of 100 sets and 9999 perms a step; the
  // scan is kept to one candidate that these limits refute (in 92 sets), for the time a
  // sanitized run takes.
  load_search_grid(read_puzzles("forum_hardest_sample.txt").at(3));
  node_scan(CHAOS_SCAN_RETRACE);
  g_chaos_params.max_len = 100;
  g_chaos_params.max_perms = 9999;
  g_chaos_params.options |= OPT_USE_CAND1;
  g_chaos_params.cand1 = 649;
  g_chaos_params.trace_mode = 2;
  EXPECT_EQ(run_chaos(), 1);
  EXPECT_EQ(g_stop, 1);
  ASSERT_GT(g_found_len, 0) << g_fake_windows.log_text();
  ASSERT_GT(g_npaths, 0) << g_fake_windows.log_text();
  EXPECT_TRUE(g_logic_mode & LM_SET_EDIT);
  std::set<int> proven;
  for (int path = 0; path < g_npaths; path++) {
    std::vector<int> truths = truths_of_path(path);
    std::vector<i16> ids(truths.begin(), truths.end());
    std::set<int> elims = oracle_truth_eliminations(ids.data(), (int)ids.size());
    EXPECT_FALSE(elims.empty()) << "path " << path;
    for (int can : elims) EXPECT_FALSE(true_in_solution(can)) << "path " << path << " candidate " << can;
    proven.insert(elims.begin(), elims.end());
  }
  // The pass's accumulated marks are the union of what the recorded logics prove.
  for (int can = 0; can < NCANDS; can++) {
    if (g_mark_acc[can] & 1) {
      EXPECT_TRUE(proven.count(can)) << can;
    }
  }
  EXPECT_NE(g_best_find.len, BEST_LEN_NONE);
  EXPECT_TRUE(g_fake_windows.logged("done\n", 0));
}

TEST_F(ChaosSearch, SubCommandsRunTheirStagesOnly) {
  // Scan only: finds are kept, nothing is retraced.
  node_scan(CHAOS_SCAN);
  new_path(1);
  int paths = g_npaths;
  run_chaos();
  int found = g_found_len;
  EXPECT_GT(found, 0);
  EXPECT_EQ(g_npaths, paths);
  EXPECT_TRUE(g_fake_windows.logged(header(), 5));

  // Retrace only: the previous scan's list is traced; the edit buffer is emptied first.
  g_chaos_cmd = CHAOS_RETRACE;
  g_chaos_params.trace_mode = 2;
  run_chaos();
  EXPECT_EQ(g_found_len, found);
  EXPECT_GT(g_npaths, 0);

  // Neither one-result nor several-result finds allowed: the order is empty and nothing is
  // recorded.
  g_chaos_params.options &= ~(OPT_ONE_RESULT | OPT_MANY_RESULTS);
  g_fake_windows.clear();
  run_chaos();
  EXPECT_EQ(g_found_order_len, 0);
  EXPECT_EQ(g_npaths, 0);

  // A set scan: each success is logged on a line of its own, starting with the set's name.
  g_chaos_params.options = OPT_LENGTH | OPT_SIZE | OPT_ONE_RESULT;
  g_chaos_params.start_set = PLANE_N;
  g_chaos_params.end_set = PLANE_B - 1;
  g_chaos_cmd = CHAOS_SCAN;
  g_fake_windows.clear();
  run_chaos();
  ASSERT_GT(g_found_len, 0);
  int first = -g_found[0].value - 1;
  EXPECT_GE(first, PLANE_N);
  EXPECT_EQ(g_fake_windows.log_text().find(std::string("\n") + set_name(first).s + " "), header().size())
      << g_fake_windows.log_text();

  // The marks procedure instead of the scan: refused without "Allow 1 cand.", and the pass ends.
  g_chaos_params.options = OPT_NODES;
  g_chaos_cmd = CHAOS_MARKS;
  g_fake_windows.clear();
  run_chaos();
  EXPECT_TRUE(g_fake_windows.logged("\nMarks:Select 1 Node\n", 1));
  EXPECT_TRUE(g_fake_windows.logged("done\n", 0));

  // Retrace of an empty list: the pass header, no report, "done".
  g_chaos_cmd = CHAOS_RETRACE;
  g_found_len = 0;
  g_fake_windows.clear();
  run_chaos();
  std::vector<LoggedLine> expect = {{header(), 5}, {"done\n", 0}};
  ASSERT_EQ(g_fake_windows.log.size(), expect.size()) << g_fake_windows.log_text();
  for (size_t i = 0; i < expect.size(); i++) {
    EXPECT_EQ(g_fake_windows.log[i].text, expect[i].text);
    EXPECT_EQ(g_fake_windows.log[i].style, expect[i].style);
  }
}

TEST_F(ChaosSearch, TheChaosJobRunsFromTheEnginePass) {
  node_scan(CHAOS_SCAN_RETRACE);
  g_chaos_params.options |= OPT_USE_CAND1;
  g_chaos_params.cand1 = -1;  // the candidates of digit 1
  g_solution_known = 0;       // no automatic singles before the job
  g_job = JOB_CHAOS;
  engine_pass(0);
  EXPECT_TRUE(g_fake_windows.logged(header(), 5));
  EXPECT_TRUE(g_fake_windows.logged("done\n", 0));
  EXPECT_GT(g_found_len, 0);
  for (int i = 0; i < g_found_len; i++) EXPECT_EQ(g_node_to_can[g_found[i].value - 1] % 9, 0);
  EXPECT_STREQ(g_stats_labels[2], "Searchs");
  EXPECT_EQ(g_stop, 1);
  EXPECT_EQ(g_job, 0);
}

TEST_F(ChaosSearch, ASolvedGridAsksTheWindowsToCloseInsteadOfEndingTheProcess) {
  g_chaos_cmd = CHAOS_RETRACE;
  g_found_len = 0;
  g_no_members = 1;
  EXPECT_EQ(chaos_search(0, 323, 3), g_stop);
  EXPECT_TRUE(g_fake_windows.logged("puzzle solved\n", 0));
  EXPECT_EQ(g_fake_windows.close_requests, 1) << "one pass, then the search ends";
  EXPECT_TRUE(g_fake_windows.logged("done\n", 0));
}

TEST_F(ChaosSearch, StopEndsThePassAtAnyStage) {
  struct Case {
    int cmd;     // sub-command of the stopped pass
    int delay;   // ms between the start of the job and the stop
  };
  // A scan of one of the hardest grids runs for many seconds; the retrace of its one refutation
  // of 92 sets (scanned before the stopped pass) for about one.
  const Case cases[] = {{CHAOS_SCAN_RETRACE, 0}, {CHAOS_SCAN_RETRACE, 300}, {CHAOS_RETRACE, 0},
                        {CHAOS_RETRACE, 30},      {CHAOS_RETRACE, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cmd) + " after " + std::to_string(c.delay) + " ms");
    load_search_grid(read_puzzles("forum_hardest_sample.txt").at(3));
    node_scan(CHAOS_SCAN);
    g_chaos_params.max_perms = 9999;
    g_chaos_params.max_len = 100;
    g_chaos_params.trace_mode = 3;
    if (c.cmd == CHAOS_RETRACE) {
      g_chaos_params.options |= OPT_USE_CAND1;
      g_chaos_params.cand1 = 649;
      run_chaos();
      ASSERT_EQ(g_found_len, 1);
      g_chaos_params.options &= ~OPT_USE_CAND1;
    }
    g_chaos_cmd = c.cmd;
    g_fake_windows.clear();
    g_stop = 1;  // idle, as the worker is before a job
    auto run = std::async(std::launch::async, [] { return run_chaos(); });
    // The job clears the stop word when it starts: stop only once it runs.
    while (g_stop != 0 && run.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delay));
    g_stop = 1;
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the pass did not end";
    EXPECT_TRUE(g_fake_windows.logged("done\n", 0));
  }
}

}  // namespace
