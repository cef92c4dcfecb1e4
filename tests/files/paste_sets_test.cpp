// The paste of set lists and UR marks: the set solution the program copies reads back as the same
// truths, links and UR marks, a table of accepted and refused texts with their log lines, the
// confirmation for sets without candidates, and seeded mutations that must neither overrun nor
// half-install.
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
#include "engine/logic_eval.h"
#include "engine/set_notation.h"
#include "engine/window_words.h"
#include "files/grid_texts.h"
#include "files/paste_grid.h"
#include "files/paste_sets.h"
#include "files/set_solution.h"
#include "solver/aur.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

using Ids = std::vector<int>;

int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }
int row_set(int digit, int row) { return (row - 1) * 9 + digit - 1; }
int col_set(int digit, int col) { return 81 + (col - 1) * 9 + digit - 1; }
int cell_set(int row, int col) { return 162 + (row - 1) * 9 + col - 1; }
int box_set(int digit, int box) { return 243 + (box - 1) * 9 + digit - 1; }

Ids bits_of(const SetBitset& b) {
  Ids ids;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) ids.push_back(s);
  return ids;
}
Ids sorted(Ids ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}
std::vector<i16> list16(const Ids& ids) { return std::vector<i16>(ids.begin(), ids.end()); }

std::vector<u8> states() { return std::vector<u8>(g_can_state, g_can_state + NCANDS); }

// What a refused paste must leave alone: the grid and the edit buffer.
struct Snapshot {
  std::vector<u8> grid;
  int npaths, cur_path, logic_mode;
  Ids truths, links;
  static Snapshot take() {
    return {states(), g_npaths, g_cur_path, g_logic_mode, bits_of(*path_truths(0)), bits_of(*path_links(0))};
  }
  bool operator==(const Snapshot&) const = default;
};

class PasteSets : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    rebuild_candidate_model();
    memset(g_paste_text, 0, PASTE_MAX);
    g_naurs = 0;
    g_aur_status = 0;
    // Three paths in the buffer, the second current, and candidate-edit mode: a paste replaces them.
    for (int i = 0; i < 3; i++) {
      i16 t = (i16)(100 + i);
      add_path_from_lists(&t, nullptr, 1, 0, 0);
    }
    g_cur_path = 1;
    g_logic_mode = LM_CAND_EDIT | LM_AUTO_LINKS | LM_VIRTUAL_SETS;
    g_fake_windows.clear();
  }
  // The path made of these sets, its lists rebuilt as the edit buffer does, and its set solution.
  std::string copied(const Ids& truths, const Ids& links, int detailed, int nelims = 0, int nassigns = 0) {
    g_npaths = 0;
    std::vector<i16> t = list16(truths), l = list16(links);
    EXPECT_EQ(add_path_from_lists(t.data(), l.data(), (int)t.size(), (int)l.size(), 0), 0);
    GBg(0, 0);
    g_paths[0].nelims = (i16)nelims;
    g_paths[0].nassigns = (i16)nassigns;
    g_cur_path = 0;
    g_clip_text[0] = 0;
    format_set_solution(0, l.data(), (int)l.size(), detailed);
    return g_clip_text;
  }
  void expect_installed(const Ids& truths, const Ids& links, const std::string& context) {
    EXPECT_EQ(g_npaths, 1) << context;
    EXPECT_EQ(g_cur_path, 0) << context;
    EXPECT_EQ(bits_of(*path_truths(0)), sorted(truths)) << context;
    EXPECT_EQ(bits_of(*path_links(0)), sorted(links)) << context;
    EXPECT_EQ(g_paths[0].ntruths, (int)truths.size()) << context;
    EXPECT_EQ(g_paths[0].nlinks, (int)links.size()) << context;
    EXPECT_EQ(g_logic_mode & (LM_SET_EDIT | LM_CAND_EDIT | LM_COVER_VIEW | LM_AUTO_LINKS), LM_SET_EDIT);
    char counts[64];
    snprintf(counts, sizeof counts, "\nTruths %d, Links %d\n", (int)truths.size(), (int)links.size());
    EXPECT_TRUE(g_fake_windows.logged(counts, 4)) << context << "\n" << g_fake_windows.log_text();
  }
};

