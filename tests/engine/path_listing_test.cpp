// The path listing: the set listing stepped by the wheel and ended by a stop or shutdown, the node
// listing's colour levels, and the set-list display of the base and cover analysis.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/node_search.h"
#include "engine/requests.h"
#include "engine/search_diagram.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "logic_test_support.h"
#include "platform/engine_lock.h"
#include "render/picking.h"
#include "render/view_loop.h"
#include "solver/grid_eval.h"
#include "support/fake_window_ops.h"
#include "support/grid_names.h"
#include "support/oracle_solver.h"

namespace {

int R(int r, int d) { return (r - 1) * 9 + d - 1; }

// Two digits open on the corners of a rectangle in two boxes: 16 sets, two ways to fill them.
void load_rectangle() {
  std::vector<int> open;
  for (int r : {1, 2})
    for (int c : {1, 4})
      for (int d : {1, 2}) open.push_back(cand(r, c, d));
  load_open_candidates(open);
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    g_chaos_params = CHAOS_PARAMS_INITIAL;
    g_chaos_params.options &= ~OPT_NODES;
    g_chaos_flag = 0;
    g_posted_key = 0;
    g_list_pos = 0;
    g_quit = 0;
    g_stop = 0;
  }
  void TearDown() override {
    g_quit = 0;
    g_posted_key = 0;
    g_list_pos = 0;
    g_chaos_params = CHAOS_PARAMS_INITIAL;
  }
  // Waits until the listing waits for the wheel; false after a few seconds.
  static bool listing_waits() {
    for (int i = 0; i < 3000; i++) {
      if (g_list_pos == LIST_WAITS_FOR_WHEEL) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Runs what a window handler does on a thread of its own, as the GUI thread runs it; false
  // when it did not finish within a few seconds (waiting for the exclusion the listing holds:
  // the shutdown word then ends the listing, so that it gets the exclusion and the threads end).
  static bool window_answers(const std::function<void()>& handler) {
    std::atomic<bool> done{false};
    std::thread gui([&] {
      handler();
      done = true;
    });
    for (int i = 0; i < 3000 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool answered = done;
    if (!answered) g_quit = 1;
    gui.join();
    return answered;
  }
  // The set the listing searched last, read under the exclusion as the windows read engine words.
  static bool read_scan_set(std::vector<int>& shown) {
    return window_answers([&] {
      EngineLockGuard held;
      shown.push_back(g_scan_set);
    });
  }
};

// The listing of the rectangle's sets on a worker thread that holds the exclusion, as the engine
// loop runs the Chaos search. A test that ends early ends the listing through the shutdown word.
struct ListingWorker {
  std::thread thread{[] {
    EngineLockGuard held;
    list_paths(R(1, 1), R(2, 2));
  }};
  void join() { thread.join(); }
  ~ListingWorker() {
    if (!thread.joinable()) return;
    g_quit = 1;
    thread.join();
  }
};

// The worker lists under the exclusion, as the engine loop runs the Chaos search; the wheel is
// the panel's handler, which takes the exclusion before it answers.
TEST_F(Listing, SetListingStepsByTheWheelUntilAStop) {
  load_rectangle();
  ListingWorker worker;
  std::vector<int> shown;
  auto answer = [&](int rotation) {
    return listing_waits() && read_scan_set(shown) && window_answers([rotation] { mouse_wheel_step(rotation); });
  };
  ASSERT_TRUE(answer(120));    // back on the first set: searches it again
  ASSERT_TRUE(answer(-120));
  ASSERT_TRUE(answer(120));    // back to the previous set with open members
  ASSERT_TRUE(answer(-120));
  ASSERT_TRUE(answer(-120));
  ASSERT_TRUE(listing_waits());
  EXPECT_TRUE(read_scan_set(shown));
  g_stop = 1;   // as a click on the grid or the Stop command asks
  worker.join();
  EXPECT_EQ(shown, (std::vector<int>{R(1, 1), R(1, 1), R(1, 2), R(1, 1), R(1, 2), R(2, 1)}));
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 6);
  EXPECT_EQ(g_chaos_cmd, 1);
  EXPECT_EQ(g_list_pos, 0);   // the wheel steps paths again
  EXPECT_TRUE(g_fake_windows.logged("\nSet Path", 0));
}

TEST_F(Listing, ShutdownEndsTheWait) {
  load_rectangle();
  ListingWorker worker;
  ASSERT_TRUE(listing_waits());
  g_quit = 1;
  worker.join();
  EXPECT_EQ(g_chaos_cmd, 1);
}

TEST_F(Listing, EmptyRangeDrawsNothing) {
  load_rectangle();
  g_fake_windows.clear();
  list_paths(R(2, 2), R(1, 1));
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 0);
  EXPECT_EQ(g_chaos_cmd, 1);
}

// Node listing of the false candidates: one diagram each and a colour level from its length;
// the true candidates stay uncoloured. A stop request before the start lists nothing.
TEST_F(Listing, NodeListingColoursTheListedCandidates) {
  const Technique t = read_techniques()[4];
  load_technique_grid(t.givens, t.deleted);
  std::string puzzle;
  for (char ch : t.givens)
    if (ch != '+') puzzle += ch;
  const std::string solution = oracle_solutions(puzzle, 1).at(0);
  for (int i = 0; i < NCELLS; i++) g_solution[i] = (u8)(solution[i] - '0');
  g_solution_known = 1;
  g_chaos_params.options = OPT_NODES | OPT_SOLVE_FALSE | OPT_SIZE | OPT_LENGTH;
  g_fake_windows.clear();
  list_paths(0, 0);
  int false_open = 0;
  for (int n = 0; n < g_inode; n++) {
    int can = g_node_to_can[n];
    if (g_solution[can / 9] == can % 9 + 1) {
      EXPECT_EQ(g_can_colour[can], 0) << can;
      continue;
    }
    false_open++;
    EXPECT_TRUE(g_can_colour[can] == 0 || g_can_colour[can] == 126) << can;
  }
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), false_open);
  EXPECT_TRUE(g_fake_windows.logged("\nNode Path", 0));

  g_stop = 1;
  g_fake_windows.clear();
  list_paths(0, 0);
  EXPECT_EQ(g_fake_windows.count("present_frame_buffer"), 0);
  for (u8 level : g_can_colour) EXPECT_EQ(level, 0);
  g_stop = 0;
}

