// The paste of Eureka chains: library chains pasted onto their grids give the logic the oracle
// proves, the rewrite of the text stage by stage, how a link becomes its truths, the four modes,
// refused texts, and seeded mutations that must neither overrun nor half-install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chain_pastes.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/window_words.h"
#include "files/paste_eureka.h"
#include "files/paste_grid.h"
#include "logic_test_support.h"
#include "support/fake_window_ops.h"

namespace {

using Ids = std::vector<int>;

int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }
int R(int row, int digit) { return (row - 1) * 9 + digit - 1; }
int N(int row, int col) { return 162 + (row - 1) * 9 + col - 1; }
int B(int box, int digit) { return 243 + (box - 1) * 9 + digit - 1; }

Ids sorted(Ids ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

class PasteEureka : public ::testing::Test {
 protected:
  void SetUp() override { load_case(cases().at(0)); }
  static const std::vector<ChainCase>& cases() {
    static const std::vector<ChainCase> all = read_chain_cases("eureka");
    return all;
  }
  // The case's grid with an old path in the buffer that a paste replaces.
  void load_case(const ChainCase& c) {
    load_technique_grid(c.givens, c.deleted);
    i16 old = (i16)N(9, 9);
    add_path_from_lists(&old, nullptr, 1, 0, 0);
    g_logic_mode = LM_CAND_EDIT | LM_AUTO_LINKS;
    g_fake_windows.clear();
  }
};

TEST_F(PasteEureka, LibraryChainsProveTheirEliminations) {
  ASSERT_EQ(cases().size(), 16u);
  for (const ChainCase& c : cases()) {
    // As is: each strong link gives the set of its two sides.
    g_fake_windows.clear();
    Ids truths = expect_pasted_chain_proves(c, paste_eureka, EUREKA_AS_IS);
    EXPECT_EQ(truths, sorted(c.truths)) << c.chain;
    char line[64];
    snprintf(line, sizeof line, "Eureka chain, %d truths\n", (int)c.truths.size());
    EXPECT_TRUE(g_fake_windows.logged(line, 1)) << c.chain << "\n" << g_fake_windows.log_text();
    // Cleaned up: what the engine keeps still proves the elimination.
    expect_pasted_chain_proves(c, paste_eureka, 0);
  }
}

TEST_F(PasteEureka, TextIsRewrittenIntoPlainLinks) {
  struct Case {
    const char* text;
    const char* rewritten;
  } cases[] = {
      {"(5=3)r1c2-(3=7)r1c8", "n5r1c2=n3r1c2-n3r1c8=n7r1c8"},
      // A node without a digit takes the digits of the node before it.
      {"5r1c2=r1c7", "n5r1c2=n5r1c7"},
      {"(5)r1c2=r1c7-(5)r3c7=r3c5", "n5r1c2=n5r1c7-n5r3c7=n5r3c5"},
      // Words, blanks and the conclusion on the same line go; a conclusion on the next line stays.
      {"AIC: (5=3)r1c2 - (3=7)r1c8 => r1c5<>5", "aicn5r1c2=n3r1c2-n3r1c8=n7r1c8"},
      {"(5=3)r1c2-(3=7)r1c8 =>\nr1c5<>5", "n5r1c2=n3r1c2-n3r1c8r1c5=n7r1c8r1c5<>n5"},
      {"(5=3)r1c2-(3=7)r1c8 -> r1c5-5", "n5r1c2=n3r1c2-n3r1c8=n7r1c8"},
      {"Nice Loop: (5=30)r1c2==", "nicen5r1c2=n3r1c2"},
      // Method words: groups of type 1 and 3 (the bracketed list is this program's form of sdc),
      // node links of type 4, dropped words of type 2.
      {"ALS35r1c2", "n3r1c2=n5r1c2"},
      {"als(3=5)r1c2", "n3r1c2=n5r1c2"},
      {"alsr1c2n5", "r1c2n5=r1c2n5"},
      {"ahs5r1c2-", "n5r1c2=n5r1c2"},
      {"sdc35r1c2", "n3r1c2=n5r1c2"},
      {"sdc[35r1c2/47r3c4]", "n3r1c2=n5r1c2-n4r3c4=n7r3c4"},
      {"SdC[(3=5)r1c2-(4=7)r3c4]", "n3r1c2=n5r1c2-n4r3c4=n7r3c4"},
      {"X-Wing(5)r1c2=r1c7", "n5r1c2=n5r1c7"},
      {"5r1c2's=5r1c7", "n5r1c2=n5r1c7"},
      // Parentheses: a ')' without '(' goes, an empty group goes, a group without a link loses them.
      {"5r1c2)=()5r1c7", "n5r1c2=n5r1c7"},
      {"(5)r1c2=()(5)r1c7", "n5r1c2=n5r1c7"},
      {"(5r1c2=5r1c7)", "n512=n517"},   // inside parentheses only digits and links stay
      // Alternatives after a leading node.
      {"5r1c2=5r1c7||5r3c2", "n5r1c2=n5r1c7-n5r1c2=*n5r3c2"},
      // One candidate alone reads as its link with itself.
      {"r1c2n5", "r1c2n5=r1c2n5"},
      {"(15=3)b1a5", "n15b1a5=n3b1a5"},
  };
  for (const Case& c : cases) {
    SetUp();
    set_paste(c.text);
    paste_eureka(EUREKA_AS_IS);
    EXPECT_STREQ(eureka_rewritten_text(), c.rewritten) << c.text << "\n" << g_fake_windows.log_text();
  }
}

TEST_F(PasteEureka, LinksBecomeTheSetsHoldingBothSides) {
  struct Case {
    const char* what;
    Ids open;
    const char* chain;
    Ids truths;   // as listed
  } cases[] = {
      {"a cell", {cand(1, 2, 5), cand(1, 2, 3), cand(1, 8, 3), cand(1, 8, 7)}, "(5=3)r1c2-(3=7)r1c8", {N(1, 2), N(1, 8)}},
      {"the one set, then its plane covers the rest", {cand(1, 2, 5), cand(1, 7, 5), cand(2, 8, 5), cand(2, 1, 5)},
       "5r1c2=5r1c7|5r2c8", {R(1, 5), R(2, 5)}},
      {"the set equal to both sides", {cand(1, 2, 5), cand(1, 3, 5), cand(2, 1, 5)}, "5r1c2=5r1c3", {R(1, 5)}},
      // Row 1 and box 1 meet both sides, neither equals them and together they cover them; then
      // the rows score 3 - 0 against the box's 3 - 1 and their sets meeting the link are added.
      {"the best plane", {cand(1, 2, 5), cand(2, 2, 5), cand(1, 3, 5), cand(3, 1, 5)}, "5r12c2=5r1c3",
       {R(1, 5), B(1, 5), R(2, 5)}},
      {"no set", {cand(1, 2, 5), cand(9, 9, 5)}, "5r1c2=5r9c9", {}},
      {"one candidate", {cand(1, 2, 5), cand(1, 3, 5)}, "r1c2n5", {}},
      {"the same set twice", {cand(1, 2, 5), cand(1, 7, 5), cand(1, 2, 6), cand(1, 7, 6)},
       "5r1c2=5r1c7-6r1c7=6r1c2-(6=5)r1c2-5r1c7=5r1c2", {R(1, 5), R(1, 6), N(1, 2)}},
  };
  for (const Case& c : cases) {
    load_open_candidates(c.open);
    g_fake_windows.clear();
    set_paste(c.chain);
    EXPECT_EQ(paste_eureka(EUREKA_AS_IS), 1) << c.what;
    ASSERT_EQ(g_npaths, 1) << c.what;
    EXPECT_EQ(set_ids(*path_truths(0)), sorted(c.truths)) << c.what;
    char line[64];
    snprintf(line, sizeof line, "Eureka chain, %d truths\n", (int)c.truths.size());
    EXPECT_EQ(g_fake_windows.log.back().text, line) << c.what;
  }
}

TEST_F(PasteEureka, RcnGroupsNameTheirCandidates) {
  load_open_candidates({cand(1, 2, 5), cand(1, 2, 3), cand(2, 2, 5), cand(2, 2, 3), cand(2, 2, 7)});
  struct Case {
    const char* text;
    int pos, step;
    int named;
    Ids open;   // the candidates whose node bits are set
  } cases[] = {
      {"n5r1c2=n35r12c2", 6, 1, 4, {cand(1, 2, 3), cand(1, 2, 5), cand(2, 2, 3), cand(2, 2, 5)}},
      {"n5r1c2=n35r12c2", 6, -1, 1, {cand(1, 2, 5)}},
      {"n5r1c2=n35r12c2", 5, -1, 1, {cand(1, 2, 5)}},   // from inside the node
      {"n5r1c2=n35r12c2", 3, 1, 0, {}},
      {"-*n7b1a5", 0, 1, 1, {cand(2, 2, 7)}},           // box 1, position 5: r2c2
      {"n9r9c9", 0, 1, 1, {}},                          // named but not open
      {"n5r1", 0, 1, 0, {}},
      {"r1c2", 0, 1, 0, {}},
      {"n5r1c2=", 6, 1, 0, {}},
      {"n5r1c2", 6, 1, 0, {}},
      {"n5r1c2", -1, 1, 0, {}},
      {"n5r1c2", 0, 2, 0, {}},
      {"n123456789r123456789c123456789", 0, 1, 729, {cand(1, 2, 3), cand(1, 2, 5), cand(2, 2, 3), cand(2, 2, 5), cand(2, 2, 7)}},
  };
  for (const Case& c : cases) {
    NodeBitset bits{};
    EXPECT_EQ(parse_rcn_group(c.text, c.pos, c.step, bits), c.named) << c.text << " " << c.pos << " " << c.step;
    Ids open;
    for (int can = 0; can < NCANDS; can++)
      if (g_can_to_node[can] != NO_NODE && bit_test(bits, g_can_to_node[can])) open.push_back(can);
    EXPECT_EQ(open, c.open) << c.text << " " << c.pos << " " << c.step;
  }
  NodeBitset bits{};
  EXPECT_EQ(parse_rcn_group(nullptr, 0, 1, bits), 0);

  // Seeded node texts read from any position either way: no overrun, and never more open
  // candidates marked than named.
  const std::string alphabet = "rcnba123456789=-|*x0";
  std::mt19937 rng(1117);
  for (int round = 0; round < 10000; round++) {
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    int pos = (int)(rng() % (text.size() + 4)) - 2, step = rng() % 2 ? 1 : -1;
    NodeBitset marked{};
    int named = parse_rcn_group(text.c_str(), pos, step, marked);
    int open = 0;
    for (int w = 0; w < NODE_WORDS; w++) open += __builtin_popcount(marked.w[w]);
    ASSERT_LE(open, named) << text << " " << pos << " " << step;
    ASSERT_LE(named, 729) << text;
  }
}

TEST_F(PasteEureka, CleanupAndAddModes) {
  const ChainCase& c = cases().at(0);
  // A bivalue cell of the grid outside the chain: its link is a truth that proves nothing here.
  int idle = -1;
  for (int s = PLANE_N; s < PLANE_B && idle < 0; s++)
    if (open_members(s).size() == 2 && std::count(c.truths.begin(), c.truths.end(), s) == 0) idle = s;
  ASSERT_GE(idle, 0);
  int a = open_members(idle)[0], b = open_members(idle)[1];
  char extra[64];
  snprintf(extra, sizeof extra, "(%d=%d)r%dc%d", a % 9 + 1, b % 9 + 1, a / 81 + 1, a / 9 % 9 + 1);
  std::string chain = extra + ("-" + c.chain);
  Ids with_idle = sorted({c.truths[0], c.truths[1], idle});

  set_paste(chain);
  EXPECT_EQ(paste_eureka(EUREKA_AS_IS), 1);
  EXPECT_EQ(set_ids(*path_truths(0)), with_idle);
  // Cleaned up, the idle truth no longer stands as a truth; the elimination stays.
  load_case(c);
  set_paste(chain);
  g_fake_windows.clear();
  EXPECT_EQ(paste_eureka(0), 1);
  EXPECT_EQ(set_ids(*path_truths(0)), sorted(c.truths));
  EXPECT_TRUE(engine_eliminations().count(c.target));
  // The log counts the truths kept, not the three pasted.
  char line[64];
  snprintf(line, sizeof line, "Eureka chain, %d truths\n", (int)c.truths.size());
  EXPECT_TRUE(g_fake_windows.logged(line, 1)) << g_fake_windows.log_text();
  // Add: the truths of the current path join the chain's.
  for (int flags : {EUREKA_ADD | EUREKA_AS_IS, EUREKA_ADD}) {
    load_case(c);
    i16 held = (i16)idle;
    add_path_from_lists(&held, nullptr, 1, 0, 0);
    g_cur_path = 1;
    set_paste(c.chain);
    EXPECT_EQ(paste_eureka(flags), 1);
    EXPECT_TRUE(g_fake_windows.logged("adding\n", 3));
    EXPECT_EQ(g_npaths, 1);
    Ids truths = set_ids(*path_truths(0));
    EXPECT_EQ(truths, flags & EUREKA_AS_IS ? with_idle : sorted(c.truths));
    EXPECT_TRUE(engine_eliminations().count(c.target));
  }
  // Add with an empty buffer adds nothing and says nothing of it.
  load_case(c);
  g_npaths = 0;
  set_paste(c.chain);
  EXPECT_EQ(paste_eureka(EUREKA_ADD | EUREKA_AS_IS), 1);
  EXPECT_FALSE(g_fake_windows.logged("adding\n"));
  EXPECT_EQ(set_ids(*path_truths(0)), sorted(c.truths));
}

// The log line counts the truths the path holds: on an empty grid the whole-grid link makes 207
// truths, of which the path's lists keep MAX_SET_LIST, as is and cleaned up alike.
TEST_F(PasteEureka, LogLineCountsTheTruthsThePathHolds) {
  for (int flags : {EUREKA_AS_IS, 0}) {
    SCOPED_TRACE(flags);
    load_technique_grid(std::string(81, '.'), "");
    g_fake_windows.clear();
    set_paste("r123456789c123456789n123456789=r123456744c123456789n123456789");
    ASSERT_EQ(paste_eureka(flags), 1);
    EXPECT_EQ(set_ids(*path_truths(g_cur_path)).size(), 207u);
    EXPECT_EQ(g_paths[g_cur_path].ntruths, MAX_SET_LIST);
    EXPECT_TRUE(g_fake_windows.logged("GBg:sets>max sets\n", 3));
    EXPECT_TRUE(g_fake_windows.logged("Eureka chain, 200 truths\n", 1)) << g_fake_windows.log_text();
    EXPECT_FALSE(g_fake_windows.logged("Eureka chain, 207 truths\n"));
  }
}

TEST_F(PasteEureka, RefusedTextsChangeNothing) {
  std::string long_node = "ahs";
  while (long_node.size() < EUREKA_TEXT_MAX) long_node += "r123456789";
  std::string alternatives = "n123456789r123456789c123456789n123456789r123456789c123456789=5r1c7";
  while (alternatives.size() < EUREKA_TEXT_MAX) alternatives += "||5r3c2";
  struct Case {
    std::string text;
    const char* line;
    int style;
  } refused[] = {
      {"", "No chain to paste\n", 3},
      {"5=3", "No chain to paste\n", 3},
      {"((5=3))r1c2", "Unmatched brace ( ...\n", 3},
      {"(5=3" + std::string(60, '4') + ")r1c2", "Bad token \n", 4},
      {"(5=3)r1c2" + std::string(60, 'c') + "-(3=7)r1c8", "Bad token \n", 4},
      {"(5=3" + std::string(80, '4'), "Bad token \n", 4},
      {"=5r1c2-5r1c7", "Bad rcn at   ", 5},
      {"5r1c2=r1", "Bad rcn at   ", 5},
      {"5r1c2=5r1c7-r3=5r3c3", "Bad rcn at   ", 5},
      {long_node, "paste_eureka: text > EUREKA_KEYWORD_MAX\n", 3},
      {alternatives, "paste_eureka: text > EUREKA_WORK_MAX\n", 3},
  };
  for (const Case& c : refused) {
    SetUp();
    PasteSnapshot before = PasteSnapshot::take();
    set_paste(c.text);
    EXPECT_EQ(paste_eureka(0), 0) << c.text;
    EXPECT_TRUE(PasteSnapshot::take() == before) << c.text;
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style)) << c.text << "\n" << g_fake_windows.log_text();
  }
  // "Bad rcn at   " is followed by the text from the failing link.
  SetUp();
  set_paste("5r1c2=5r1c7-r3=5r3c3");
  paste_eureka(0);
  ASSERT_EQ(g_fake_windows.log.size(), 3u);
  EXPECT_EQ(g_fake_windows.log[1].text, "=n5r3c3");
  EXPECT_EQ(g_fake_windows.log[2].text, "\n");
  // The nice-loop paste only says so.
  SetUp();
  PasteSnapshot before = PasteSnapshot::take();
  set_paste(cases().at(0).chain);
  EXPECT_EQ(paste_nice_loop(0), 0);
  EXPECT_TRUE(PasteSnapshot::take() == before);
  ASSERT_EQ(g_fake_windows.log.size(), 1u);
  EXPECT_EQ(g_fake_windows.log[0].text, "nice loop paste\n");
  EXPECT_EQ(g_fake_windows.log[0].style, 0);
}

