// Almost unique rectangles from UR markers: which pairs make rectangles, the general patterns and
// their status, the eliminations a rectangle gives, and the overlap test of the perm builders.
#include "solver/aur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"
#include "support/grid_names.h"
#include "support/fake_window_ops.h"

namespace {

// 1-based names as a reader writes them.
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }

std::vector<int> block(const std::vector<std::pair<int, int>>& cells, const std::vector<int>& digits) {
  std::vector<int> out;
  for (auto [r, c] : cells)
    for (int d : digits) out.push_back(cand(r, c, d));
  return out;
}
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

NodeBitset nodes_of(const std::vector<int>& cands) {
  NodeBitset b{};
  for (int c : cands) bit_set(b, g_can_to_node[c]);
  return b;
}
bool same_nodes(const NodeBitset& a, const NodeBitset& b) { return memcmp(&a, &b, sizeof a) == 0; }

// A rectangle in two boxes (rows 1-2, columns 1 and 4, digits 1-2) and its neighbours.
const std::vector<int> kRect = block({{1, 1}, {1, 4}, {2, 1}, {2, 4}}, {1, 2});
// Two digits on a cycle of six cells through three boxes: two ways to fill it.
const std::vector<int> kCycle = block({{1, 1}, {1, 4}, {2, 4}, {2, 7}, {3, 7}, {3, 1}}, {5, 8});
// Three digits on three rows and three columns, each box one column: twelve Latin squares.
const std::vector<int> kLatin =
    block({{1, 1}, {1, 4}, {1, 7}, {2, 1}, {2, 4}, {2, 7}, {3, 1}, {3, 4}, {3, 7}}, {1, 2, 3});

class Aur : public ::testing::Test {
 protected:
  void TearDown() override {
    g_naurs = 0;
    g_aur_status = 0;
    g_stop = 0;
  }
  // A grid of exactly the open candidates, the puzzle taken as uniquely solvable.
  void load(const std::vector<int>& open) {
    reset_engine_state();
    for (int c : open) g_can_state[c] = CAN_OPEN;
    after_load();
  }
  // A position of the technique library: givens ('+' before placed digits) less the deleted.
  void load_position(const std::string& givens, const std::string& deleted) {
    std::string puzzle;
    for (char ch : givens)
      if (ch != '+') puzzle += ch;
    reset_engine_state();
    load_puzzle_candidates(puzzle.c_str());
    for (int c : drc_list(deleted)) g_can_state[c] &= (u8)~CAN_OPEN;
    after_load();
  }
  void after_load() {
    rebuild_candidate_model();
    g_solution_known = 1;
    g_stop = 0;
    g_fake_windows.clear();
  }
  static std::set<int> drc_list(const std::string& text) {
    std::set<int> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
      if (w.size() == 3) out.insert(cand(w[1] - '0', w[2] - '0', w[0] - '0'));
    return out;
  }
  void find(const std::vector<int>& markers) { find_aurs(markers.data(), (int)markers.size()); }
};

