// The rank-0 and rank-1 naming stages: technique fixtures named through classify_logic, hand-made
// logics for the shapes and rules the fixtures do not reach, and the stages' refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/path_model.h"
#include "solver/rank0_naming.h"
#include "solver/rank1_naming.h"
#include "solver/step_solver.h"
#include "support/engine_reset.h"
#include "support/grid_names.h"
#include "naming_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

void after_load() {
  rebuild_candidate_model();
  reset_edit_buffer();
  g_fake_windows.clear();
  g_stop = 0;
}

// A library grid: givens ('+' before placed digits), then "<digit><row><column>" candidates deleted.
void load_grid(const std::string& givens, const std::string& deleted) {
  std::string puzzle;
  for (char ch : givens)
    if (ch != '+') puzzle += ch;
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  std::stringstream ss(deleted);
  std::string w;
  while (ss >> w) {
    int c = cand(w[1] - '0', w[2] - '0', w[0] - '0');
    if (g_can_state[c] & CAN_OPEN) g_can_state[c] = 0;
  }
  after_load();
}

// A grid holding exactly the listed candidates open, each written "<row><column><digits>".
void load_open(const std::vector<std::string>& cells) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  for (const std::string& c : cells)
    for (size_t i = 2; i < c.size(); i++) g_can_state[cand(c[0] - '0', c[1] - '0', c[i] - '0')] = CAN_OPEN;
  after_load();
}

struct Named {
  int rank, method;
  std::string name;
  u32 flags;
};

Named name_of(int path) {
  EXPECT_EQ(evaluate_and_classify(path), 1);
  return {g_paths[path].rank, g_paths[path].method_id, g_class_name, g_paths[path].class_flags};
}

}  // namespace

TEST(RankNaming, TechniqueFixtures) {
  struct Want {
    const char* pattern;
    int rank, method;
    const char* name;
  } wants[] = {
      {"naked triple", 0, 102, "Naked Triple , Row"},
      {"naked quad", 0, 104, "Naked Quad , Box"},
      {"hidden triple", 0, 103, "Hidden Triple, Row"},
      {"hidden quad", 0, 105, "Hidden Quad, Row"},
      {"locked triple", 0, 102, "Naked Triple , Row"},
      {"xyz-wing", 1, 42, "XYZ-Wing"},
      {"w-wing", 1, 56, "W-Wing"},
      {"xy-chain", 1, 188, "XY-Chain"},
  };
  std::vector<TechniqueLine> patterns = read_technique_file("rank_techniques.txt");
  ASSERT_EQ(patterns.size(), std::size(wants));
  for (size_t i = 0; i < patterns.size(); i++) {
    const TechniqueLine& p = patterns[i];
    const Want& w = wants[i];
    SCOPED_TRACE(p.name);
    ASSERT_EQ(p.name, w.pattern);
    load_grid(p.givens, p.deleted);
    Named got = name_of(make_named_path(p.truths, p.links));
    EXPECT_GT(g_nelims, 0);
    EXPECT_EQ(got.rank, w.rank);
    EXPECT_EQ(got.method, w.method);
    EXPECT_EQ(got.name, w.name);
    EXPECT_GE(method_row_of_id(w.method), 0);
  }
}

namespace {

// ALC-2 on digits 1 and 2: box 1 holds each digit in row 1 and in cell r2c1 only; cell r1c4
// holds both, so row 1 loses 1 at r1c7 and 2 at r1c8.
int alc2_box_row_path() {
  load_open({"1219", "1329", "2112", "1412", "1719", "1829"});
  return make_named_path("B11 B12 N14", "R11 R12 N21");
}

void reset_method_orders() {
  fill_default_method_orders();
  map_method_order();
}

}  // namespace

