// The paste of ribbon and nrczt chains: library chains pasted onto their grids give the logic the
// oracle proves, tables of set names read and refused, and seeded mutations that must neither
// overrun nor half-install.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chain_pastes.h"
#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/window_words.h"
#include "files/paste_chains.h"
#include "files/paste_grid.h"
#include "logic_test_support.h"
#include "support/fake_window_ops.h"

namespace {

using Ids = std::vector<int>;

int R(int row, int digit) { return (row - 1) * 9 + digit - 1; }
int C(int col, int digit) { return 81 + (col - 1) * 9 + digit - 1; }
int N(int row, int col) { return 162 + (row - 1) * 9 + col - 1; }
int B(int box, int digit) { return 243 + (box - 1) * 9 + digit - 1; }

struct Notation {
  const char* name;
  int (*paste)(int);
  const char* logged;   // the report line, with the truth count
};
const Notation kRibbon = {"ribbon", paste_ribbon, "Paste ribbon[%d]\n"};
const Notation kNrczt = {"nrczt", paste_nrczt, "Paste nrczt[%d]\n"};

// The skyscraper position of the first library chain (few candidates, so the analysis is quick), with
// an old path in the buffer that a paste replaces.
class PasteChains : public ::testing::Test {
 protected:
  void SetUp() override {
    static const ChainCase grid = read_chain_cases("ribbon").at(0);
    load_technique_grid(grid.givens, grid.deleted);
    i16 old = 100;
    add_path_from_lists(&old, nullptr, 1, 0, 0);
    g_logic_mode = LM_CAND_EDIT | LM_AUTO_LINKS;
    g_fake_windows.clear();
  }
};

TEST_F(PasteChains, LibraryChainsProveTheirEliminations) {
  for (const Notation& n : {kRibbon, kNrczt}) {
    std::vector<ChainCase> cases = read_chain_cases(n.name);
    ASSERT_EQ(cases.size(), 16u) << n.name;
    for (const ChainCase& c : cases) {
      g_fake_windows.clear();
      expect_pasted_chain_proves(c, n.paste, 0);
      // The truths in chain order, the path marked ordered, no target.
      ASSERT_EQ(g_paths[0].nordered, (int)c.truths.size()) << c.chain;
      EXPECT_EQ(Ids(g_paths[0].ordered_truths, g_paths[0].ordered_truths + g_paths[0].nordered), c.truths) << c.chain;
      EXPECT_TRUE(g_paths[0].flags & PATH_ORDERED);
      EXPECT_EQ(g_paths[0].target, -1);
      EXPECT_EQ(g_logic_mode & (LM_SET_EDIT | LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS), LM_SET_EDIT);
      char line[64];
      snprintf(line, sizeof line, n.logged, (int)c.truths.size());
      EXPECT_TRUE(g_fake_windows.logged(line, 1)) << g_fake_windows.log_text();
    }
  }
}

TEST_F(PasteChains, SetNamesBeforeTheBraces) {
  struct Case {
    const Notation* notation;
    const char* text;
    Ids truths;           // in chain order
    const char* error;    // logged in style 4 when the reading stopped early
  } cases[] = {
      {&kRibbon, "5r3{c2 c7} 5c7{r3 r8}", {R(3, 5), C(7, 5)}, nullptr},
      {&kRibbon, "r3c7{n5 n8} c4R2{n1 n2} 3n7{} 4B5{r4c4 r5c5}", {N(3, 7), N(2, 4), B(5, 4)}, nullptr},
      // The same set twice is listed once, at its first place; text before a blank is no name.
      {&kRibbon, "Chain: 5r3{c2 c7} 8r1{c1 c2} 5R3{c7 c2}", {R(3, 5), R(1, 8)}, nullptr},
      {&kRibbon, "}5r3{c1 c2}", {R(3, 5)}, nullptr},
      {&kRibbon, "5r3{c2 c7} 5R{c1 c2} 6r6{c1 c2}", {R(3, 5)}, "Bad digit\n"},
      {&kRibbon, "5r3{c2 c7} R4{c1 c2}", {R(3, 5)}, "Bad digit\n"},
      {&kRibbon, "5r3{c2 c7} r3c{n1 n2}", {R(3, 5)}, "Bad digit\n"},
      {&kRibbon, "5r3{c2 c7} n5r3{c1 c2}", {R(3, 5)}, "Bad syntax\n"},
      {&kRibbon, "5r3{c2 c7} 5R0{c1 c2}", {R(3, 5)}, "Bad syntax\n"},
      {&kRibbon, "5r3{c2 c7} 5a3{c1 c2}", {R(3, 5)}, "Bad syntax\n"},
      {&kRibbon, "5r3{c2 c7} 5r3c4b5{c1 c2}", {R(3, 5)}, "Bad syntax\n"},
      {&kNrczt, "r3c7{n5 n8} - n8r4{c7 c2}", {N(3, 7), R(4, 8)}, nullptr},
      {&kNrczt, "n8c4{r1 r2} - n8b5{r4c4 r5c5} - c9r9{n1 n2} - 7r1{c1 c2}", {C(4, 8), B(5, 8), N(9, 9), R(1, 7)}, nullptr},
      {&kNrczt, "r3n5{c1 c2} b5n8{r4c4} 3n7{r1}", {R(3, 5), B(5, 8), N(3, 7)}, nullptr},
      {&kNrczt, "r3c7{n5 n8} - r4c4{n5 r8}", {N(3, 7)}, "Bad symbols in {}\n"},
      {&kNrczt, "r3c7{n5 n8} - n5c4{r1 c2}", {N(3, 7)}, "Bad symbols in {}\n"},
      {&kNrczt, "r3c7{n5 n8} - n5b4{r1c1 n2}", {N(3, 7)}, "Bad symbols in {}\n"},
      {&kNrczt, "r3c7{n5 n8} - r4c4{n5 n0}", {N(3, 7)}, "Bad symbols in {}\n"},
      {&kNrczt, "r3c7{n5 n8} - 5R{c1}", {N(3, 7)}, "Bad digit.\n"},
      {&kNrczt, "r3c7{n5 n8} - r4cn{n1}", {N(3, 7)}, "Bad digit.\n"},
      {&kNrczt, "r3c7{n5 n8} - R4{c1}", {N(3, 7)}, "Bad digit.\n"},
      {&kNrczt, "r3c7{n5 n8} - n5r3c4{c1}", {N(3, 7)}, "Bad syntax\n"},
      {&kNrczt, "r3c7{n5 n8} - n5a3{c1}", {N(3, 7)}, "Bad syntax\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    set_paste(c.text);
    EXPECT_EQ(c.notation->paste(0), 1) << c.text;
    ASSERT_EQ(g_npaths, 1) << c.text;
    EXPECT_EQ(Ids(g_paths[0].ordered_truths, g_paths[0].ordered_truths + g_paths[0].nordered), c.truths) << c.text;
    EXPECT_EQ(g_paths[0].ntruths, (int)c.truths.size()) << c.text;
    if (c.error) {
      EXPECT_TRUE(g_fake_windows.logged(c.error, 4)) << c.text << "\n" << g_fake_windows.log_text();
    }
    char line[64];
    snprintf(line, sizeof line, c.notation->logged, (int)c.truths.size());
    EXPECT_EQ(g_fake_windows.log.back().text, line) << c.text;
  }
}

TEST_F(PasteChains, RefusedTextsChangeNothing) {
  std::string group = "{" + std::string(321, ' ') + "}";   // the longest group read
  struct Case {
    const Notation* notation;
    std::string text;
    const char* line;   // logged first, with its style
    int style;
    const char* last;
  } cases[] = {
      {&kRibbon, "", "No truths to paste\n", 3, "No truths to paste\n"},
      {&kNrczt, "r{}", "No truths to paste\n", 3, "No truths to paste\n"},
      {&kRibbon, "5r3 c2 c7", "No truths \n", 4, "No truths \n"},
      {&kRibbon, "5r3{c2 c7", "No end of truth: [ } ] \n", 3, "No end of truth: [ } ] \n"},
      {&kNrczt, "r3c7{n5 n8} - n8r4{c7 c2", "No end of truth: [ } ] \n", 3, "No end of truth: [ } ] \n"},
      {&kRibbon, "{c2 c7} {r3 r8}", "Bad syntax\n", 4, "No truths \n"},
      {&kRibbon, "R{c2 c7}", "Bad digit\n", 4, "No truths \n"},
      {&kNrczt, "r3c7{n5 r8}", "Bad symbols in {}\n", 4, "No truths \n"},
      {&kRibbon, "5r3" + group.substr(0, 1) + " " + group.substr(1), "Too many sets in {..}\n", 3, "No truths \n"},
      {&kNrczt, "n5r3" + group.substr(0, 1) + " " + group.substr(1), "Too many truths in {..}\n", 3, "No truths \n"},
  };
  for (const Case& c : cases) {
    SetUp();
    PasteSnapshot before = PasteSnapshot::take();
    set_paste(c.text);
    EXPECT_EQ(c.notation->paste(0), 0) << c.text;
    EXPECT_TRUE(PasteSnapshot::take() == before) << c.text;
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style)) << c.text << "\n" << g_fake_windows.log_text();
    ASSERT_FALSE(g_fake_windows.log.empty());
    EXPECT_EQ(g_fake_windows.log.back().text, c.last) << c.text;
  }
  // The longest group is read.
  SetUp();
  set_paste("5r3" + group);
  EXPECT_EQ(paste_ribbon(0), 1);
  EXPECT_EQ(set_ids(*path_truths(0)), Ids{R(3, 5)});
}