TEST_F(PasteSets, CopiedSetSolutionReadsBackAsTheSameTruthsAndLinks) {
  // An X-wing with a cell and a box truth besides: every plane and both grouping directions.
  Ids truths = {row_set(5, 1), row_set(5, 4), row_set(2, 4), cell_set(3, 7), cell_set(8, 7), box_set(9, 5)};
  Ids links = {col_set(5, 3), col_set(5, 7), col_set(2, 3), col_set(3, 9), cell_set(6, 6), box_set(1, 2)};
  // Eliminations in the report: its listing must not be read as sets.
  g_result_mark[cand(2, 3, 5)] = 0x02;
  g_result_mark[cand(6, 7, 5)] = 0x02;
  g_result_mark[cand(9, 9, 4)] = 0x04;
  for (int detailed = 0; detailed < 2; detailed++) {
    std::string text = copied(truths, links, detailed, 2, 1);
    ASSERT_NE(text.find("2 Eliminations, 1 Assignment -->"), std::string::npos) << text;
    SetUp();
    set_paste(text);
    ASSERT_EQ(paste_sets(0), 1) << text << g_fake_windows.log_text();
    expect_installed(truths, links, text);
  }

  // Random logics of disjoint truths and links, each side at most 24 sets.
  std::mt19937 rng(115);
  for (int round = 0; round < 300; round++) {
    Ids ids(324);
    for (int i = 0; i < 324; i++) ids[i] = i;
    std::shuffle(ids.begin(), ids.end(), rng);
    int nt = 1 + (int)(rng() % 24), nl = (int)(rng() % 25);
    Ids t(ids.begin(), ids.begin() + nt), l(ids.begin() + nt, ids.begin() + nt + nl);
    std::string text = copied(t, l, 0);
    SetUp();
    set_paste(text);
    ASSERT_EQ(paste_sets(0), 1) << text << g_fake_windows.log_text();
    expect_installed(t, l, text);
    if (HasFailure()) break;
  }
}

TEST_F(PasteSets, CopiedUrMarksReadBackAndReplaceTheOldOnes) {
  Ids corners = {cand(3, 4, 5), cand(3, 6, 5), cand(7, 4, 5), cand(7, 6, 5), cand(1, 1, 9)};
  for (int can : corners) g_can_state[can] |= CAN_AUR;
  g_naurs = 1;
  std::string text = copied({row_set(5, 3)}, {col_set(5, 4)}, 0);
  ASSERT_NE(text.find("AUR points {aur 9r1c1 5r3c4 5r3c6 5r7c4 5r7c6 }"), std::string::npos) << text;

  // Other markers on the grid, the copied ones gone, one copied candidate since eliminated.
  for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
  g_can_state[cand(2, 2, 2)] |= CAN_AUR;
  g_can_state[cand(1, 1, 9)] = 0;
  rebuild_candidate_model();
  g_fake_windows.clear();
  set_paste(text);
  ASSERT_EQ(paste_sets(0), 1) << g_fake_windows.log_text();
  EXPECT_TRUE(g_fake_windows.logged("5 UR points, 1 bad\n", 4)) << g_fake_windows.log_text();
  Ids marked;
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] & CAN_AUR) marked.push_back(can);
  EXPECT_EQ(marked, Ids(corners.begin(), corners.begin() + 4));
  EXPECT_EQ(g_can_state[cand(1, 1, 9)], 0);
  expect_installed({row_set(5, 3)}, {col_set(5, 4)}, text);
}

