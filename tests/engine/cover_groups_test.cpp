// Cover-set groups: the search against a brute-force subset oracle, its limits, the listing of
// a path's groups with the fill group, and showing and applying groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "puzzle_fixtures.h"
#include "render/logic_drawing.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

int R(int row, int d) { return row * 9 + d; }
int C(int col, int d) { return PLANE_C + col * 9 + d; }
int N(int row, int col) { return PLANE_N + row * 9 + col; }
int B(int box, int d) { return PLANE_B + box * 9 + d; }

// The grid holds exactly the listed (row, column, digit) candidates as open ones.
void open_only(const std::vector<std::tuple<int, int, int>>& cands) {
  memset(g_can_state, 0, sizeof g_can_state);
  for (auto [r, c, d] : cands) g_can_state[can_index(r, c, d)] = CAN_OPEN;
  rebuild_candidate_model();
}

NodeBitset union_of(const std::vector<int>& sets) {
  NodeBitset u{};
  for (int s : sets)
    if (s >= 0 && s < NSETS)
      for (int w = 0; w < NODE_WORDS; w++) u.w[w] |= g_set_bits[s].w[w];
  return u;
}

bool covers(const NodeBitset& have, const NodeBitset& need) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (need.w[w] & ~have.w[w]) return false;
  return true;
}

bool meets(int s, const NodeBitset& m) {
  for (int w = 0; w < NODE_WORDS; w++)
    if (g_set_bits[s].w[w] & m.w[w]) return true;
  return false;
}

// List positions held by a table entry.
std::vector<int> group_positions(const CoverGroupMask& g) {
  std::vector<int> out;
  for (int i = 0; i < 64 * COVER_GROUP_WORDS; i++)
    if (g.w[i >> 6] >> (i & 63) & 1) out.push_back(i);
  return out;
}

std::vector<int> group_sets(int k, const std::vector<int>& list) {
  std::vector<int> out;
  for (int p : group_positions(g_cover_groups[k])) out.push_back(list.at(p));
  return out;
}

// Every subset of the real (non-filler) positions of a list: which ones cover the mask.
struct SubsetOracle {
  int min_size = 0;                           // 0 when no subset covers
  std::vector<std::vector<int>> minimal;      // inclusion-minimal covers, as list positions
  std::set<std::vector<int>> all_covers;
};

SubsetOracle brute_force(const std::vector<int>& list, const std::vector<int>& real,
                         const NodeBitset& need) {
  SubsetOracle o;
  int n = (int)real.size();
  std::vector<NodeBitset> reach(1u << n);
  std::vector<char> is_cover(1u << n);
  reach[0] = NodeBitset{};
  for (u32 m = 1; m < (1u << n); m++) {
    int low = __builtin_ctz(m);
    reach[m] = reach[m & (m - 1)];
    if (list[real[low]] >= 0 && list[real[low]] < NSETS)
      for (int w = 0; w < NODE_WORDS; w++) reach[m].w[w] |= g_set_bits[list[real[low]]].w[w];
  }
  for (u32 m = 0; m < (1u << n); m++) is_cover[m] = covers(reach[m], need);
  for (u32 m = 0; m < (1u << n); m++) {
    if (!is_cover[m]) continue;
    std::vector<int> pos;
    for (int i = 0; i < n; i++)
      if (m >> i & 1) pos.push_back(real[i]);
    o.all_covers.insert(pos);
    int size = (int)pos.size();
    if (o.min_size == 0 || size < o.min_size) o.min_size = size;
    bool minimal = true;
    for (int i = 0; i < n && minimal; i++)
      if ((m >> i & 1) && is_cover[m & ~(1u << i)]) minimal = false;
    if (minimal) o.minimal.push_back(pos);
  }
  return o;
}

class CoverGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_stop = 0;   // searches run with the stop word clear, as under a command
  }
  void TearDown() override { g_stop = 1; }

  // A path of the given truths and links, its lists rebuilt and links flagged in use.
  static int add_path(const std::vector<int>& truths, const std::vector<int>& links) {
    std::vector<i16> t(truths.begin(), truths.end()), l(links.begin(), links.end());
    EXPECT_EQ(add_path_from_lists(t.data(), l.data(), (int)t.size(), (int)l.size(), 0), 0);
    int path = g_npaths - 1;
    GBg(path, SETF_LINK_USED);
    g_cur_path = path;
    return path;
  }
  static std::vector<int> listed_links(int path) {
    const i16* ll = path_link_list(path);
    return std::vector<int>(ll, ll + g_paths[path].nlinks);
  }
  static std::vector<int> link_ids(int path) {
    std::vector<int> out;
    for (int s = 0; s < NSETS; s++)
      if (set_bit_test(*path_links(path), s)) out.push_back(s);
    return out;
  }
};

// An X-Wing on digit 1: rows 1 and 5 hold it only in columns 2 and 7; the columns hold one more
// each, so the box sets are the only other links through the four corners.
class XWing : public CoverGroups {
 protected:
  void SetUp() override {
    CoverGroups::SetUp();
    open_only({{0, 1, 0}, {0, 6, 0}, {4, 1, 0}, {4, 6, 0}, {2, 1, 0}, {7, 6, 0}});
  }
  const std::vector<int> truths = {R(0, 0), R(4, 0)};
  // Ascending, as the path lists them: columns 2 and 7, then boxes 1, 3, 4 and 6.
  const std::vector<int> links = {C(1, 0), C(6, 0), B(0, 0), B(2, 0), B(3, 0), B(5, 0)};
};