// Seeded mutations of chains, on the grid of each library chain in turn: no overrun (the build
// runs under the sanitizers), a refusal changes nothing, an install holds one path of constraint
// sets, each listed once.
TEST_F(PasteEureka, MutatedChainsNeitherOverrunNorHalfInstall) {
  const std::vector<std::string> written = {
      "AIC: ALS(3=5)r1c2 - sdc[35r1c2/47r3c4] - ahs5r1c2 - (5)r1c2=r1c7||r3c2 => r1c5<>5",
      "(15=3)b1a5-(3)r4|r5c2=(3-6)r6c2\n",
  };
  const std::string alphabet = "()()[]|=-rcnbaRCN0123456789 \n=>sdcalsahs";
  const int rounds = 10000, per_grid = rounds / (int)cases().size();
  std::mt19937 rng(3117);
  for (int round = 0; round < rounds; round++) {
    const ChainCase& c = cases()[std::min(round / per_grid, (int)cases().size() - 1)];
    if (round % per_grid == 0) load_case(c);
    const std::string& seed = rng() % 4 ? c.chain : written[rng() % written.size()];
    std::string text = mutate(seed, alphabet, rng);
    g_npaths = 0;
    i16 old = (i16)c.truths[0];
    add_path_from_lists(&old, nullptr, 1, 0, 0);
    g_fake_windows.clear();
    PasteSnapshot before = PasteSnapshot::take();
    set_paste(text);
    // Now and then the cleanup, whose analysis is the slow part of a round.
    int flags = (int)(rng() % 2) * EUREKA_ADD | (rng() % 8 ? EUREKA_AS_IS : 0);
    int result = paste_eureka(flags);
    if (result == 0) {
      ASSERT_TRUE(PasteSnapshot::take() == before) << text;
      ASSERT_FALSE(g_fake_windows.log.empty()) << text;
    } else {
      ASSERT_EQ(result, 1) << text;
      ASSERT_EQ(g_npaths, 1) << text;
      Ids truths = set_ids(*path_truths(0));
      ASSERT_EQ((int)truths.size(), g_paths[0].ntruths) << text;
      for (int s : truths) ASSERT_LT(s, NCONSTRAINTS) << text;
    }
  }
}

}  // namespace