TEST_F(PasteSets, AcceptedTextsInstallTheirSets) {
  struct Case {
    const char* text;
    int all_truths;
    Ids truths, links;
    const char* log;   // the logged text, from "add { " on, joined
  } cases[] = {
      {"{5R3 6r3}", 0, {row_set(5, 3)}, {row_set(6, 3)}, "add { 5R3 6r3 }\n"},
      // Post digit first: (1,3), (2,3), (1,4), (2,4).
      {"{12R34}", 0, {row_set(1, 3), row_set(2, 3), row_set(1, 4), row_set(2, 4)}, {}, "add { 1R3 2R3 1R4 2R4 }\n"},
      {"Truths = {37N18}\nLinks = {12c34}", 0,
       {cell_set(3, 1), cell_set(7, 1), cell_set(3, 8), cell_set(7, 8)},
       {col_set(1, 3), col_set(2, 3), col_set(1, 4), col_set(2, 4)},
       "add { 3N1 7N1 3N8 7N8 }\nadd { 1c3 2c3 1c4 2c4 }\n"},
      {"{ 9B5\t1b1 }", 0, {box_set(9, 5)}, {box_set(1, 1)}, "add { 9B5 1b1 }\n"},
      {"{5r3 9b5}", 1, {row_set(5, 3), box_set(9, 5)}, {}, "add { 5R3 9B5 }\n"},
      // A set read twice is kept once; one read as truth and as link stays a truth.
      {"{5R3 5R3 5r3 6r3} {6r3}", 0, {row_set(5, 3)}, {row_set(6, 3)}, "add { 5R3 5R3 5r3 6r3 }\nadd { 6r3 }\n"},
      // A token without a plane letter adds nothing, before a later token or last.
      {"{12 5R3 44}", 0, {row_set(5, 3)}, {}, "add { 5R3 }\n"},
      {"{5R3} {}", 0, {row_set(5, 3)}, {}, "add { 5R3 }\nadd { }\n"},
      // Errors end the reading; what was read before stays.
      {"{1R1} {2R2 5R0 6R6} {7R7}", 0, {row_set(1, 1), row_set(2, 2)}, {}, "add { 1R1 }\nadd { 2R2 Bad token (0)\n"},
      {"{5R3c4}", 0, {row_set(5, 3)}, {}, "add { 5R3 Bad token (c)\n"},
      {"{1R1 x}", 0, {row_set(1, 1)}, {}, "add { 1R1 Bad token (x)\n"},
      {"{1R1 1234567891R2}", 0, {row_set(1, 1)}, {}, "add { 1R1 Too many digits for set\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    set_paste(c.text);
    EXPECT_EQ(paste_sets(c.all_truths), 1) << c.text;
    expect_installed(c.truths, c.links, c.text);
    std::string log = g_fake_windows.log_text();
    EXPECT_EQ(log.substr(0, log.find("\nTruths")), c.log) << c.text;
    EXPECT_EQ(g_fake_windows.count("confirm_bad_links"), 0);
  }
  // Truth names in style 0, link names in style 1.
  SetUp();
  set_paste("{5R3 6r3}");
  paste_sets(0);
  EXPECT_TRUE(g_fake_windows.logged("5R3 ", 0));
  EXPECT_TRUE(g_fake_windows.logged("6r3 ", 1));
}

TEST_F(PasteSets, RefusedTextsChangeNothing) {
  // The longest group read (323 characters with its braces) and one character more.
  std::string long_group = "{";
  while (long_group.size() + 4 <= 322) long_group += "5R3 ";
  long_group += std::string(322 - long_group.size(), ' ') + "}";
  std::string too_long = long_group;
  too_long.insert(1, 1, ' ');
  ASSERT_EQ(long_group.size(), (size_t)SET_TEXT_MAX);
  ASSERT_EQ(too_long.size(), (size_t)SET_TEXT_MAX + 1);
  struct Case {
    std::string text;
    const char* line;   // logged with the style
    int style;
    const char* last;   // the last line logged
  } cases[] = {
      {"{5R", "No sets to paste\n", 3, "No sets to paste\n"},
      {"", "No sets to paste\n", 3, "No sets to paste\n"},
      {"5R3 6r3", "No Sets \n", 4, "No Sets \n"},
      {"{R3}", "add { ", 0, "No Sets \n"},
      {"{5R}", "}\n", 0, "No Sets \n"},
      {"{12}", "}\n", 0, "No Sets \n"},
      {"{5R3", "No end of set: [ } ] \n", 3, "No end of set: [ } ] \n"},
      {"{5R3} {6R3", "No end of set: [ } ] \n", 3, "No end of set: [ } ] \n"},
      {"{5R0}", "Bad token (0)\n", 3, "No Sets \n"},
      {too_long + " {6R6}", "Too many sets in {..}\n", 3, "No Sets \n"},
      {"{AUR 5r3c4 5r3c6 5r7c4 5r7c6}", "4 UR points\n", 4, "No Sets \n"},
      {"{aur}", "no points \n", 4, "No Sets \n"},
  };
  g_can_state[cand(5, 5, 5)] |= CAN_AUR;
  for (const Case& c : cases) {
    g_fake_windows.clear();
    Snapshot before = Snapshot::take();
    set_paste(c.text);
    EXPECT_EQ(paste_sets(0), 0) << c.text;
    EXPECT_TRUE(Snapshot::take() == before) << c.text;
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style)) << c.text << "\n" << g_fake_windows.log_text();
    ASSERT_FALSE(g_fake_windows.log.empty()) << c.text;
    EXPECT_EQ(g_fake_windows.log.back().text, c.last) << c.text;
  }
  // The longest group is read; the one over it ends the reading after the groups before it.
  g_fake_windows.clear();
  set_paste("{1R1} " + long_group + " " + too_long + " {6R6}");
  EXPECT_EQ(paste_sets(0), 1);
  expect_installed({row_set(1, 1), row_set(5, 3)}, {}, "long groups");
  EXPECT_TRUE(g_fake_windows.logged("Too many sets in {..}\n", 3));
}