TEST(SetListDisplay, ShowsTheSelectedSetsForOnePictureAndRestoresTheView) {
  load_logic_grid("4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......");
  u8 roles[NSETS] = {};
  roles[5] = 0x10;    // tested
  roles[7] = 0x11;    // tested truth
  roles[9] = 0x01;    // truth
  roles[11] = 0x0a;   // link, not tested
  roles[13] = 0x05;   // picked truth
  roles[15] = 0x1a;   // tested link
  const int highlight = 20;
  struct Case {
    int kind;
    std::vector<int> truths, links;
  };
  const Case cases[] = {
      {1, {13, highlight}, {}},
      {2, {7, 9, 13, highlight}, {15}},
      {3, {5, 7, 15, highlight}, {}},
  };
  const int path = g_cur_path, show = g_show_flags;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    bool seen = false;
    g_fake_windows.on_call = [&](const std::string& name) {
      if (name != "present_frame_buffer") return;
      seen = true;
      EXPECT_EQ(g_cur_path, g_npaths);
      EXPECT_EQ(g_set_list_kind, 1);
      EXPECT_TRUE(g_show_flags & 0x20);
      EXPECT_TRUE(g_set_flags[highlight] & 0x100);
    };
    show_set_list_and_wait(roles, 2, highlight, k.kind);
    g_fake_windows.on_call = nullptr;
    EXPECT_TRUE(seen);
    const LogicPath& spare = g_paths[g_npaths];
    EXPECT_EQ(std::vector<int>(g_truth_lists + PANEL_LIST_POS, g_truth_lists + PANEL_LIST_POS + spare.ntruths), k.truths);
    EXPECT_EQ(std::vector<int>(g_link_lists + PANEL_LIST_POS, g_link_lists + PANEL_LIST_POS + spare.nlinks), k.links);
    EXPECT_EQ(g_cur_path, path);
    EXPECT_EQ(g_show_flags, show);
    EXPECT_EQ(g_set_list_kind, 0);
    EXPECT_FALSE(g_set_flags[highlight] & 0x100);
  }
}

}  // namespace