TEST_F(PasteChains, TruthsWithoutCandidatesAskBeforeTheyAreInstalled) {
  // Cell r1c1 of the grid is solved: a truth of it holds no open candidate.
  ASSERT_TRUE(open_members(N(1, 1)).empty());
  for (int reply : {1, 0}) {
    SetUp();
    g_fake_windows.confirm_reply = reply;
    PasteSnapshot before = PasteSnapshot::take();
    set_paste("r1c1{n1 n2} r2c2{n1 n2}");
    EXPECT_EQ(paste_ribbon(0), reply ? 0 : 1);
    EXPECT_EQ(g_fake_windows.count("confirm_bad_links"), 1);
    if (reply) {
      EXPECT_TRUE(PasteSnapshot::take() == before);
      EXPECT_EQ(g_fake_windows.log.back().text, "No truths \n");
    } else {
      EXPECT_EQ(set_ids(*path_truths(0)), (Ids{N(1, 1), N(2, 2)}));
    }
  }
}

// Seeded mutations of chains: no overrun (the build runs under the sanitizers), a refusal changes
// nothing and ends with its line, an install holds the truths in chain order, each set once.
TEST_F(PasteChains, MutatedChainsNeitherOverrunNorHalfInstall) {
  const std::string alphabet = "{}{} -RCNBArcnba0123456789";
  for (const Notation& n : {kRibbon, kNrczt}) {
    std::vector<std::string> seeds;
    for (const ChainCase& c : read_chain_cases(n.name)) seeds.push_back(c.chain);
    std::string many;
    while (many.size() < PASTE_MAX - 30) many += n.paste == paste_ribbon ? "5r3{c2 c7} 12n4{} " : "n5r3{c2 c7} - r1c1{n1} ";
    seeds.push_back(many);
    std::mt19937 rng(3116);
    for (int round = 0; round < 10000; round++) {
      std::string text = mutate(seeds[rng() % seeds.size()], alphabet, rng);
      g_npaths = 0;
      i16 old = 100;
      add_path_from_lists(&old, nullptr, 1, 0, 0);
      g_fake_windows.clear();
      g_fake_windows.confirm_reply = (int)(rng() % 2);
      PasteSnapshot before = PasteSnapshot::take();
      set_paste(text);
      int result = n.paste(0);
      if (result == 0) {
        ASSERT_TRUE(PasteSnapshot::take() == before) << text;
        std::string last = g_fake_windows.log.back().text;
        ASSERT_TRUE(last == "No truths to paste\n" || last == "No end of truth: [ } ] \n" || last == "No truths \n") << text;
      } else {
        ASSERT_EQ(result, 1) << text;
        ASSERT_EQ(g_npaths, 1) << text;
        Ids truths = set_ids(*path_truths(0));
        ASSERT_EQ((int)truths.size(), g_paths[0].ntruths) << text;
        ASSERT_EQ(g_paths[0].nordered, std::min(g_paths[0].ntruths, (i16)MAX_ORDERED)) << text;
        for (int s : truths) ASSERT_LT(s, NCONSTRAINTS) << text;
      }
    }
  }
}

}  // namespace
