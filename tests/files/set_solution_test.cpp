// The set solution report: the sets that hold a candidate, the head with the puzzle's title, the
// compact and the long listing, the AUR part, and the bounds of its working texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/set_notation.h"
#include "engine/window_words.h"
#include "files/grid_texts.h"
#include "files/puzzle_file.h"
#include "files/set_solution.h"
#include "solver/aur.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }

std::string sets_text(const std::vector<i16>& links, const std::vector<i16>& truths, int can, int bracket,
                      int size = 200) {
  char out[200];
  memset(out, 'x', sizeof out);
  char* end = format_sets_with_candidate(out, size, links.data(), (int)links.size(), truths.data(),
                                         (int)truths.size(), can, bracket);
  EXPECT_EQ(end, out + strlen(out));
  return out;
}

std::string list_text(const std::vector<i16>& ids, int flags) {
  char out[SET_LIST_TEXT_MAX];
  set_list_text(ids.data(), (int)ids.size(), out, flags);
  return out;
}

class SetSolution : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    rebuild_candidate_model();
    g_naurs = 0;
    g_aur_status = 0;
    g_puzzle_titles[0] = "Puzzle one";
    g_list_sel = 0;
    g_nplaced = 21;
    g_inode = 143;
  }
  // One path in the buffer with these truths and counts.
  void path(const std::vector<i16>& truths, int ncands, int nelims, int nassigns) {
    g_npaths = 1;
    g_cur_path = 0;
    LogicPath& p = g_paths[0];
    p.truth_list_pos = PATH_LIST_POS;
    p.ntruths = (i16)truths.size();
    for (size_t i = 0; i < truths.size(); i++) path_truth_list(0)[i] = truths[i];
    p.ncands = (i16)ncands;
    p.nelims = (i16)nelims;
    p.nassigns = (i16)nassigns;
  }
  std::string report(const std::vector<i16>& links, int detailed) {
    g_clip_text[0] = 0;
    format_set_solution(0, links.data(), (int)links.size(), detailed);
    return g_clip_text;
  }
};

const i16 R1_5 = 4, R4_5 = 31, C2_5 = 94, C3_5 = 103, N1_2 = 163, N3_3 = 182, C3_7 = 105;

TEST_F(SetSolution, SetsHoldingACandidate) {
  struct Case {
    std::vector<i16> links, truths;
    int can, bracket;
    const char* expect;
  } cases[] = {
      {{C2_5, C3_5}, {R1_5}, cand(1, 2, 5), 0, "(5R1*5c2) => "},
      {{C3_7, C2_5}, {N3_3}, cand(3, 3, 7), 1, "[3N3*7c3] => "},
      {{C3_5}, {R4_5, N1_2}, cand(1, 2, 5), 0, "(1N2) => "},
      {{C3_5}, {R4_5}, cand(1, 2, 5), 1, "[] => "},
      {{-1, 400, C2_5}, {}, cand(1, 2, 5), 0, "(5c2) => "},   // ids of no set hold nothing
      {{C2_5}, {R1_5}, 729, 0, "() => "},
  };
  for (const Case& c : cases) EXPECT_EQ(sets_text(c.links, c.truths, c.can, c.bracket), c.expect);
  // A closed candidate is in no set's open members.
  g_can_state[cand(1, 2, 5)] = 0;
  rebuild_candidate_model();
  EXPECT_EQ(sets_text({C2_5}, {R1_5}, cand(1, 2, 5), 0), "() => ");
  // A small destination is cut and stays terminated.
  g_can_state[cand(1, 2, 5)] = CAN_OPEN;
  rebuild_candidate_model();
  EXPECT_EQ(sets_text({C2_5}, {R1_5}, cand(1, 2, 5), 0, 6), "(5R1)");
}