TEST_F(Aur, PairsOfMarkersMakeRectangles) {
  const std::vector<int> grid = block({{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {2, 4}, {4, 1}, {4, 2}, {4, 4}}, {1, 2});
  const int a = cand(1, 1, 1), b = cand(2, 4, 2);
  const std::vector<int> far = {cand(9, 9, 9), cand(9, 8, 9), cand(9, 7, 9), cand(8, 9, 9), cand(7, 9, 9)};
  struct Case {
    const char* name;
    std::vector<int> markers;
    std::vector<int> closed;
    int records;
  };
  const Case cases[] = {
      {"same row", {a, cand(1, 4, 2)}, {}, 0},
      {"same column", {a, cand(2, 1, 2)}, {}, 0},
      {"same digit", {a, cand(2, 4, 1)}, {}, 0},
      {"two boxes", {a, b}, {}, 1},
      {"the same rectangle from a second pair", {a, b, cand(2, 1, 2), cand(1, 4, 1)}, {}, 1},
      {"four boxes (20 sets)", {a, cand(4, 4, 2)}, {}, 0},
      {"one box (14 sets)", {a, cand(2, 2, 2)}, {}, 0},
      {"a candidate eliminated", {a, b}, {cand(2, 1, 1)}, 0},
      {"nine markers are pairs", join({a, b, cand(2, 1, 2), cand(1, 4, 1)}, far), {}, 1},
      // Ten markers form one general pattern, whose markers must all be open.
      {"ten markers are a pattern", join({a, b, cand(2, 1, 2), cand(1, 4, 1), cand(6, 9, 9)}, far), {}, 0},
      {"one marker", {a}, {}, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<int> open = join(grid, far);
    for (int c : t.closed) open.erase(std::find(open.begin(), open.end(), c));
    load(open);
    find(t.markers);
    EXPECT_EQ(g_naurs, t.records);
    EXPECT_EQ(g_aur_status, t.records ? AUR_ST_RECTANGLES : 0);
  }
  // The record of the pair (a, b): b's row, column and digit listed before a's.
  load(grid);
  find({a, b});
  ASSERT_EQ(g_naurs, 1);
  const AurRecord& rec = g_aurs[0];
  const std::vector<int> order = {cand(2, 4, 2), cand(2, 4, 1), cand(2, 1, 2), cand(2, 1, 1),
                                  cand(1, 4, 2), cand(1, 4, 1), cand(1, 1, 2), cand(1, 1, 1)};
  EXPECT_EQ(std::vector<int>(rec.cands, rec.cands + 8), order);
  EXPECT_EQ(std::vector<int>({rec.rows[0], rec.rows[1], rec.cols[0], rec.cols[1], rec.digits[0], rec.digits[1]}),
            std::vector<int>({1, 0, 3, 0, 1, 0}));
  EXPECT_EQ(rec.kind, AUR_RECTANGLE);
  EXPECT_EQ(rec.cand_count, 8);
  EXPECT_EQ(rec.max_true, 3);
  EXPECT_TRUE(same_nodes(g_aur_bits[0], nodes_of(order)));
}

TEST_F(Aur, MarkersThatBuildNothing) {
  struct Case {
    const char* name;
    std::vector<int> markers;
    int solutions;
    const char* message;
    int style;
  };
  std::vector<int> many;   // 65 markers
  for (int i = 0; i < 65; i++) many.push_back(i * 11);
  const Case cases[] = {
      {"a marker out of range", {cand(1, 1, 1), 729}, 1, "Bad UR marker\n", 3},
      {"a negative marker", {-1, cand(2, 4, 2)}, 1, "Bad UR marker\n", 3},
      {"more markers than a record holds", many, 1, "AUR_MAX_MARKERS\n", 3},
      {"several solutions", {cand(1, 1, 1), cand(2, 4, 2)}, 2, nullptr, 0},
      {"a pattern marker not open", join(kRect, {cand(5, 5, 5), cand(6, 6, 6)}), 1, "UR node not a candidate\n", 3},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    load(kRect);
    g_solution_known = t.solutions;
    find(t.markers);
    EXPECT_EQ(g_naurs, 0);
    EXPECT_EQ(g_aur_status, 0);
    if (t.message) EXPECT_TRUE(g_fake_windows.logged(t.message, t.style));
    else EXPECT_EQ(g_fake_windows.log_text(), "");
  }
  // No known solution: the records are built, with a warning.
  load(kRect);
  g_solution_known = 0;
  find({cand(1, 1, 1), cand(2, 4, 2)});
  EXPECT_EQ(g_naurs, 1);
  EXPECT_TRUE(g_fake_windows.logged("AURs (no solution)\n", 4));
}

TEST_F(Aur, GeneralPatterns) {
  // 36 markers: six rows of two cells on three digits. No exact cover; the relaxed search meets
  // more footprints than it can tell apart and so proves nothing.
  std::vector<std::pair<int, int>> pairs;
  for (int r = 1; r <= 6; r++) pairs.insert(pairs.end(), {{r, 1}, {r, 2}});
  const std::vector<int> rows_of_pairs = block(pairs, {1, 2, 3});
  // 64 markers on distinct rows-and-digits: far more than 200 sets.
  std::vector<int> scattered;
  for (int r = 1; r <= 8; r++)
    for (int c = 1; c <= 8; c++) scattered.push_back(cand(r, c, (r + c) % 9 + 1));
  struct Case {
    const char* name;
    std::vector<int> open, markers;
    int status, max_true;
    const char* message;   // style 3 or 4, or null
  };
  const Case cases[] = {
      {"every cell two markers over all open cells", kCycle, kCycle, AUR_ST_BUG, 5, nullptr},
      {"every cell two markers, more cells open", join(kCycle, {cand(9, 9, 1), cand(9, 9, 2)}), kCycle, AUR_ST_BUG_LITE, 5, nullptr},
      {"several exact covers", kLatin, kLatin, AUR_ST_MUG, 8, nullptr},
      {"a set of one marker", join(kCycle, {cand(9, 9, 5)}), join(kCycle, {cand(9, 9, 5)}), 0, 0, nullptr},
      {"relaxed search cut off", rows_of_pairs, rows_of_pairs, 0, 0, "DXAUR:max_footprint\n"},
      {"too many sets", scattered, scattered, 0, 0, "MAX_AUSET\n"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    load(t.open);
    find(t.markers);
    EXPECT_EQ(g_aur_status, t.status);
    EXPECT_EQ(g_naurs, t.status ? 1 : 0);
    if (t.message) {
      EXPECT_TRUE(g_fake_windows.log_text().find(t.message) != std::string::npos) << g_fake_windows.log_text();
    }
    if (!t.status) continue;
    const AurRecord& rec = g_aurs[0];
    EXPECT_EQ(rec.kind, AUR_PATTERN);
    EXPECT_EQ(rec.max_true, t.max_true);
    EXPECT_EQ(rec.cand_count, (int)t.markers.size());
    EXPECT_EQ(std::vector<int>(rec.cands, rec.cands + t.markers.size()), t.markers);
    EXPECT_TRUE(same_nodes(g_aur_bits[0], nodes_of(t.markers)));
  }
  // The ranges and plane counts of the cycle: rows 1-3, columns 1-7, digits 5 and 8; six sets in
  // each plane.
  load(kCycle);
  find(kCycle);
  const AurRecord& rec = g_aurs[0];
  EXPECT_EQ(std::vector<int>({rec.rows[0], rec.rows[1], rec.cols[0], rec.cols[1], rec.digits[0], rec.digits[1]}),
            std::vector<int>({0, 2, 0, 6, 4, 7}));
  EXPECT_EQ(std::vector<int>(rec.plane_sets, rec.plane_sets + 4), std::vector<int>({6, 6, 6, 6}));
  EXPECT_EQ(rec.min_plane, 6);
}

// A rectangle's limit is 3; a general pattern's is its own max_true.
TEST_F(Aur, OverlapTestUsesEachRecordsLimit) {
  struct Case {
    const char* name;
    const std::vector<int>* pattern;
    int held;
    int refused;
  };
  const Case cases[] = {
      {"rectangle, 3", &kRect, 3, 0},
      {"rectangle, 4", &kRect, 4, 1},
      {"pattern of 9 true, 4", &kLatin, 4, 0},
      {"pattern of 9 true, 8", &kLatin, 8, 0},
      {"pattern of 9 true, 9", &kLatin, 9, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const std::vector<int>& pattern = *t.pattern;
    load(pattern);
    if (&pattern == &kRect) find({cand(1, 1, 1), cand(2, 4, 2)});
    else find(pattern);
    ASSERT_EQ(g_naurs, 1);
    std::vector<int> held(pattern.begin(), pattern.begin() + t.held);
    EXPECT_EQ(aur_overlap_test(nodes_of(held)), t.refused);
  }
  g_naurs = 0;
  EXPECT_EQ(aur_overlap_test(nodes_of(kLatin)), 0) << "no records";
}

TEST_F(Aur, MarkingSetsTheOpenCandidatesOfEachRectangle) {
  load(kRect);
  find({cand(1, 1, 1), cand(2, 4, 2)});
  ASSERT_EQ(g_naurs, 1);
  g_can_state[cand(2, 4, 1)] = 0;   // closed since the records were built
  mark_aur_candidates(CAN_IN_PATH);
  std::vector<int> marked;
  for (int c = 0; c < NCANDS; c++)
    if (g_can_state[c] & CAN_IN_PATH) marked.push_back(c);
  std::vector<int> expected;
  for (int c : kRect)
    if (c != cand(2, 4, 1)) expected.push_back(c);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(marked, expected);
}

// A uniqueness rectangle of type 1 from two UR markers: with AURs on, the four cells as truths
// and the rows and columns of the two digits as links eliminate the digits from the cell with
// extra candidates, exactly as the technique does; without AURs nothing.
TEST_F(Aur, RectangleFromMarkersGivesTheTechniquesEliminations) {
  std::ifstream in(MORVA_TEST_DATA "/aur_cases.txt");
  ASSERT_TRUE(in) << "aur_cases.txt";
  int tested = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::vector<std::string> f;
    std::stringstream fields(line.substr(3));
    for (std::string x; std::getline(fields, x, ':');) f.push_back(x);
    ASSERT_GE(f.size(), 6u);   // "", code, digits, givens, deleted, eliminations
    const int fr = line[0] - '0', fc = line[1] - '0';
    const int d1 = f[2][0] - '0', d2 = f[2][1] - '0';
    const std::set<int> elims = drc_list(f[5]);
    const int er = f[5][1] - '0', ec = f[5][2] - '0';
    load_position(f[3], f[4]);
    find({cand(fr, fc, d1), cand(er, ec, d2)});
    ASSERT_EQ(g_naurs, 1);
    const std::vector<int> truths = {N(fr, fc), N(fr, ec), N(er, fc), N(er, ec)};
    const std::vector<int> links = {R(fr, d1), R(fr, d2), R(er, d1), R(er, d2),
                                    C(fc, d1), C(fc, d2), C(ec, d1), C(ec, d2)};
    for (bool aurs : {true, false}) {
      SCOPED_TRACE(aurs ? "AURs on" : "AURs off");
      reset_edit_buffer();
      new_path(1);
      g_paths[g_cur_path].flags = 0;
      for (int s : links) set_bit_set(*g_link_bits, s);
      for (int s : truths) set_bit_set(*g_truth_bits, s);
      GBg(g_cur_path, SETF_LINK_USED);
      g_logic_mode = aurs ? (g_logic_mode | LM_AURS) : (g_logic_mode & ~LM_AURS);
      g_stop = 0;
      ASSERT_EQ(dlx_eval_logic(g_cur_path, 0), 0);
      std::set<int> got(g_elim_list, g_elim_list + g_nelims);
      EXPECT_EQ(got, aurs ? elims : std::set<int>{});
    }
    tested++;
  }
  EXPECT_EQ(tested, 4);
}

}  // namespace