// Hand-made logics for the shapes the library fixtures do not reach.
TEST(RankNaming, HandMadeShapes) {
  reset_method_orders();
  struct Case {
    const char* what;
    std::vector<std::string> open;
    const char* truths;
    const char* links;
    int rank, method;
    const char* name;
  } cases[] = {
      // Intersection r1c1-r1c2 {1234}, line cell r1c5 {12}, box cell r3c1 {34}.
      {"sue de coq", {"111234", "121234", "1512", "3134", "1719", "3339"}, "N11 N12 N15 N31", "R11 R12 B13 B14",
       0, 202, "Sue De Coq"},
      // Cells r1c1 and r4c4 {12}, joined by 1 in row 2 and 2 in row 3.
      {"w-ring", {"1112", "4412", "221", "241", "332", "342", "1219", "9429"}, "N11 N44 R21 R32",
       "B11 C41 B12 C42", 0, 47, "W-Ring, continuous"},
      // A pair r1c1-r1c2 {12} and 3 in box 1 on column 3: candidates of one box, two planes.
      {"box/line", {"1112", "1212", "1339", "2339", "1919", "5339"}, "N11 N12 B13", "R11 R12 C33", 0, 108,
       "Box/Line  Triple, Box"},
      // Cell r1c1 {12}, 1 in column 5, cell r5c5, 2 in row 5: r1c9 sees both 2s. The column truth
      // sees nothing of r1c9, the truths span three stacks.
      {"m-wing", {"1112", "1519", "5512", "5929", "1929"}, "N11 C51 R52", "R11 N55 R12 C92", 1, 59,
       "M-Wing type 1B"},
      // Four cells 12-23-34-41 whose ends both see r1c2 and r5c1 through two links each.
      {"xy-chain, dual end", {"1112", "1423", "5434", "5214", "1219", "5119"}, "N11 N14 N54 N52",
       "R12 C43 R54 R11 C21 C11 R51", 1, 189, "XY-Chain, Dual End"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load_open(c.open);
    Named got = name_of(make_named_path(c.truths, c.links));
    EXPECT_EQ(got.rank, c.rank);
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.name, c.name);
  }
}

// The ALC-2 name and its M-Ring twin: the M-Ring wins only when the user ranks it higher.
TEST(RankNaming, AlcOrMRingByMethodState) {
  reset_method_orders();
  Named got = name_of(alc2_box_row_path());
  EXPECT_EQ(got.rank, 0);
  EXPECT_EQ(got.name, "ALC2 Box-Row (M-Ring D)");
  EXPECT_EQ(got.method, METHOD_ALC2_BOX_ROW);
  EXPECT_TRUE(got.flags & CLASS_ALC2_MRING);

  int pos = method_position(METHOD_MRING_D);
  g_method_active[pos] = make_order_word(order_word_row(g_method_active[pos]), METHOD_PREFERRED);
  map_method_order();
  got = name_of(alc2_box_row_path());
  EXPECT_EQ(got.name, "M-Ring D (ALC2 Box-Row)");
  EXPECT_EQ(got.method, METHOD_MRING_D);
  reset_method_orders();
}

// Each stage declines a logic of another rank and leaves the name buffer as it was; oneshoot is
// kept for the classification and refuses truths within one band and one stack.
TEST(RankNaming, StagesDeclineOtherRanks) {
  int rank0 = alc2_box_row_path();
  name_of(rank0);
  strcpy(g_class_name, "untouched");
  g_class_method_id = 7;
  EXPECT_EQ(class_rank1(), 0);
  EXPECT_STREQ(g_class_name, "untouched");
  EXPECT_EQ(g_class_method_id, 7);

  std::vector<TechniqueLine> patterns = read_technique_file("rank_techniques.txt");
  for (const TechniqueLine& p : patterns) {
    if (p.name != "xyz-wing" && p.name != "naked quad") continue;
    SCOPED_TRACE(p.name);
    load_grid(p.givens, p.deleted);
    name_of(make_named_path(p.truths, p.links));
    strcpy(g_class_name, "untouched");
    if (p.name == "xyz-wing") {
      EXPECT_EQ(class_rank0(), 0);
      EXPECT_STREQ(g_class_name, "untouched");
    } else {
      EXPECT_EQ(oneshoot(), 0);   // rows 7-9 and columns 2-3: one band and one stack
    }
  }
  // A rank-2 logic: both declined.
  g_class_stats.rank = 2;
  EXPECT_EQ(class_rank0(), 0);
  EXPECT_EQ(class_rank1(), 0);
  EXPECT_STREQ(g_class_name, "untouched");
}

// While a solver search runs, the wing naming reads the first elimination's peers from the path
// engine's copy of the grid; loaded from the same grid, it names alike.
TEST(RankNaming, WingsReadThePathEngineDuringASearch) {
  load_open({"1112", "1519", "5512", "5929", "1929"});
  int path = make_named_path("N11 C51 R52", "R11 N55 R12 C92");
  paths_init();
  paths_read_states();
  ASSERT_GT(paths_load_grid(0), 0);
  g_search_busy = 1;
  Named got = name_of(path);
  g_search_busy = 0;
  EXPECT_EQ(got.name, "M-Wing type 1B");
  EXPECT_EQ(got.method, 59);
}