// Random logics on fixture puzzles: every group the search stores covers and is new, every
// inclusion-minimal cover within the size bound is among them, the result is the oracle's
// minimum, and a second run over the same table adds nothing. The wide search gets the same
// sets spread among fillers that hold no base candidate, past position 64.
TEST_F(CoverGroups, SearchAgreesWithSubsetOracle) {
  auto puzzles = read_puzzles("logic_puzzles.txt");
  ASSERT_GE(puzzles.size(), 3u);
  std::mt19937 rng(1136);
  int cases_with_groups = 0, cases_without = 0, several_groups = 0;
  for (int round = 0; round < 240; round++) {
    if (round % 80 == 0) {
      reset_engine_state();
      g_stop = 0;
      load_puzzle_candidates(puzzles[round / 80].c_str());
      rebuild_candidate_model();
      ASSERT_LE(g_inode, MAX_NODES);
    }
    std::vector<int> sets_with_cands;
    for (int s = 0; s < NCONSTRAINTS; s++)
      if (g_set_count[s] >= 1) sets_with_cands.push_back(s);
    int nt = 1 + (int)(rng() % 4);
    std::vector<int> truths;
    for (int i = 0; i < nt; i++) truths.push_back(sets_with_cands[rng() % sets_with_cands.size()]);
    NodeBitset need = union_of(truths);
    std::vector<int> pool, fillers;
    for (int s = 0; s < NCONSTRAINTS; s++) {
      if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
      (meets(s, need) ? pool : fillers).push_back(s);
    }
    std::shuffle(pool.begin(), pool.end(), rng);
    pool.resize(std::min<size_t>(pool.size(), 4 + rng() % 9));
    int max_sets = 1 + (int)(rng() % 7);

    // Narrow list: the sets alone. Wide list: the same sets at random places among 64 to 100
    // fillers (and two ids that name no set).
    std::vector<int> narrow = pool, wide;
    std::vector<int> narrow_real(pool.size()), wide_real;
    for (size_t i = 0; i < pool.size(); i++) narrow_real[i] = (int)i;
    std::shuffle(fillers.begin(), fillers.end(), rng);
    int nfill = 64 + (int)(rng() % 37);
    wide.assign(fillers.begin(), fillers.begin() + nfill);
    wide[rng() % wide.size()] = -1;
    wide[rng() % wide.size()] = 400;
    for (int s : pool) wide.insert(wide.begin() + (rng() % (wide.size() + 1)), s);
    for (size_t i = 0; i < wide.size(); i++)
      if (std::find(pool.begin(), pool.end(), wide[i]) != pool.end()) wide_real.push_back((int)i);

    for (int width = 0; width < 2; width++) {
      const std::vector<int>& list = width ? wide : narrow;
      const std::vector<int>& real = width ? wide_real : narrow_real;
      SCOPED_TRACE(::testing::Message() << "round " << round << (width ? " wide" : " narrow"));
      std::vector<i16> ids(list.begin(), list.end());
      SubsetOracle o = brute_force(list, real, need);

      g_perm_mask = need;
      g_ngroups = 0;
      int r = width ? PBC4(ids.data(), (int)ids.size(), max_sets, 1000)
                    : PBC(ids.data(), (int)ids.size(), max_sets, 1000);
      std::set<std::vector<int>> found;
      for (int k = 0; k < g_new_groups; k++) {
        std::vector<int> pos = group_positions(g_cover_groups[k]);
        EXPECT_TRUE(o.all_covers.count(pos)) << "group " << k << " is not a cover of real sets";
        EXPECT_LE((int)pos.size(), max_sets);
        EXPECT_TRUE(found.insert(pos).second) << "group " << k << " stored twice";
      }
      bool in_bound = o.min_size != 0 && o.min_size <= max_sets;
      if (in_bound) {
        EXPECT_EQ(r, o.min_size);
        ASSERT_GT(g_new_groups, 0);
        EXPECT_EQ((int)group_positions(g_cover_groups[g_best_group]).size(), o.min_size);
        for (const auto& m : o.minimal)
          if ((int)m.size() <= max_sets) {
            EXPECT_TRUE(found.count(m)) << "a minimal cover missing";
          }
        cases_with_groups++;
        several_groups += g_new_groups > 1;
      } else {
        EXPECT_EQ(r, NO_COVER_GROUP);
        EXPECT_EQ(g_new_groups, 0);
        cases_without++;
      }
      // The same search behind its own groups finds nothing new.
      g_ngroups = g_new_groups;
      int again = width ? PBC4(ids.data(), (int)ids.size(), max_sets, 1000)
                        : PBC(ids.data(), (int)ids.size(), max_sets, 1000);
      EXPECT_EQ(g_new_groups, 0);
      EXPECT_EQ(again, NO_COVER_GROUP);

      // The classifier's count: truths + the first size from lo whose bound reaches the minimum.
      g_paths[0].ntruths = (i16)nt;
      int lo = (int)(rng() % 3), hi = lo + (int)(rng() % 4) - 1;
      int expect = 0;
      for (int size = lo; size <= hi && o.min_size; size++)
        if (nt + size >= o.min_size) {
          expect = nt + size;
          break;
        }
      int listed = g_ngroups;
      EXPECT_EQ(find_cover_groups_by_size(0, need, ids.data(), (int)ids.size(), lo, hi), expect)
          << "lo " << lo << " hi " << hi << " min " << o.min_size;
      EXPECT_EQ(g_ngroups, listed);   // the listing's table is not the count's
    }
  }
  // The random logics reach both outcomes and lists with several groups.
  EXPECT_GT(cases_with_groups, 60);
  EXPECT_GT(cases_without, 60);
  EXPECT_GT(several_groups, 30);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

// The classifier's count leaves the listing of the cover view as it was listed.
TEST_F(XWing, MinimumCoverIsTheTwoColumns) {
  int path = add_path(truths, links);
  int listed = GBc(path, 3, 0, 2);
  std::vector<CoverGroupMask> table(g_cover_groups, g_cover_groups + listed + 1);
  std::vector<i16> ids(links.begin(), links.end());
  NodeBitset need = union_of(truths);
  EXPECT_EQ(find_cover_groups_by_size(path, need, ids.data(), 6, 0, 4), 2);
  // The box sets alone need four links: none within three, found at size 2.
  std::vector<i16> boxes = {(i16)B(0, 0), (i16)B(2, 0), (i16)B(3, 0), (i16)B(5, 0)};
  EXPECT_EQ(find_cover_groups_by_size(path, need, boxes.data(), 4, 0, 1), 0);
  EXPECT_EQ(find_cover_groups_by_size(path, need, boxes.data(), 4, 0, 2), 4);
  // A bound below the start runs no search.
  EXPECT_EQ(find_cover_groups_by_size(path, need, ids.data(), 6, 3, 2), 0);
  EXPECT_EQ(g_ngroups, listed);
  EXPECT_EQ(g_cover_group, listed);
  EXPECT_EQ(memcmp(table.data(), g_cover_groups, table.size() * sizeof(CoverGroupMask)), 0);
  // One link that holds every base candidate of a one-truth logic: found at the first size.
  open_only({{0, 1, 0}, {0, 2, 0}, {5, 5, 3}});
  int single = add_path({R(0, 0)}, {B(0, 0), C(1, 0)});
  std::vector<i16> one = {(i16)C(1, 0), (i16)B(0, 0)};
  for (int lo : {0, 2})
    EXPECT_EQ(find_cover_groups_by_size(single, union_of({R(0, 0)}), one.data(), 2, lo, 5), 1 + lo);
}

TEST_F(XWing, ListingFindsTheGroupsAndTheFillGroup) {
  int path = add_path(truths, links);
  EXPECT_EQ(listed_links(path), links);
  int n = GBc(path, 3, 0, 2);
  EXPECT_GT(n, 3);
  EXPECT_EQ(g_ngroups, n);
  EXPECT_EQ(g_cover_group, n);
  EXPECT_EQ(g_ncover_sets, 6);
  EXPECT_EQ(g_groups_wide, 0);
  EXPECT_EQ(group_sets(0, links), (std::vector<int>{C(1, 0), C(6, 0)}));
  NodeBitset need = union_of(truths);
  std::set<std::vector<int>> seen;
  for (int k = 0; k < n; k++) {
    EXPECT_TRUE(covers(union_of(group_sets(k, links)), need)) << k;
    EXPECT_TRUE(seen.insert(group_positions(g_cover_groups[k])).second) << k;
    EXPECT_LE(group_positions(g_cover_groups[k]).size(), 4u);
  }
  EXPECT_EQ(group_sets(n, links), links);   // the fill group holds every listed link
  // Size 0 alone (at most two links) has the columns only; hi < 0 stops at the first size.
  EXPECT_EQ(GBc(path, 3, 0, 0), 1);
  EXPECT_EQ(GBc(path, 1, 0, -1), 1);
  EXPECT_EQ(group_sets(1, links), std::vector<int>{});   // no fill group without option 2
  // Option 1 searches only the links in use.
  g_set_flags[C(6, 0)] &= (u16)~SETF_LINK_USED;
  // Boxes 3 and 6 are then needed; column 2 or boxes 1 and 4 add the rest, and the search also
  // meets box 1 with column 2.
  EXPECT_EQ(GBc(path, 1, 0, 2), 3);
  EXPECT_EQ(g_ncover_sets, 5);
  std::vector<int> in_use = {C(1, 0), B(0, 0), B(2, 0), B(3, 0), B(5, 0)};
  EXPECT_EQ(group_sets(0, in_use), (std::vector<int>{C(1, 0), B(2, 0), B(5, 0)}));
  std::set<std::vector<int>> four;
  for (int k = 1; k < 3; k++) four.insert(group_sets(k, in_use));
  EXPECT_EQ(four, (std::set<std::vector<int>>{{B(0, 0), B(2, 0), B(3, 0), B(5, 0)},
                                              {C(1, 0), B(0, 0), B(2, 0), B(5, 0)}}));
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

TEST_F(XWing, UncoveredBaseCandidateGivesNoGroup) {
  // Row 1 column 7 lies in column 7 and box 3; neither is a link.
  std::vector<int> some = {C(1, 0), B(0, 0), B(3, 0), B(5, 0)};
  int path = add_path(truths, some);
  EXPECT_EQ(GBc(path, 3, 0, 4), 0);
  EXPECT_EQ(g_cover_group, 0);
  EXPECT_EQ(group_sets(0, some), some);   // the fill group is still written behind
  std::vector<i16> ids(some.begin(), some.end());
  EXPECT_EQ(find_cover_groups_by_size(path, union_of(truths), ids.data(), 4, 0, 8), 0);
  g_perm_mask = union_of(truths);
  EXPECT_EQ(PBC(ids.data(), 4, 10, 1000), NO_COVER_GROUP);
  EXPECT_EQ(PBC4(ids.data(), 4, 10, 1000), NO_COVER_GROUP);
  EXPECT_EQ(g_new_groups, 0);
}

TEST_F(XWing, TooManySetsStoreNothing) {
  g_perm_mask = union_of(truths);
  std::vector<i16> ids(129, (i16)C(1, 0));
  ids[128] = (i16)C(6, 0);
  const struct {
    bool wide;
    int n;
    const char* line;
    int style;
  } cases[] = {
      {false, 65, "PBC > 64\n", 3},
      {true, 129, "PBC4 > 128\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    g_fake_windows.clear();
    g_ngroups = 0;
    g_new_groups = 7;   // left from an earlier run
    int r = c.wide ? PBC4(ids.data(), c.n, 4, 1000) : PBC(ids.data(), c.n, 4, 1000);
    EXPECT_EQ(r, NO_COVER_GROUP);
    EXPECT_EQ(g_new_groups, 0);
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style));
  }
  // With 64 sets the narrow search refuses, the wide one runs.
  g_fake_windows.clear();
  EXPECT_EQ(PBC4(ids.data() + 65, 64, 4, 1000), 2);
  EXPECT_EQ(g_fake_windows.log_text(), "");
}

// The list width picks the search: 63 links the 64-bit one, 64 links the 128-bit one. The
// needed links sit last, so the wide masks must carry positions past 63.
TEST_F(XWing, ListingWidthFollowsTheLinkCount) {
  std::vector<int> extra;   // sets that hold no base candidate
  for (int s = 1; extra.size() < 62; s++)
    if (s != R(4, 0)) extra.push_back(s);
  for (int count : {63, 64}) {
    SCOPED_TRACE(count);
    std::vector<int> list(extra.begin(), extra.begin() + (count - 2));
    list.push_back(C(1, 0));
    list.push_back(C(6, 0));
    reset_edit_buffer();
    int path = add_path(truths, list);
    std::vector<int> listed = listed_links(path);
    ASSERT_EQ((int)listed.size(), count);
    EXPECT_EQ(GBc(path, 3, 0, 0), 1);
    EXPECT_EQ(g_groups_wide, count >= 64 ? 1 : 0);
    EXPECT_EQ(group_sets(0, listed), (std::vector<int>{C(1, 0), C(6, 0)}));
    EXPECT_EQ(group_sets(1, listed), listed);   // fill group
  }
}

// Ten single-candidate cell truths, each coverable by its own row or its own column: 1024 covers
// of ten links. The listing stops at the thousandth and writes the fill group behind it, in both
// widths (forty-four link sets without candidates pad the list to 64).
TEST_F(CoverGroups, FullTableKeepsRoomForTheFillGroup) {
  std::vector<std::tuple<int, int, int>> cands;
  std::vector<int> truths, links;
  for (int i = 0; i < 10; i++) {
    int d = i / 9, r = i % 9, c = (r + d) % 9;
    cands.push_back({r, c, d});
    truths.push_back(N(r, c));
    links.push_back(R(r, d));
    links.push_back(C(c, d));
  }
  open_only(cands);
  for (int pad : {0, 44}) {
    SCOPED_TRACE(pad);
    std::vector<int> list = links;
    for (int s = 0; (int)list.size() < 20 + pad; s++)
      if (g_set_count[s] == 0) list.push_back(s);
    reset_edit_buffer();
    int path = add_path(truths, list);
    std::vector<int> listed = listed_links(path);
    EXPECT_EQ(GBc(path, 3, 0, 0), MAX_COVER_GROUPS + 1);
    EXPECT_EQ(g_cover_group, 1000);
    EXPECT_EQ(g_groups_wide, pad ? 1 : 0);
    EXPECT_EQ(group_sets(1000, listed), listed);
    for (int k : {0, 500, 999}) EXPECT_EQ(group_sets(k, listed).size(), 10u);
    // A search over the full table stores nothing and leaves the fill group alone.
    std::vector<i16> ids(listed.begin(), listed.end());
    EXPECT_EQ(PBC4(ids.data(), (int)ids.size(), 10, 1000), NO_COVER_GROUP);
    EXPECT_EQ(g_new_groups, 0);
    EXPECT_EQ(group_sets(1000, listed), listed);
  }
}

// Seven single-candidate cell truths whose cells are listed many times over, with room for six
// links: no cover fits, and the search tries every order of the copies until its step limit.
TEST_F(CoverGroups, StepLimitAndStopEndTheSearch) {
  std::vector<std::tuple<int, int, int>> cands;
  std::vector<int> truths;
  for (int i = 0; i < 7; i++) {
    cands.push_back({i, i, 0});
    truths.push_back(N(i, i));
  }
  open_only(cands);
  g_perm_mask = union_of(truths);
  struct Case {
    bool wide;
    int copies;
    const char* line;
    int style;
  } cases[] = {
      {false, 9, "PBC over\n", 1},
      {true, 18, "PBC4:limit\n", 4},
  };
  std::vector<i16> links;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    links.clear();
    for (int k = 0; k < c.copies; k++)
      for (int t : truths) links.push_back((i16)t);
    g_fake_windows.clear();
    g_ngroups = 0;
    int n = (int)links.size();
    EXPECT_EQ(c.wide ? PBC4(links.data(), n, 6, 1000) : PBC(links.data(), n, 6, 1000), -1);
    EXPECT_EQ(g_new_groups, 0);
    EXPECT_TRUE(g_fake_windows.logged(c.line, c.style));
    // One more link allowed: the first order found is a group.
    EXPECT_EQ(c.wide ? PBC4(links.data(), n, 7, 1) : PBC(links.data(), n, 7, 1), 7);
  }
  // A stop request ends a search with -1; a listing then counts no group and writes no fill.
  g_stop = 1;
  g_perm_mask = union_of(truths);
  EXPECT_EQ(PBC(links.data(), 7, 7, 1000), -1);
  std::vector<int> rows;
  for (int i = 0; i < 7; i++) rows.push_back(R(i, 0));
  int path = add_path(truths, rows);
  g_cover_groups[0] = CoverGroupMask{{5, 0, 0, 0}};
  EXPECT_EQ(GBc(path, 3, 0, 2), 0);
  EXPECT_EQ(g_cover_group, 0);
  EXPECT_EQ(g_cover_groups[0].w[0], 5u);
}

