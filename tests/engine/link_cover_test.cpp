// The minimum link cover and the ALS cover enumeration, against brute-force cover searches that
// read only the candidate states and the set formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "engine/als.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/link_cover.h"
#include "engine/requests.h"
#include "logic_test_support.h"
#include "puzzle_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

// Puzzle and pattern of the technique library's X-Wing and finned X-Wing.
const char* kXWingGivens =
    "9.....+5+6+1..+6.+1.7+937+1..962486...2+147+9........5....4...642..+586+1+75.71.+2..+4..1....+52";
const char* kFinnedGivens =
    "1.........5.....61..8+1..2...7...9.......1.3..4...5...6.+6.+398+14+2+9+42+5+71+6..+8+136+4279+5";

int min_cover_of(int path, int slack) {
  return dlx_min_link_cover(path_truth_list(path), g_paths[path].ntruths, path_link_list(path),
                            g_paths[path].nlinks, slack);
}

// Brute force: every subset of the links holding a base candidate, of at most bound links, that
// holds each base candidate exactly once. Returns the smallest size (0 for none); count := covers.
int oracle_min_cover(const std::vector<int>& truths, const std::vector<int>& links, int bound, long& count) {
  std::set<int> base;
  for (int t : truths)
    for (int c : open_members(t)) base.insert(c);
  std::vector<std::vector<int>> usable;
  for (int s : links) {
    if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
    std::vector<int> held;
    for (int c : open_members(s))
      if (base.count(c)) held.push_back(c);
    if (!held.empty()) usable.push_back(held);
  }
  count = 0;
  int best = 0;
  int n = (int)usable.size();
  for (long mask = 1; mask < (1L << n); mask++) {
    int size = __builtin_popcountl(mask);
    if (size > bound) continue;
    std::map<int, int> times;
    for (int i = 0; i < n; i++)
      if (mask >> i & 1)
        for (int c : usable[i]) times[c]++;
    bool exact = times.size() == base.size();
    for (auto& [c, k] : times) exact = exact && k == 1;
    if (!exact) continue;
    count++;
    if (!best || size < best) best = size;
  }
  return best;
}

}  // namespace

TEST(MinLinkCover, PatternsCoverWithTheirOwnLinks) {
  struct Case {
    const char* givens;
    const char* truths;
    const char* links;
    int slack, expect;
  } cases[] = {
      {kXWingGivens, "R33 R73", "C33 C43", 0, 2},            // rank 0: as many links as truths
      {kFinnedGivens, "R23 R43", "C13 C53 B23", 2, 0},       // the fin lies in two links: no exact cover
      {kXWingGivens, "R33 R73", "C33", 4, 0},                 // column 4's candidates in no link
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.truths) + " / " + k.links + " slack " + std::to_string(k.slack));
    load_technique_grid(k.givens, "");
    std::vector<int> truths = parse_set_names(k.truths), links = parse_set_names(k.links);
    int path = make_logic_path(truths, links);
    long count = 0;
    int want = oracle_min_cover(truths, links, (int)truths.size() + k.slack, count);
    ASSERT_EQ(want, k.expect);
    EXPECT_EQ(min_cover_of(path, k.slack), k.expect);
    EXPECT_EQ(logic_min_link_cover(g_paths[path], k.slack), k.expect);
    EXPECT_EQ(g_dlx_count, count);
  }
}

// One truth of two candidates in two columns needs one link more than it has truths.
TEST(MinLinkCover, SlackBoundsTheCover) {
  load_open_candidates({0 * 81 + 0 * 9 + 0, 0 * 81 + 4 * 9 + 0, 5 * 81 + 4 * 9 + 0});
  int path = make_logic_path({PLANE_R + 0}, {PLANE_C + 0, PLANE_C + 4 * 9});
  EXPECT_EQ(min_cover_of(path, 0), 0);
  EXPECT_EQ(g_dlx_count, 0);
  EXPECT_EQ(min_cover_of(path, 1), 2);
  EXPECT_EQ(g_dlx_count, 1);
}

TEST(MinLinkCover, OnlyLinksInUseCount) {
  load_technique_grid(kXWingGivens, "");
  int path = make_logic_path(parse_set_names("R33 R73"), parse_set_names("C33 C43"));
  ASSERT_EQ(min_cover_of(path, 0), 2);
  g_set_flags[parse_set_names("C43")[0]] &= (u16)~SETF_LINK_USED;
  EXPECT_EQ(min_cover_of(path, 3), 0);
  EXPECT_EQ(g_dlx_count, 0);
  // Bounds of no room and out-of-range ids.
  g_set_flags[parse_set_names("C43")[0]] |= SETF_LINK_USED;
  EXPECT_EQ(min_cover_of(path, -2), 0);
  i16 truths[] = {-5, 2 * 9 + 2, 6 * 9 + 2, 400};
  i16 links[] = {81 + 2 * 9 + 2, 999, 81 + 3 * 9 + 2};
  EXPECT_EQ(dlx_min_link_cover(truths, 4, links, 3, 0), 2);
  EXPECT_EQ(dlx_min_link_cover(truths, -1, links, 3, 0), 0);
  EXPECT_EQ(dlx_min_link_cover(nullptr, 2, links, 3, 0), 0);
}

