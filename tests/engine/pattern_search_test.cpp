// The exact-cover searches of almost-unique-rectangle patterns: their perms against a brute-force
// enumeration, uniformity, the relaxed search's outcomes and its limits.
#include "engine/pattern_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/logic_test_support.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/aur.h"
#include "support/fake_window_ops.h"
#include "support/logic_oracle.h"

namespace {

// 1-based names as a reader writes them.
int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }

typedef std::set<std::set<int>> Solutions;

// Every candidate at each cell of cells on each digit.
std::vector<int> block(const std::vector<std::pair<int, int>>& cells, const std::vector<int>& digits) {
  std::vector<int> out;
  for (auto [r, c] : cells)
    for (int d : digits) out.push_back(cand(r, c, d));
  return out;
}

// The four sets of each candidate, each once, in first-seen order.
std::vector<i16> sets_of(const std::vector<int>& cands) {
  std::vector<i16> out;
  for (int c : cands)
    for (int s : sets_of_candidate(c))
      if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back((i16)s);
  return out;
}

NodeBitset nodes_of(const std::vector<int>& cands) {
  NodeBitset b{};
  for (int c : cands) bit_set(b, g_can_to_node[c]);
  return b;
}

// Brute force: the subsets of the pattern holding exactly one candidate of each listed set (at
// most one of a relaxed set), each candidate in turn taken or left, a branch cut as soon as a set
// holds two or can no longer get its one.
void grow(const std::vector<int>& pattern, size_t i, const std::vector<std::vector<int>>& sets_at,
          std::vector<int>& held, std::vector<int>& left, const std::vector<bool>& exact,
          std::set<int>& chosen, Solutions& out) {
  for (size_t s = 0; s < held.size(); s++)
    if (held[s] > 1 || (exact[s] && held[s] == 0 && left[s] == 0)) return;
  if (i == pattern.size()) {
    out.insert(chosen);
    return;
  }
  for (int s : sets_at[i]) left[s]--;
  grow(pattern, i + 1, sets_at, held, left, exact, chosen, out);
  for (int s : sets_at[i]) held[s]++;
  chosen.insert(pattern[i]);
  grow(pattern, i + 1, sets_at, held, left, exact, chosen, out);
  chosen.erase(pattern[i]);
  for (int s : sets_at[i]) held[s]--, left[s]++;
}

Solutions oracle_patterns(const std::vector<int>& pattern, const std::vector<i16>& sets,
                          const std::set<int>& relaxed = {}) {
  std::vector<std::vector<int>> sets_at(pattern.size());
  std::vector<int> held(sets.size(), 0), left(sets.size(), 0);
  std::vector<bool> exact(sets.size());
  for (size_t s = 0; s < sets.size(); s++) {
    exact[s] = !relaxed.count(sets[s]);
    for (int c : oracle_set_members(sets[s]))
      for (size_t i = 0; i < pattern.size(); i++)
        if (pattern[i] == c) sets_at[i].push_back((int)s), left[s]++;
  }
  Solutions out;
  std::set<int> chosen;
  grow(pattern, 0, sets_at, held, left, exact, chosen, out);
  return out;
}

class PatternSearch : public ::testing::Test {
 protected:
  void TearDown() override {
    g_naurs = 0;
    g_stop = 0;
  }
  // A grid of the pattern's candidates and the extras open; stop word clear, log empty.
  void load(const std::vector<int>& pattern, const std::vector<int>& extra = {}) {
    std::vector<int> open = pattern;
    open.insert(open.end(), extra.begin(), extra.end());
    load_open_candidates(open);
    g_fake_windows.clear();
  }
  AurRecord relaxing(std::array<u8, 4> planes, u8 min_plane) {
    AurRecord rec{};
    memcpy(rec.plane_sets, planes.data(), 4);
    rec.min_plane = min_plane;
    rec.kind = AUR_PATTERN;
    return rec;
  }
};

// A rectangle in two boxes: rows 1-2, columns 1 and 4, digits 1-2.
const std::vector<std::pair<int, int>> kRectCells = {{1, 1}, {1, 4}, {2, 1}, {2, 4}};

// k rows of two cells (columns 1-2) on digits 1-3.
std::vector<int> row_pairs(int k) {
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= k; r++) cells.insert(cells.end(), {{r, 1}, {r, 2}});
  return block(cells, {1, 2, 3});
}