TEST_F(PasteSets, SetsWithoutCandidatesAskBeforeTheyAreInstalled) {
  for (int i = 1; i <= 9; i++) g_can_state[cand(3, i, 5)] = g_can_state[cand(i, 3, 5)] = 0;   // no 5 in row 3, column 3
  rebuild_candidate_model();
  for (int reply : {1, 0}) {
    g_fake_windows.clear();
    g_fake_windows.confirm_reply = reply;
    Snapshot before = Snapshot::take();
    set_paste("{5R3 6R3 5c3}");
    EXPECT_EQ(paste_sets(0), reply ? 0 : 1);
    ASSERT_EQ(g_fake_windows.count("confirm_bad_links"), 1);
    for (auto& call : g_fake_windows.calls)   // the truth 5R3 and the link 5c3 hold nothing open
      if (call.name == "confirm_bad_links") {
        EXPECT_EQ(call.a, 2);
      }
    if (reply) {
      EXPECT_TRUE(Snapshot::take() == before);
      EXPECT_EQ(g_fake_windows.log.back().text, "No Sets \n");
    } else {
      expect_installed({row_set(5, 3), row_set(6, 3)}, {col_set(5, 3)}, "confirmed");
    }
  }
}

TEST_F(PasteSets, UrPointsAreReadOneByOne) {
  struct Case {
    const char* group;
    int result;
    Ids marked;
    std::vector<const char*> logs;
  } cases[] = {
      {"{AUR 5r3c4, 5R3C6\n5r7c4}", 1, {cand(3, 4, 5), cand(3, 6, 5), cand(7, 4, 5)}, {"3 UR points\n"}},
      {"{aur5r3c4}", 1, {cand(3, 4, 5)}, {"1 UR points\n"}},
      // Letters other than r and c are dropped; the R of AUR is no row.
      {"{ AuR: 1x r2 c3 }", 0, {}, {"bad UR\n", "bad UR\n", "bad UR\n", "no points \n"}},
      {"{AUR r3c4 5c4 5r3 55r3c4 5r33c4 5r3c44 9r9c9}", 1, {cand(9, 9, 9)},
       {"bad UR\n", "bad UR\n", "bad UR\n", "bad aur point\n", "bad aur point\n", "bad aur point\n", "1 UR points\n"}},
      {"{AUR 5r3c4} 6r6c6", 1, {cand(3, 4, 5)}, {"1 UR points\n"}},
      {"AUR 5r3c4", 0, {}, {"bad syntax \n"}},
  };
  for (const Case& c : cases) {
    g_fake_windows.clear();
    memcpy(g_paste_grid, g_can_state, NCANDS);
    EXPECT_EQ(paste_ur_marks(c.group), c.result) << c.group;
    Ids marked;
    for (int can = 0; can < NCANDS; can++)
      if (g_paste_grid[can] & CAN_AUR) marked.push_back(can);
    EXPECT_EQ(marked, c.marked) << c.group;
    std::vector<std::string> logs;
    for (auto& line : g_fake_windows.log) logs.push_back(line.text);
    EXPECT_EQ(logs, std::vector<std::string>(c.logs.begin(), c.logs.end())) << c.group;
  }
  // A group that names AUR after its '{' goes to the points; "AUR" before a group does not.
  g_fake_windows.clear();
  set_paste("AUR {5R3}");
  EXPECT_EQ(paste_sets(0), 1);
  expect_installed({row_set(5, 3)}, {}, "AUR before the group");

  struct Find {
    const char* text;
    int at;
  } finds[] = {{"xxaUr", 2}, {"AUR", 0}, {"AU", -1}, {"", -1}, {nullptr, -1}};
  for (const Find& f : finds) EXPECT_EQ(find_aur(f.text), f.at) << (f.text ? f.text : "null");
}

