// Set bars of the current logic and the hooks that reset and re-run a path's analysis.
#include "engine/set_bars.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/logic_test_support.h"
#include "engine/path_analysis.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"

namespace {

int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int B(int b, int d) { return 243 + (b - 1) * 9 + d - 1; }

// Open candidates of digit d in row r over the columns c1..c2.
void row_run(std::vector<int>& open, int r, int d, int c1, int c2) {
  for (int c = c1; c <= c2; c++) open.push_back(cand(r, c, d));
}
void column_run(std::vector<int>& open, int c, int d, int r1, int r2) {
  for (int r = r1; r <= r2; r++) open.push_back(cand(r, c, d));
}

struct OverlapCase {
  const char* name;
  std::vector<int> open, truths;
  int overlap;
};

TEST(SetBars, OverlapOfTruthBars) {
  std::vector<OverlapCase> cases;
  {  // digits 1 and 2 share sub-row 0 of the same cells
    OverlapCase k{"row bars, digits 1 and 2", {}, {R(1, 1), R(1, 2)}, 1};
    row_run(k.open, 1, 1, 1, 5), row_run(k.open, 1, 2, 3, 7);
    cases.push_back(k);
  }
  {  // digits 1 and 4 lie in different sub-rows
    OverlapCase k{"row bars, digits 1 and 4", {}, {R(1, 1), R(1, 4)}, 0};
    row_run(k.open, 1, 1, 1, 5), row_run(k.open, 1, 4, 3, 7);
    cases.push_back(k);
  }
  {  // the runs do not meet
    OverlapCase k{"row bars apart", {}, {R(1, 1), R(1, 2)}, 0};
    row_run(k.open, 1, 1, 1, 3), row_run(k.open, 1, 2, 5, 7);
    cases.push_back(k);
  }
  {  // a truth of one open candidate draws no bar
    OverlapCase k{"single candidate", {}, {R(1, 1), R(1, 2)}, 0};
    row_run(k.open, 1, 1, 1, 5), row_run(k.open, 1, 2, 3, 3);
    cases.push_back(k);
  }
  {  // digits 1 and 4 share sub-column 0
    OverlapCase k{"column bars, digits 1 and 4", {}, {C(2, 1), C(2, 4)}, 1};
    column_run(k.open, 2, 1, 1, 5), column_run(k.open, 2, 4, 4, 9);
    cases.push_back(k);
  }
  {
    OverlapCase k{"column bars, digits 1 and 2", {}, {C(2, 1), C(2, 2)}, 0};
    column_run(k.open, 2, 1, 1, 5), column_run(k.open, 2, 2, 4, 9);
    cases.push_back(k);
  }
  {  // a box truth along its row meets a row bar of another digit of the same sub-row
    OverlapCase k{"box segment and row bar", {cand(1, 1, 1), cand(1, 3, 1)}, {B(1, 1), R(1, 2)}, 1};
    row_run(k.open, 1, 2, 2, 5);
    cases.push_back(k);
  }
  {  // an L of the box: down column 1, then along row 2
    OverlapCase k{"box L and row bar elsewhere", {cand(1, 1, 1), cand(2, 3, 1)}, {B(1, 1), R(1, 2)}, 0};
    row_run(k.open, 1, 2, 2, 5);
    cases.push_back(k);
  }
  for (const OverlapCase& k : cases) {
    SCOPED_TRACE(k.name);
    load_open_candidates(k.open);
    int path = make_logic_path(k.truths, {});
    EXPECT_EQ(check_set_bar_overlap(path), k.overlap);
    EXPECT_EQ(g_bar_overlap, k.overlap);
  }
}

TEST(SetBars, LinkBarsCountOnlyWhenTheEvaluationUsedThem) {
  std::vector<int> open;
  row_run(open, 1, 1, 1, 5), row_run(open, 1, 2, 3, 7);
  load_open_candidates(open);
  int path = make_logic_path({R(1, 1)}, {R(1, 2)});
  memset(g_set_role, 0, sizeof g_set_role);
  EXPECT_EQ(check_set_bar_overlap(path), 0);
  g_set_role[R(1, 2)] = SR_LINK | SR_LINK_ROW;
  EXPECT_EQ(check_set_bar_overlap(path), 1);
}

TEST(SetBars, OptionForcesTheOffsetLayoutAndEmptyPathsLeaveTheMap) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1)});
  int path = make_logic_path({}, {});
  g_bar_map[7] = 0x3;
  EXPECT_EQ(check_set_bar_overlap(path), 0);
  EXPECT_EQ(g_bar_map[7], 0x3);
  EXPECT_EQ(check_set_bar_overlap(-1), 0);
  g_options.picture_options |= PICTURE_OPT_NO_OVERLAP;
  EXPECT_EQ(check_set_bar_overlap(path), 1);
  EXPECT_EQ(g_bar_overlap, 1);
  g_options.picture_options = 0;
}