TEST_F(PatternSearch, PerfectPatternsMatchBruteForce) {
  struct Case {
    const char* name;
    std::vector<int> pattern, extra;
    size_t solutions;
    int size;
  };
  const Case cases[] = {
      {"rectangle", block(kRectCells, {1, 2}), {}, 2, 4},
      // Extra candidates make the cell r2c4 and the sets R11, C41 reach outside the pattern.
      {"rectangle in a fuller grid", block(kRectCells, {1, 2}), {cand(2, 4, 3), cand(1, 7, 1), cand(5, 4, 1)}, 2, 4},
      // The Latin squares of order three, a box holding one column.
      {"three digits in three rows and three boxes",
       block({{1, 1}, {1, 4}, {1, 7}, {2, 1}, {2, 4}, {2, 7}, {3, 1}, {3, 4}, {3, 7}}, {1, 2, 3}), {}, 12, 9},
      {"six-cell cycle of two digits",
       block({{1, 1}, {1, 4}, {2, 4}, {2, 7}, {3, 7}, {3, 1}}, {5, 8}), {cand(9, 9, 5)}, 2, 6},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    load(t.pattern, t.extra);
    std::vector<i16> sets = sets_of(t.pattern);
    int size = -1;
    int n = dlx_aur_perms(sets.data(), (int)sets.size(), size, nodes_of(t.pattern));
    Solutions expected = oracle_patterns(t.pattern, sets);
    EXPECT_EQ(expected.size(), t.solutions);
    EXPECT_EQ(n, (int)t.solutions);
    EXPECT_EQ(engine_perms(), expected);
    EXPECT_EQ(size, t.size);
    EXPECT_FALSE(g_fake_windows.log_text().find("Non Uniform") != std::string::npos);
  }
}

// x alone covers both sets; y and z cover one each: solutions of one and of two candidates.
TEST_F(PatternSearch, SolutionsOfTwoSizesAreReportedAndStillWritten) {
  const int x = cand(1, 1, 1), y = cand(1, 2, 1), z = cand(2, 1, 1);
  load({x, y, z});
  const std::vector<i16> sets = {(i16)R(1, 1), (i16)C(1, 1)};
  int size = -1;
  EXPECT_EQ(dlx_aur_perms(sets.data(), 2, size, nodes_of({x, y, z})), 2);
  EXPECT_TRUE(g_fake_windows.logged("Non Uniform AUR!\n", 1));
  EXPECT_EQ(engine_perms(), (Solutions{{x}, {y, z}}));
  EXPECT_EQ(size, popcount_bits(g_perms[0])) << "the size is the first solution's";
}