TEST_F(XWing, SelectingAGroupFlagsItsLinks) {
  int path = add_path(truths, links);
  int n = GBc(path, 3, 0, 2);
  auto flagged = [&] {
    std::vector<int> out;
    for (int s : links)
      if (g_set_flags[s] & SETF_LINK_USED) out.push_back(s);
    return out;
  };
  select_cover_group(0);
  EXPECT_EQ(flagged(), (std::vector<int>{C(1, 0), C(6, 0)}));
  select_cover_group(n);
  EXPECT_EQ(flagged(), links);
  select_cover_group(0);
  for (int k : {-1, n + 1}) {
    select_cover_group(k);
    EXPECT_EQ(flagged(), (std::vector<int>{C(1, 0), C(6, 0)})) << k;
  }
}

TEST_F(XWing, ApplyingOneGroupMakesItThePathsLinks) {
  int path = add_path(truths, links);
  int n = GBc(path, 3, 0, 2);
  int k = 1;
  std::vector<int> group = group_sets(k, links);
  ASSERT_EQ(group.size(), 3u);
  g_logic_mode = LM_COVER_VIEW;
  g_logic_item = k;
  g_pending_cmd = PENDING_APPLY_COVER_GROUP;
  EXPECT_EQ(run_pending_command(), CMD_REBUILD);
  EXPECT_EQ(listed_links(path), group);
  std::vector<int> sorted = group;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(link_ids(path), sorted);
  for (int s : links)
    EXPECT_EQ((g_set_flags[s] & SETF_LINK_USED) != 0,
              std::find(group.begin(), group.end(), s) != group.end()) << s;
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT);
  EXPECT_EQ(g_fake_windows.count("update_panel_cursor"), 1);
  // One undo brings the old links back.
  history_undo();
  EXPECT_EQ(link_ids(path), (std::vector<int>{C(1, 0), C(6, 0), B(0, 0), B(2, 0), B(3, 0), B(5, 0)}));
  // A group past the table applies nothing but still leaves the view.
  g_logic_mode = LM_COVER_VIEW;
  g_pending_cmd = PENDING_APPLY_COVER_GROUP;
  apply_cover_groups(path, n + 1);
  EXPECT_EQ(link_ids(path).size(), 6u);
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT);
}