TEST_F(SetSolution, CompactReportWithTitleCountsAndSetLists) {
  path({R1_5, R4_5}, 12, 3, 0);
  for (int can : {cand(1, 2, 5), cand(1, 3, 5), cand(4, 3, 5)}) g_result_mark[can] = 0x01;
  std::vector<i16> links = {C2_5, C3_5};
  std::string head = " [21,143] 12 Candidates, \n     2 Truths = " + list_text({R1_5, R4_5}, 0) +
                     "\n     2 Links = " + list_text(links, SL_LOWER);
  EXPECT_EQ(report(links, 0), "Puzz" + head + "\n     3 Eliminations --> r1c23<>5, r4c3<>5  \n\n");

  // A short title fills with dots; fewer links than truths drop the comma; one assignment.
  g_puzzle_titles[0] = "Ab";
  path({R1_5, R4_5}, 12, 0, 1);
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_result_mark[cand(5, 5, 9)] = 0x04;
  std::string text = report({C2_5}, 0);
  EXPECT_EQ(text.substr(0, 30), "Ab.. [21,143] 12 Candidates \n ");
  EXPECT_NE(text.find("\n     1 Assignment --> r5c5=9  \n\n"), std::string::npos) << text;

  // Nothing to list: the head alone, the links not given.
  path({R1_5}, 4, 0, 0);
  g_list_sel = -1;
  g_clip_text[0] = 0;
  format_set_solution(0, nullptr, 3, 0);
  EXPECT_EQ(std::string(g_clip_text), ".... [21,143] 4 Candidates, \n     1 Truths = " + list_text({R1_5}, 0) +
                                          "\n     3 Links = ");
  // A path outside the buffer writes nothing.
  g_clip_text[0] = 0;
  format_set_solution(1, nullptr, 0, 0);
  format_set_solution(-1, nullptr, 0, 1);
  EXPECT_EQ(g_clip_text[0], 0);
}

TEST_F(SetSolution, LongFormBreaksBeforeEverySixthEntryOfEachKind) {
  path({R1_5}, 9, 13, 2);
  std::vector<i16> links;
  for (int col = 1; col <= 9; col++) links.push_back((i16)(81 + (col - 1) * 9 + 4));   // 5c1 .. 5c9
  int elims = 0;
  for (int can = 0; can < NCANDS && elims < 13; can++)
    if (can_digit(can) == 4 && can_row(can) > 0) g_result_mark[can] = 0x02, elims++;
  g_result_mark[cand(1, 1, 5)] = 0x04;
  g_result_mark[cand(1, 9, 5)] = 0x04;
  std::string text = report(links, 1);
  // Assignments in the main text with "[...]" and "=", the eliminations after them.
  EXPECT_NE(text.find("13 Eliminations, 2 Assignments --> [5R1*5c1] => r1c1=5, [5R1*5c9] => r1c9=5, (5c1)"),
            std::string::npos)
      << text;
  // Eliminations after it, each with its sets, a break before the 6th and the 12th candidate text.
  EXPECT_NE(text.find("(5c1) => r2c1<>5, (5c2) => r2c2<>5, "), std::string::npos) << text;
  size_t sixth = text.find("(5c6) => \n     r2c6<>5, ");
  size_t twelfth = text.find("(5c3) => \n     r3c3<>5, ");
  EXPECT_NE(sixth, std::string::npos) << text;
  EXPECT_NE(twelfth, std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("<>5\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
}

TEST_F(SetSolution, AurPartAndItsBounds) {
  path({R1_5}, 9, 0, 0);
  g_naurs = 2;
  g_aurs[0].digits[0] = 0, g_aurs[0].digits[1] = 1;
  g_aurs[0].rows[0] = 0, g_aurs[0].rows[1] = 2;
  g_aurs[0].cols[0] = 3, g_aurs[0].cols[1] = 4;
  g_aurs[1] = g_aurs[0];
  g_aurs[1].digits[1] = 8;
  g_can_state[cand(1, 4, 1)] |= CAN_AUR;
  g_can_state[cand(3, 5, 2)] |= CAN_AUR;
  g_can_state[cand(3, 5, 3)] = CAN_AUR;   // not open: left out
  std::string text = report({}, 0);
  EXPECT_NE(text.find("\n     2 AURs = (12)R13C45, (19)R13C45  \n     AUR points {aur 1r1c4 2r3c5 }"),
            std::string::npos)
      << text;
  g_naurs = 1;
  g_aur_status = 2;
  EXPECT_NE(report({}, 0).find("\n     1 H/N MUG => \n     AUR points {aur "), std::string::npos);
  g_aur_status = 3;
  EXPECT_NE(report({}, 0).find("\n     1 Permiable XUG => "), std::string::npos);

  // Every candidate an AUR point and every one eliminated or assigned: both working texts stay
  // within their bounds and the clipboard buffer takes what fits.
  g_naurs = 1000;
  for (int can = 0; can < NCANDS; can++) {
    g_can_state[can] = CAN_OPEN | CAN_AUR;
    g_result_mark[can] = can % 2 ? 0x01 : 0x04;
  }
  rebuild_candidate_model();
  std::vector<i16> links;
  for (int id = 0; id < NCONSTRAINTS; id++) links.push_back((i16)id);
  path(links, 729, 365, 364);
  for (int detailed : {0, 1}) {
    g_fake_windows.clear();
    std::string big = report(links, detailed);
    EXPECT_LT(big.size(), (size_t)CB_MAX);
    EXPECT_GT(big.size(), 1000u);
  }
}

}  // namespace