// Random logics of real puzzles: the size and number of covers agree with the brute force for
// slacks 0 to 2.
TEST(MinLinkCover, AgreesWithBruteForceOnRandomLogics) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(1251);
  int compared = 0, covered = 0;
  for (size_t k = 0; k < puzzles.size(); k += 3) {
    load_logic_grid(puzzles[k]);
    for (int i = 0; i < 25; i++) {
      RandomLogic L = random_logic(rng, 5, i % 5 == 4);
      if (L.truths.empty() || L.links.size() > 14) continue;
      int path = make_logic_path(L.truths, L.links);
      for (int slack = 0; slack <= 2; slack++) {
        long count = 0;
        int want = oracle_min_cover(L.truths, L.links, (int)L.truths.size() + slack, count);
        ASSERT_EQ(min_cover_of(path, slack), want) << "puzzle " << k << " logic " << i << " slack " << slack;
        ASSERT_EQ(g_dlx_count, count);
        compared++;
        if (want) covered++;
      }
    }
  }
  EXPECT_GT(compared, 150);
  EXPECT_GT(covered, 30);
}

// Nine cells that share no row, column or box, every digit open in them and nothing else open:
// each candidate lies alone in its row, column and box link, so the cells have 3^81 covers of 81
// links and none of fewer.
static int build_transversal_logic() {
  const int cols[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
  std::vector<int> open, truths, links;
  for (int r = 0; r < 9; r++) {
    truths.push_back(PLANE_N + r * 9 + cols[r]);
    for (int d = 0; d < 9; d++) {
      open.push_back(r * 81 + cols[r] * 9 + d);
      links.push_back(PLANE_R + r * 9 + d);
      links.push_back(PLANE_C + cols[r] * 9 + d);
      links.push_back(PLANE_B + (r / 3 * 3 + cols[r] / 3) * 9 + d);
    }
  }
  load_open_candidates(open);
  return make_logic_path(truths, links);
}

TEST(MinLinkCover, StopWordEndsTheSearch) {
  int path = build_transversal_logic();
  // Set before the call: nothing is counted.
  g_stop = 1;
  EXPECT_EQ(min_cover_of(path, 72), 0);
  EXPECT_EQ(g_dlx_count, 0);
  // Set while it runs: an enumeration that would not end in any lifetime returns.
  g_stop = 0;
  std::atomic<bool> done{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_stop = 1;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  int r = min_cover_of(path, 72);
  done = true;
  stopper.join();
  EXPECT_EQ(r, 0);
  EXPECT_GT(g_dlx_count, 0);
  EXPECT_EQ(g_min_cover, 81);
  g_stop = 0;
}

// ---- ALS covers ----

namespace {

struct CoverItem {
  int id;                // set id, or ALS index | COVER_ALS_FLAG
  std::set<int> nodes;
};

// Every exact cover of target by the items, by plain backtracking on the lowest uncovered node.
void oracle_covers(const std::vector<CoverItem>& items, const std::set<int>& target, std::set<int>& covered,
                   std::vector<int>& chosen, std::vector<std::vector<int>>& out) {
  int first = -1;
  for (int n : target)
    if (!covered.count(n)) {
      first = n;
      break;
    }
  if (first < 0) {
    std::vector<int> ids = chosen;
    std::sort(ids.begin(), ids.end());
    out.push_back(ids);
    return;
  }
  for (const CoverItem& it : items) {
    if (!it.nodes.count(first)) continue;
    bool fits = true;
    for (int n : it.nodes) fits = fits && target.count(n) && !covered.count(n);
    if (!fits) continue;
    for (int n : it.nodes) covered.insert(n);
    chosen.push_back(it.id);
    oracle_covers(items, target, covered, chosen, out);
    chosen.pop_back();
    for (int n : it.nodes) covered.erase(n);
  }
}

std::set<int> nodes_of(const NodeBitset& b) {
  std::set<int> out;
  for (int n = 0; n < g_inode && n < MAX_NODES; n++)
    if (bit_test(b, n)) out.insert(n);
  return out;
}

std::vector<std::vector<int>> kept_covers() {
  std::vector<std::vector<int>> out;
  for (int k = 0; k < g_dlx_count; k++) {
    std::vector<int> ids(g_cover_rows[k], g_cover_rows[k] + g_cover_flags[k]);
    std::sort(ids.begin(), ids.end());
    out.push_back(ids);
  }
  return out;
}

// The first ALS of cells whose members are cell sets.
int first_cell_als() {
  for (int a = 0; a < g_nals; a++)
    if (g_als_cand[a][0] <= 2) return a;
  return -1;
}

}  // namespace

TEST(AlsCovers, SetOnlyCoversAreDropped) {
  load_logic_grid(read_puzzles("logic_puzzles.txt")[0]);
  ASSERT_GT(find_all_als(), 0);
  int a = first_cell_als();
  ASSERT_GE(a, 0);
  std::vector<i16> cells(g_als_list[a], g_als_list[a] + g_als_size[a]);
  const NodeBitset& bits = g_als_bits[a];
  // The ALS's own cells cover it, but without an ALS.
  EXPECT_EQ(dlx_enum_als_covers(bits, cells.data(), (int)cells.size(), nullptr, 0), 0);
  EXPECT_EQ(g_dlx_count, 0);
  // With the ALS listed too, its cover alone is kept.
  i16 als[] = {(i16)a};
  ASSERT_EQ(dlx_enum_als_covers(bits, cells.data(), (int)cells.size(), als, 1), 1);
  EXPECT_EQ(g_cover_flags[0], 1);
  EXPECT_EQ(g_cover_rows[0][0], a | COVER_ALS_FLAG);
  // An ALS reaching outside the group takes no column.
  NodeBitset fewer = bits;
  bit_clear(fewer, first_bit(bits));
  EXPECT_EQ(dlx_enum_als_covers(fewer, nullptr, 0, als, 1), 0);
}

// Groups made of two ALSs and the cells around them: the kept covers are exactly the brute
// force's covers that hold an ALS.
TEST(AlsCovers, AgreeWithBruteForce) {
  std::vector<std::string> puzzles = read_puzzles("logic_puzzles.txt");
  std::mt19937 rng(7);
  int groups = 0, with_covers = 0;
  for (size_t k = 0; k < puzzles.size() && groups < 60; k += 2) {
    load_logic_grid(puzzles[k]);
    if (find_all_als() < 2) continue;
    for (int i = 0; i < 8; i++) {
      int a = (int)(rng() % g_nals), b = (int)(rng() % g_nals);
      NodeBitset bits = g_als_bits[a];
      for (int w = 0; w < NODE_WORDS; w++) bits.w[w] |= g_als_bits[b].w[w];
      std::set<int> target = nodes_of(bits);
      std::vector<CoverItem> items;
      std::vector<i16> sets, als;
      for (int s = 0; s < NSETS && sets.size() < ALS_COVER_LIST_MAX; s++) {
        std::set<int> n = nodes_of(g_set_bits[s]);
        if (n.empty() || !std::includes(target.begin(), target.end(), n.begin(), n.end())) continue;
        sets.push_back((i16)s);
        items.push_back({s, n});
      }
      for (int x = 0; x < g_nals && als.size() < ALS_COVER_LIST_MAX; x++) {
        std::set<int> n = nodes_of(g_als_bits[x]);
        if (!std::includes(target.begin(), target.end(), n.begin(), n.end())) continue;
        als.push_back((i16)x);
        items.push_back({x | COVER_ALS_FLAG, n});
      }
      std::set<int> covered;
      std::vector<int> chosen;
      std::vector<std::vector<int>> all, want;
      oracle_covers(items, target, covered, chosen, all);
      for (auto& c : all)
        if (std::any_of(c.begin(), c.end(), [](int id) { return id & COVER_ALS_FLAG; })) want.push_back(c);
      std::sort(want.begin(), want.end());
      int n = dlx_enum_als_covers(bits, sets.data(), (int)sets.size(), als.data(), (int)als.size());
      ASSERT_EQ(n, (int)want.size()) << "puzzle " << k << " ALS " << a << ", " << b;
      std::vector<std::vector<int>> got = kept_covers();
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want);
      groups++;
      if (n > 1) with_covers++;
    }
  }
  EXPECT_GE(groups, 40);
  EXPECT_GT(with_covers, 5);
}

TEST(AlsCovers, ListsLongerThanTheLimitAreCut) {
  load_logic_grid(read_puzzles("logic_puzzles.txt")[0]);
  ASSERT_GT(find_all_als(), 0);
  int a = first_cell_als();
  std::vector<i16> cells(g_als_list[a], g_als_list[a] + g_als_size[a]);
  std::vector<i16> als(ALS_COVER_LIST_MAX + 5, (i16)a);
  g_fake_windows.clear();
  // The ALS listed 54 times: 49 columns, each a cover of its own.
  EXPECT_EQ(dlx_enum_als_covers(g_als_bits[a], cells.data(), (int)cells.size(), als.data(), (int)als.size()),
            ALS_COVER_LIST_MAX);
  EXPECT_TRUE(g_fake_windows.logged("dlx_enum_als_covers: ALS_COVER_LIST_MAX\n", 3));
}