TEST_F(XWing, ApplyingAllGroupsMakesAPathPerGroupAndTheFill) {
  int source = add_path(truths, links);
  int n = GBc(source, 3, 0, 1);   // up to three links
  ASSERT_GE(n, 3);
  g_logic_mode = LM_COVER_VIEW;
  g_pending_cmd = PENDING_APPLY_COVER_GROUPS;
  apply_cover_groups(source, 0);
  ASSERT_EQ(g_npaths, 1 + n + 1);
  for (int g = 0; g <= n; g++) {
    int p = source + 1 + g;
    SCOPED_TRACE(g);
    std::vector<int> want = group_sets(g, links);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(link_ids(p), want);
    EXPECT_EQ(memcmp(path_truths(p), path_truths(source), sizeof(SetBitset)), 0);
    EXPECT_EQ(g_paths[p].ntruths, 2);
  }
  // The last holds every listed link; the new paths share one list, which holds the last.
  EXPECT_EQ(listed_links(source + n + 1), links);
  EXPECT_EQ(g_cur_path, source + n + 1);
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT);

  // A buffer with room for two more keeps the two paths made before it filled.
  g_npaths = MAX_PATHS_HELD - 2;
  g_logic_mode = LM_COVER_VIEW;
  apply_cover_groups(source, 0);
  EXPECT_EQ(g_npaths, MAX_PATHS_HELD);
  std::vector<int> second = group_sets(1, links);
  std::sort(second.begin(), second.end());
  EXPECT_EQ(link_ids(MAX_PATHS_HELD - 1), second);
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT);
}

TEST_F(XWing, ApplyingOverAnEmptyTableKeepsTheLinksInUse) {
  int path = add_path(truths, links);
  g_set_flags[B(0, 0)] &= (u16)~SETF_LINK_USED;
  g_set_flags[B(3, 0)] &= (u16)~SETF_LINK_USED;
  g_ngroups = 0;
  g_cover_group = 0;
  for (int bit : {PENDING_APPLY_COVER_GROUPS, PENDING_APPLY_COVER_GROUP}) {
    SCOPED_TRACE(bit);
    g_fake_windows.clear();
    g_pending_cmd = bit;
    g_logic_mode = LM_COVER_VIEW;
    apply_cover_groups(path, 0);
    EXPECT_EQ(listed_links(path), (std::vector<int>{C(1, 0), C(6, 0), B(2, 0), B(5, 0)}));
    EXPECT_EQ(link_ids(path), (std::vector<int>{C(1, 0), C(6, 0), B(2, 0), B(5, 0)}));
    EXPECT_TRUE(g_fake_windows.logged("Using fill sets\n", 4));
    EXPECT_EQ(g_npaths, 1);
    EXPECT_EQ(g_logic_mode, LM_SET_EDIT);
  }
}

}  // namespace