TEST(SetBars, BarSpans) {
  load_open_candidates({cand(1, 2, 1), cand(1, 3, 1), cand(1, 5, 1), cand(1, 9, 1), cand(3, 4, 2), cand(8, 4, 2)});
  int path = make_logic_path({B(1, 1)}, {R(1, 1)});
  g_stop = 0;
  ASSERT_EQ(dlx_eval_logic(path, 0), 0);   // base: r1c2, r1c3; r1c5 and r1c9 go
  ASSERT_EQ(g_nelims, 2);
  int first = -1, last = -1;
  EXPECT_EQ(set_bar_span(R(1, 1), 0, &first, &last), BAR_KIND_ROW);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(set_bar_span(R(1, 1), 1, &first, &last), BAR_KIND_ROW);   // base candidates only
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  g_logic_mode |= LM_LINK_BARS_ELIMS;   // and the eliminated ones
  EXPECT_EQ(set_bar_span(R(1, 1), 1, &first, &last), BAR_KIND_ROW);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(set_bar_span(C(4, 2), 0, &first, &last), BAR_KIND_COLUMN);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(set_bar_span(C(4, 2), 1, &first, &last), 0);   // not a link of the evaluation
  EXPECT_EQ(set_bar_span(B(1, 1), 0, &first, &last), 0);   // boxes and cells draw no bar
  EXPECT_EQ(set_bar_span(C(5, 5), 0, &first, &last), 0);   // no members
  EXPECT_EQ(set_bar_span(-1, 0, &first, &last), 0);
  EXPECT_EQ(set_bar_span(NSETS, 0, &first, &last), 0);
}

TEST(PathAnalysis, ResetAndAnalyse) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(1, 7, 1)});
  int path = make_logic_path({B(1, 1)}, {R(1, 1)});
  LogicPath& p = g_paths[path];
  p.flags |= PATH_ORDERED | 0x80000 | PATH_CLASSIFIED | PATH_ILLEGAL;
  p.nelims = 9;
  g_set_flags[C(9, 9)] |= SETF_ALWAYS_TRUE;
  g_stop = 1;
  EXPECT_EQ(analyse_path(path, 1), 0);
  EXPECT_EQ(g_stop, 0);
  EXPECT_FALSE(g_set_flags[C(9, 9)] & SETF_ALWAYS_TRUE);
  EXPECT_EQ(p.flags & (PATH_ORDERED | 0x80000 | PATH_CLASSIFIED | PATH_ILLEGAL), PATH_ORDERED | 0x80000);
  EXPECT_TRUE(p.flags & PATH_EVALUATED);
  EXPECT_EQ(p.nelims, 1);
  // Options 0 leave the stop word: a set stop word ends the evaluation at once.
  g_stop = 1;
  EXPECT_EQ(analyse_path(path, 0), 1);
  reset_path_analysis(path);
  EXPECT_EQ(p.flags, PATH_ORDERED | 0x80000u);
  EXPECT_EQ(p.nelims, 0);
  EXPECT_EQ(p.nperms, 0);
  EXPECT_EQ(analyse_path(-1, 1), NONE_FOUND);
  EXPECT_EQ(analyse_path(MAX_PATH, 1), NONE_FOUND);
  reset_path_analysis(MAX_PATH);
}

}  // namespace