TEST_F(PasteSets, ParsersRefuseNullsAndMissingBraces) {
  i16 t[PASTE_SET_LIST_MAX], l[PASTE_SET_LIST_MAX];
  int nt = 0, nl = 0;
  EXPECT_EQ(parse_set_list("5R3", t, &nt, l, &nl, 0), 0);
  EXPECT_TRUE(g_fake_windows.logged("Bad set syntax \n", 3));
  EXPECT_EQ(parse_set_list(nullptr, t, &nt, l, &nl, 0), 0);
  EXPECT_EQ(parse_set_list("{5R3}", t, nullptr, l, &nl, 0), 0);
  EXPECT_EQ(paste_ur_marks(nullptr), 0);
  // A full list takes no more sets and says so.
  nt = PASTE_SET_LIST_MAX;
  EXPECT_EQ(parse_set_list("{5R3}", t, &nt, l, &nl, 0), 0);
  EXPECT_EQ(nt, PASTE_SET_LIST_MAX);
  EXPECT_TRUE(g_fake_windows.logged("parse_set_list: sets > PASTE_SET_LIST_MAX\n", 3));
  // A negative count starts the list afresh.
  nt = -5;
  EXPECT_EQ(parse_set_list("{5R3}", t, &nt, l, &nl, 0), 1);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(t[0], row_set(5, 3));
}

// Seeded mutations of texts the paste reads: no overrun (the build runs under sanitizers), a
// refusal changes nothing and ends with its line, an install holds a sound path.
TEST_F(PasteSets, MutatedTextsNeitherOverrunNorHalfInstall) {
  Ids truths = {row_set(5, 1), row_set(5, 4), cell_set(3, 7), box_set(9, 5)};
  Ids links = {col_set(5, 3), col_set(5, 7), cell_set(6, 6), box_set(1, 2)};
  g_can_state[cand(3, 4, 5)] |= CAN_AUR;
  g_naurs = 1;
  std::vector<std::string> seeds = {
      copied(truths, links, 1),
      "{AUR 5r3c4 5r3c6 5r7c4 5r7c6} {12R34 37N18 9b5}",
      "{1R1} {2R2 5R0 6R6}",
      "{12c34}{5R3 6r3}{R3}",
  };
  std::string many;
  while (many.size() < PASTE_MAX - 20) many += "{12R34 5c6} ";
  seeds.push_back(many);
  const std::string alphabet = "{}{}RCNBrcnbVv0123456789 ,\n\tAURaur";
  std::mt19937 rng(3115);
  for (int round = 0; round < 4000; round++) {
    std::string text = mutate(seeds[rng() % seeds.size()], alphabet, rng);
    // Now and then a fresh grid with a few candidates gone; always an old AUR marker.
    if (round % 25 == 0) {
      for (int can = 0; can < NCANDS; can++) g_can_state[can] = (rng() % 10) ? CAN_OPEN : 0;
      rebuild_candidate_model();
    }
    g_can_state[cand(8, 8, 8)] = CAN_OPEN | CAN_AUR;
    g_npaths = 0;
    i16 old = 100;
    add_path_from_lists(&old, nullptr, 1, 0, 0);
    g_fake_windows.clear();
    g_fake_windows.confirm_reply = (int)(rng() % 2);
    Snapshot before = Snapshot::take();
    set_paste(text);
    int all_truths = (int)(rng() % 2);
    int result = paste_sets(all_truths);
    if (result == 0) {
      ASSERT_TRUE(Snapshot::take() == before) << text;
      ASSERT_FALSE(g_fake_windows.log.empty()) << text;
      std::string last = g_fake_windows.log.back().text;
      ASSERT_TRUE(last == "No sets to paste\n" || last == "No end of set: [ } ] \n" || last == "No Sets \n") << text;
    } else {
      ASSERT_EQ(result, 1) << text;
      ASSERT_EQ(g_npaths, 1) << text;
      Ids t = bits_of(*path_truths(0)), l = bits_of(*path_links(0));
      ASSERT_EQ((int)t.size(), g_paths[0].ntruths) << text;
      ASSERT_EQ((int)l.size(), g_paths[0].nlinks) << text;
      ASSERT_FALSE(t.empty() && l.empty()) << text;
      ASSERT_TRUE(!all_truths || l.empty()) << text;
      for (int s : t) ASSERT_LT(s, 324) << text;
      for (int s : l) ASSERT_EQ(std::count(t.begin(), t.end(), s), 0) << text;
      for (int can = 0; can < NCANDS; can++) ASSERT_TRUE(!(g_can_state[can] & CAN_AUR) || (g_can_state[can] & CAN_OPEN)) << text;
      std::string lower = text;
      for (char& ch : lower) ch = (char)tolower((unsigned char)ch);
      ASSERT_TRUE(lower.find("aur") != std::string::npos || !(g_can_state[cand(8, 8, 8)] & CAN_AUR)) << text;
    }
  }
}

}  // namespace