TEST_F(PatternSearch, RelaxedSearchOutcomes) {
  struct Case {
    const char* name;
    std::vector<int> pattern;
    std::vector<i16> sets;
    std::array<u8, 4> planes;
    u8 min_plane;
    int mode;
    int result;
    const char* message;   // logged in style 4, or null for none
  };
  std::vector<i16> pair_sets;   // the cells and row sets of two rows of pairs
  for (int r = 1; r <= 2; r++) {
    pair_sets.insert(pair_sets.end(), {(i16)N(r, 1), (i16)N(r, 2)});
    for (int d = 1; d <= 3; d++) pair_sets.push_back((i16)R(r, d));
  }
  const Case cases[] = {
      // Row sets at most one: each row holds two different digits of three, 6 x 6 ways, and
      // every footprint (the pair of digits per row) in two of them.
      {"two rows of pairs", row_pairs(2), pair_sets, {6, 4, 4, 4}, 4, 0, 36, nullptr},
      // With strong links a row set wholly in the pattern holds exactly one: three digits in
      // two cells is impossible.
      {"strong links", row_pairs(2), pair_sets, {6, 4, 4, 4}, 4, LM_STRONG_LINKS, 0, nullptr},
      // One cell on three digits: each solution its own footprint.
      {"open footprint", block({{1, 1}}, {1, 2, 3}), {(i16)N(1, 1), (i16)R(1, 1), (i16)R(1, 2), (i16)R(1, 3)},
       {3, 1, 1, 1}, 1, 0, DXAUR_OPEN_FOOTPRINT, "Open footprint PMUG\n"},
      // Only relaxed sets: the empty solution and one of each digit.
      {"not uniform", block({{1, 1}}, {1, 2}), {(i16)R(1, 1), (i16)R(1, 2)}, {2, 1, 1, 1}, 1, 0,
       DXAUR_NOT_UNIFORM, "Non uniform PMUG\n"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    load(t.pattern);
    g_logic_mode |= t.mode;
    AurRecord rec = relaxing(t.planes, t.min_plane);
    int size = -1;
    int result = DXAUR(t.sets.data(), (int)t.sets.size(), size, rec, nodes_of(t.pattern));
    g_logic_mode &= ~t.mode;
    EXPECT_EQ(result, t.result);
    if (t.message) EXPECT_TRUE(g_fake_windows.logged(t.message, 4));
    else EXPECT_EQ(g_fake_windows.log_text(), "");
    if (result > 0) {
      std::set<int> relaxed;
      for (int s : t.sets)
        if (t.planes[s / 81] > t.min_plane) relaxed.insert(s);
      EXPECT_EQ(engine_perms(), oracle_patterns(t.pattern, t.sets, relaxed));
      EXPECT_EQ(size, 4);
    }
  }
}

TEST_F(PatternSearch, TooManyRelaxedSetsWriteNothing) {
  // A rectangle whose row sets are relaxed (plane R above the least plane), listed with enough
  // other row sets to reach 64 or 65 relaxed.
  std::vector<int> rect = block(kRectCells, {1, 2});
  for (int relaxed : {64, 65}) {
    SCOPED_TRACE(relaxed);
    load(rect);
    std::vector<i16> sets = sets_of(rect);
    for (int s = 0; s < 81 && (int)sets.size() < 16 - 4 + relaxed; s++)
      if (std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back((i16)s);
    g_perm_next = 7;
    memset(&g_perms[0], 0xab, sizeof g_perms[0]);
    NodeBitset before = g_perms[0];
    int size = -1;
    int result = DXAUR(sets.data(), (int)sets.size(), size, relaxing({81, 4, 4, 4}, 4), nodes_of(rect));
    if (relaxed == 64) {
      EXPECT_EQ(result, 2) << "the two rectangles, one footprint";
      EXPECT_EQ(size, 4);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(g_fake_windows.logged("DXAUR:too many relaxed\n", 4));
      EXPECT_EQ(g_perm_next, 0);
      EXPECT_EQ(memcmp(&g_perms[0], &before, sizeof before), 0);
    }
  }
}

// A cut-off search has not seen every solution, so it can tell neither uniformity nor open
// footprints: it answers incomplete.
TEST_F(PatternSearch, CutOffRelaxedSearchIsIncomplete) {
  auto sets_of_rows = [](int k) {
    std::vector<i16> sets;
    for (int r = 1; r <= k; r++) {
      sets.insert(sets.end(), {(i16)N(r, 1), (i16)N(r, 2)});
      for (int d = 1; d <= 3; d++) sets.push_back((i16)R(r, d));
    }
    return sets;
  };
  struct Case {
    const char* name;
    int rows;
    int stop;
    int result;
    bool limit_logged;
  };
  // Rows of pairs: 3^k footprints, each in 2^k of the 6^k solutions.
  const Case cases[] = {
      {"81 footprints", 4, 0, 1296, false},
      {"729 footprints pass the limit", 6, 0, DXAUR_INCOMPLETE, true},
      {"stopped", 4, 1, DXAUR_INCOMPLETE, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<int> pattern = row_pairs(t.rows);
    load(pattern);
    std::vector<i16> sets = sets_of_rows(t.rows);
    AurRecord rec = relaxing({(u8)(3 * t.rows), (u8)(2 * t.rows), (u8)(2 * t.rows), (u8)(2 * t.rows)}, (u8)(2 * t.rows));
    g_stop = t.stop;
    int size = -1;
    int result = DXAUR(sets.data(), (int)sets.size(), size, rec, nodes_of(pattern));
    EXPECT_EQ(result, t.result);
    EXPECT_EQ(g_fake_windows.logged("DXAUR:max_footprint\n", 4), t.limit_logged);
    if (result > 0) {
      EXPECT_EQ(g_perm_next, result);
      EXPECT_EQ(size, 2 * t.rows);
    }
  }
}

}  // namespace
