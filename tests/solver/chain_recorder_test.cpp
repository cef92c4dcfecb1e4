// The chain recorder: nodes and link characters from clicks, Shift edits of the last node, the
// history browsed with the arrows, typed characters, the dump file, its bounds, and the user mark
// that must never stay behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "files/dump_file.h"
#include "files/home_dir.h"
#include "solver/chain_recorder.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// "5r1c2" -> candidate index.
int cand(const char* drc) { return can_index(drc[2] - '1', drc[4] - '1', drc[0] - '1'); }

class ChainRecorder : public ::testing::Test {
 protected:
  // Digit 5 open in r1c2, r1c3, r1c7, r2c3, r3c2, r5c2, r5c5 and r9c9; digit 8 in r1c2. The
  // logic: truths row 1 digit 5 and cell r1c2, links column 2 digit 5 and box 1 digit 5.
  void SetUp() override {
    reset_engine_state();
    for (const char* c : {"5r1c2", "5r1c3", "5r1c7", "5r2c3", "5r3c2", "5r5c2", "5r5c5", "5r9c9", "8r1c2", "3r4c4"})
      g_can_state[cand(c)] = CAN_OPEN;
    rebuild_candidate_model();
    memset(&g_perm_mask, 0, sizeof g_perm_mask);
    for (int c = 0; c < NCANDS; c++)
      if (c != cand("3r4c4") && g_can_to_node[c] >= 0 && g_can_to_node[c] < MAX_NODES) bit_set(g_perm_mask, g_can_to_node[c]);
    memset(&truths, 0, sizeof truths);
    memset(&links, 0, sizeof links);
    set_bit_set(truths, PLANE_R + 0 * 9 + 4);
    set_bit_set(truths, PLANE_N + 0 * 9 + 1);
    set_bit_set(links, PLANE_C + 1 * 9 + 4);
    set_bit_set(links, PLANE_B + 0 * 9 + 4);
    saved_truths = g_truth_bits;
    saved_links = g_link_bits;
    g_truth_bits = &truths;
    g_link_bits = &links;
    home = std::filesystem::temp_directory_path() / ("chain_home_" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    saved_home = g_home_dir;
    snprintf(g_home_dir, sizeof g_home_dir, "%s", home.c_str());
    close_dump_files();
    g_fake_windows.clear();
  }
  void TearDown() override {
    if (g_chaining) toggle_chaining(CHAIN_KEY_ESC);
    g_truth_bits = saved_truths;
    g_link_bits = saved_links;
    close_dump_files();
    snprintf(g_home_dir, sizeof g_home_dir, "%s", saved_home.c_str());
    std::filesystem::remove_all(home);
    g_key_mods = 0;
  }
  // Clicks of a space-separated list; a leading '+' is a Shift-click.
  void clicks(const char* list) {
    std::istringstream in(list);
    std::string w;
    while (in >> w) click(w.c_str() + (w[0] == '+'), w[0] == '+');
  }
  void click(const char* c, bool shift = false) {
    g_key_mods = shift ? KEY_MOD_SHIFT : 0;
    chain_add_click(cand(c));
    g_key_mods = 0;
  }
  std::string dump() {
    std::ifstream in(home / "mdump.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int marked() {
    int n = 0;
    for (int c = 0; c < NCANDS; c++) n += (g_can_state[c] & CAN_MARK) != 0;
    return n;
  }
  SetBitset truths, links, *saved_truths, *saved_links;
  std::filesystem::path home;
  std::string saved_home;
};

TEST_F(ChainRecorder, ClicksBuildNodesJoinedByTheSetTheyShare) {
  struct Case {
    const char* clicks;  // space-separated, a leading '+' is a Shift-click
    const char* text;
  } cases[] = {
      {"5r1c2", "(5)r1c2"},
      {"5r1c2 5r1c7", "(5)r1c2=(5)r1c7"},            // row 1 digit 5 is a truth
      {"5r1c2 5r3c2", "(5)r1c2-(5)r3c2"},            // column 2 digit 5 is a link
      {"5r1c2 5r2c3", "(5)r1c2-(5)r2c3"},            // box 1 digit 5 is a link
      {"5r1c2 8r1c2", "(5=8)r1c2"},                  // the cell is a truth
      {"5r1c2 5r5c5", "(5)r1c2"},                    // nothing shared: nothing added
      {"5r1c7 5r9c9", "(5)r1c7"},                    // column 7 / box: no set of the logic
      {"5r1c2 +8r1c2", "(58)r1c2"},                  // Shift toggles digits in the node
      {"5r1c2 +8r1c2 +8r1c2", "(5)r1c2"},
      {"5r1c2 8r1c2 +8r1c2", "(5)r1c2"},             // a removed digit takes its link character
      {"5r1c2 +5r1c2", "(5)r1c2"},                   // the last digit stays
      {"5r1c2 +5r3c2", "(5)r13c2"},                  // Shift in the column: rows of the node
      {"5r1c2 +5r1c7", "(5)r1c27"},                  // Shift in the row: columns of the node
      {"5r1c7 +5r1c2", "(5)r1c27"},                  // inserted in increasing order
      {"5r1c2 +5r2c3", "(5)r1c2[-(5)r2c3]"},         // a box partner as a bracketed group
      {"5r1c2 5r1c7 5r1c2", "(5)r1c2=(5)r1c7=(5)r1c2"},
      {"3r4c4", ""},                                 // not a base candidate: ignored
  };
  for (const Case& c : cases) {
    toggle_chaining(0);
    clicks(c.clicks);
    EXPECT_EQ(std::string(g_chain_text), c.text) << c.clicks;
    toggle_chaining(CHAIN_KEY_ESC);
    g_chain_text[0] = 0;
  }
}

// Set ids of "5r1" (row 1, digit 5), "5c2" (column), "5b1" (box) and "r1c2" (cell) names.
std::vector<int> set_ids(const char* names) {
  std::vector<int> ids;
  std::istringstream in(names);
  std::string w;
  while (in >> w) {
    if (w[0] == 'r') {
      ids.push_back(PLANE_N + (w[1] - '1') * 9 + (w[3] - '1'));
      continue;
    }
    int plane = w[1] == 'r' ? PLANE_R : w[1] == 'c' ? PLANE_C : PLANE_B;
    ids.push_back(plane + (w[2] - '1') * 9 + (w[0] - '1'));
  }
  return ids;
}

// Every set two clicks can share (the cell, the row, the column, the box, and a row or column
// together with the box), each a truth, a link or neither: the first of the shared sets in the
// order cell, row, column, box that is in the logic gives the link character, and a click that
// shares only sets outside the logic adds nothing.
TEST_F(ChainRecorder, EverySharedSetAsTruthLinkOrNeither) {
  struct Case {
    const char* truths;
    const char* links;
    const char* clicks;  // after a first click on 5r1c2
    const char* text;
  } cases[] = {
      // The row alone (5r1c7: another box).
      {"5r1", "", "5r1c7", "(5)r1c2=(5)r1c7"},
      {"", "5r1", "5r1c7", "(5)r1c2-(5)r1c7"},
      {"5c2 5b1 r1c2", "5b3 5c7", "5r1c7", "(5)r1c2"},
      // The column alone (5r5c2).
      {"5c2", "", "5r5c2", "(5)r1c2=(5)r5c2"},
      {"", "5c2", "5r5c2", "(5)r1c2-(5)r5c2"},
      {"5r1 5b1 r1c2", "5r5 5b4", "5r5c2", "(5)r1c2"},
      // The box alone (5r2c3).
      {"5b1", "", "5r2c3", "(5)r1c2=(5)r2c3"},
      {"", "5b1", "5r2c3", "(5)r1c2-(5)r2c3"},
      {"5r1 5c2 r1c2", "5r2 5c3", "5r2c3", "(5)r1c2"},
      // The row and the box (5r1c3): the row first, the box when the row is not in the logic.
      {"5r1", "5b1", "5r1c3", "(5)r1c2=(5)r1c3"},
      {"5b1", "5r1", "5r1c3", "(5)r1c2-(5)r1c3"},
      {"5b1", "", "5r1c3", "(5)r1c2=(5)r1c3"},
      {"5c2", "5b1", "5r1c3", "(5)r1c2-(5)r1c3"},
      {"5c2 r1c2", "5c3", "5r1c3", "(5)r1c2"},
      // The column and the box (5r3c2).
      {"5c2", "5b1", "5r3c2", "(5)r1c2=(5)r3c2"},
      {"5b1", "5c2", "5r3c2", "(5)r1c2-(5)r3c2"},
      {"5r1", "5b1", "5r3c2", "(5)r1c2-(5)r3c2"},
      {"5b1", "5r1", "5r3c2", "(5)r1c2=(5)r3c2"},
      {"5r1 r1c2", "5r3", "5r3c2", "(5)r1c2"},
      // The cell (8r1c2 shares nothing else).
      {"r1c2", "", "8r1c2", "(5=8)r1c2"},
      {"", "r1c2", "8r1c2", "(5-8)r1c2"},
      {"5r1 5c2 5b1", "", "8r1c2", "(5)r1c2"},
      // The candidate itself: a plain click adds nothing, whichever of its sets is in the logic.
      {"r1c2 5r1", "5c2 5b1", "5r1c2", "(5)r1c2"},
      {"", "5b1", "5r1c2", "(5)r1c2"},
      // Shift: the set found decides whether anything changes, the place of the click how.
      {"5b1", "", "+5r1c3", "(5)r1c23"},
      {"", "5b1", "+5r3c2", "(5)r13c2"},
      {"5b1", "", "+5r2c3", "(5)r1c2[=(5)r2c3]"},
      {"5b1", "", "+5r1c3 +5r1c3", "(5)r1c2"},
      {"5c2", "", "+5r1c3", "(5)r1c2"},
      {"", "r1c2", "+8r1c2", "(58)r1c2"},
      {"5r1 5b1", "", "+8r1c2", "(5)r1c2"},
  };
  for (const Case& c : cases) {
    memset(&truths, 0, sizeof truths);
    memset(&links, 0, sizeof links);
    for (int s : set_ids(c.truths)) set_bit_set(truths, s);
    for (int s : set_ids(c.links)) set_bit_set(links, s);
    toggle_chaining(0);
    click("5r1c2");
    clicks(c.clicks);
    EXPECT_EQ(std::string(g_chain_text), c.text) << "truths " << c.truths << ", links " << c.links << ": " << c.clicks;
    toggle_chaining(CHAIN_KEY_ESC);
  }
}

TEST_F(ChainRecorder, EliminatedCandidateMovesTheMarkOnly) {
  toggle_chaining(0);
  click("5r1c2");
  g_result_mark[cand("5r1c7")] = MARK_ELIM;
  click("5r1c7");
  EXPECT_STREQ(g_chain_text, "(5)r1c2");
  EXPECT_EQ(chain_last_click(), cand("5r1c7"));
  EXPECT_TRUE(g_can_state[cand("5r1c7")] & CAN_MARK);
  EXPECT_FALSE(g_can_state[cand("5r1c2")] & CAN_MARK);
  EXPECT_EQ(marked(), 1);
  chain_add_click(-1);
  chain_add_click(NCANDS);
  EXPECT_EQ(chain_last_click(), cand("5r1c7"));
}

TEST_F(ChainRecorder, ArrowsBrowseStatesAndANewClickReplacesTheLaterOnes) {
  toggle_chaining(0);
  click("5r1c2");
  click("5r1c7");
  click("5r1c2");
  EXPECT_EQ(chain_key(CHAIN_KEY_LEFT), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7");
  EXPECT_EQ(chain_last_click(), cand("5r1c7"));   // the mark follows the state shown
  chain_key(CHAIN_KEY_RIGHT);
  EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7=(5)r1c2");
  chain_key(CHAIN_KEY_RIGHT);                       // nothing after the last state
  EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7=(5)r1c2");
  chain_key(CHAIN_KEY_LEFT);
  click("5r9c9");                                  // shares nothing: an unchanged state
  EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7");
  chain_key(CHAIN_KEY_RIGHT);
  EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7");   // the third state is gone
  for (int i = 0; i < 5; i++) chain_key(CHAIN_KEY_LEFT);
  EXPECT_STREQ(g_chain_text, "");
  EXPECT_EQ(marked(), 0);
  click("5r3c2");                                  // from the empty state: a first node again
  EXPECT_STREQ(g_chain_text, "(5)r3c2");
}

TEST_F(ChainRecorder, TypedCharactersInLowerCaseOthersPassOn) {
  EXPECT_EQ(chain_key('A'), 0);   // off: nothing is consumed
  toggle_chaining(0);
  click("5r1c2");
  EXPECT_EQ(chain_key('X'), 1);
  EXPECT_EQ(chain_key(':'), 1);
  EXPECT_EQ(chain_key('|'), 1);
  for (int key : {int('5'), int(' '), 315, 317, 0, -4, 400}) EXPECT_EQ(chain_key(key), 0) << key;
  EXPECT_STREQ(g_chain_text, "(5)r1c2x:|");
}

TEST_F(ChainRecorder, SwitchingOffSavesOrDiscardsAndLeavesNoMark) {
  struct Case {
    const char* how;
    std::string dump;
  } cases[] = {{"esc", ""}, {"enter", "(5)r1c2=(5)r1c7.\n\n"}, {"toggle", "(5)r1c2=(5)r1c7.\n\n"}};
  for (const Case& c : cases) {
    close_dump_files();
    std::filesystem::remove(home / "mdump.txt");
    g_fake_windows.clear();
    toggle_chaining(0);
    EXPECT_TRUE(g_fake_windows.logged("Chaining on\n", 1));
    click("5r1c2");
    click("5r1c7");
    std::string how = c.how;
    if (how == "esc") {
      EXPECT_EQ(chain_key(CHAIN_KEY_ESC), 1);
      EXPECT_TRUE(g_fake_windows.logged("Chaining off\n", 1));
      EXPECT_STREQ(g_chain_text, "(5)r1c2=(5)r1c7");   // the text stays on screen
    } else if (how == "enter") {
      EXPECT_EQ(chain_key(CHAIN_KEY_ENTER), 1);
      EXPECT_TRUE(g_fake_windows.logged("Chain sent to mdump.txt\n", 4));
      EXPECT_STREQ(g_chain_text, "");
    } else {
      toggle_chaining('Q');
      EXPECT_TRUE(g_fake_windows.logged("Chain saved in mdump.txt\n", 1));
      EXPECT_STREQ(g_chain_text, "");
    }
    EXPECT_EQ(g_chaining, 0) << c.how;
    EXPECT_EQ(marked(), 0) << c.how;
    EXPECT_EQ(chain_last_click(), -1) << c.how;
    close_dump_files();
    EXPECT_EQ(dump(), c.dump) << c.how;
  }
}

// Long chains: the text stops at its 800 characters with a message, and the history, which holds
// far fewer than all states, gives up its oldest ones; every state shown is still a prefix of the
// chain.
TEST_F(ChainRecorder, BoundsOfTextAndHistory) {
  toggle_chaining(0);
  for (int i = 0; i < 120; i++) click(i % 2 ? "5r1c7" : "5r1c2");
  std::string full = g_chain_text;
  EXPECT_EQ(full.size(), 7u + 8u * 99u);   // a 100th partner would pass 799 characters
  EXPECT_TRUE(g_fake_windows.logged("Chain text full\n", 3));
  for (int i = 0; i < 60; i++) chain_key('z');
  EXPECT_LT(strlen(g_chain_text), (size_t)CHAIN_TEXT_MAX);
  size_t last = strlen(g_chain_text);
  int steps = 0;
  for (; g_chain_text[0] && steps < 200; steps++) {
    chain_key(CHAIN_KEY_LEFT);
    std::string t = g_chain_text;
    EXPECT_LE(t.size(), last);   // refused clicks left unchanged states behind
    EXPECT_EQ(full.compare(0, t.size(), t), 0) << t;
    last = t.size();
  }
  EXPECT_LT(steps, CHAIN_HISTORY_ENTRIES);
  EXPECT_STREQ(g_chain_text, "");
}

}  // namespace
