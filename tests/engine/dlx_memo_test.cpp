// The search memo: a search that replays the solutions below a state it met before gives the same
// solutions in the same order as the plain search, leaves the matrix as it found it, and stands
// aside where a replay could not be exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dlx_check.h"
#include "engine/dlx.h"
#include "engine/dlx_memo.h"

namespace {

using Sols = std::vector<std::vector<int>>;

// Problems shaped like a logic of several digits: per block, truth rows (exactly one candidate)
// over a square of candidate columns with holes, and link rows (at most one: an implied slack
// column) per column of the square; cross links join candidates of two blocks. Blocks without
// cross links make a cross product, which the plain search enumerates as a tree.
struct Shape {
  const char* what;
  int blocks;
  int size;
  int holes_percent;
  int cross_links;
  unsigned seed;
};

struct Problem {
  int rows = 0, cols = 0;
  std::vector<std::pair<int, int>> entries;
  std::vector<int> implied;
  std::vector<int> row_mult;  // empty: all 1
  std::vector<int> col_mult;
};

Problem make_problem(const Shape& s) {
  std::mt19937 rng(s.seed);
  Problem p;
  std::vector<std::vector<int>> cand(s.blocks * s.size * s.size, std::vector<int>());
  std::vector<int> col_of(s.blocks * s.size * s.size, -1);
  for (int b = 0; b < s.blocks; b++)
    for (int i = 0; i < s.size; i++) {
      int truth = p.rows++;
      for (int j = 0; j < s.size; j++) {
        bool hole = (int)(rng() % 100) < s.holes_percent && j != (i + b) % s.size;
        if (hole) continue;
        int c = p.cols++;
        col_of[(b * s.size + i) * s.size + j] = c;
        p.entries.push_back({truth, c});
      }
    }
  auto link = [&](const std::vector<int>& members) {
    int row = p.rows++;
    for (int c : members) p.entries.push_back({row, c});
    int slack = p.cols++;
    p.entries.push_back({row, slack});
    p.implied.push_back(slack);
  };
  for (int b = 0; b < s.blocks; b++)
    for (int j = 0; j < s.size; j++) {
      std::vector<int> members;
      for (int i = 0; i < s.size; i++)
        if (int c = col_of[(b * s.size + i) * s.size + j]; c >= 0) members.push_back(c);
      link(members);
    }
  int ncand = (int)col_of.size();
  for (int k = 0; k < s.cross_links; k++) {
    int a = col_of[rng() % ncand], b = col_of[rng() % ncand];
    if (a >= 0 && b >= 0 && a / (s.size * s.size) != b / (s.size * s.size) && a != b) link({a, b});
  }
  return p;
}

DlxMatrix* build(const Problem& p) {
  DlxMatrix* m = dlx_alloc(p.rows, p.cols);
  for (int r = 0; r < p.rows; r++) EXPECT_EQ(dlx_decl_row(m, r, p.row_mult.empty() ? 1 : p.row_mult[r]), DLX_OK);
  for (int c = 0; c < p.cols; c++) EXPECT_EQ(dlx_decl_col(m, c, p.col_mult.empty() ? 1 : p.col_mult[c]), DLX_OK);
  for (auto [r, c] : p.entries) EXPECT_EQ(dlx_decl_entry(m, r, c), DLX_OK);
  for (int c : p.implied) EXPECT_EQ(dlx_set_implied(m, c), DLX_OK);
  return m;
}

Sols solve(DlxMatrix* m) {
  Sols out;
  int len = 0;
  while (const int* sol = dlx_solve_next(m, &len)) out.emplace_back(sol, sol + len);
  return out;
}

Sols plain_solutions(const Problem& p, const std::vector<int>& pushes = {}) {
  DlxMatrix* m = build(p);
  EXPECT_EQ(dlx_set_memo(m, 0), DLX_OK);
  for (int c : pushes) EXPECT_EQ(dlx_push(m, c), DLX_OK);
  Sols out = solve(m);
  dlx_free(m);
  return out;
}

const Shape kShapes[] = {
    {"cross product of four blocks", 4, 4, 20, 0, 1},
    {"cross product of three full blocks", 3, 4, 0, 0, 2},
    {"blocks joined by cross links", 3, 5, 30, 12, 3},
    {"one block of seven", 1, 7, 25, 0, 4},
    {"many cross links", 3, 5, 15, 40, 5},
};

TEST(DlxMemo, SolutionsAndTheirOrderAreThoseOfThePlainSearch) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.what);
    Problem p = make_problem(s);
    Sols plain = plain_solutions(p);
    ASSERT_GT(plain.size(), 300u) << "big enough for the memo to start";
    for (int pushed : {-1, 0}) {
      DlxMatrix* m = build(p);
      if (pushed >= 0) {
        ASSERT_EQ(dlx_push(m, pushed), DLX_OK);
      }
      DlxSnapshot before = dlx_snapshot(m);
      Sols with_memo = solve(m);
      EXPECT_TRUE(dlx_snapshot(m) == before) << "matrix restored";
      if (pushed < 0) {
        EXPECT_EQ(with_memo, plain);
        // The memo did the work: far fewer states searched than solutions given.
        ASSERT_NE(m->memo, nullptr);
        EXPECT_GT(m->memo->nnodes, 0);
        if (s.blocks > 1 && s.cross_links == 0) {
          EXPECT_LT(m->memo->nnodes * 4, (int)plain.size());
        }
      } else {
        EXPECT_EQ(with_memo, plain_solutions(p, {pushed}));
      }
      dlx_free(m);
    }
  }
}

// The count of a cross product is the product of its blocks' counts.
TEST(DlxMemo, CrossProductCountIsTheProductOfItsBlocks) {
  Shape s = kShapes[0];
  size_t product = 1;
  for (int b = 0; b < s.blocks; b++) {
    Problem whole = make_problem(s);
    // Block b alone: its truth rows, its link rows and their columns.
    Problem one;
    std::vector<int> row_map(whole.rows, -1), col_map(whole.cols, -1);
    int per_block_links = s.size;
    for (int r = 0; r < whole.rows; r++) {
      bool truth_of_b = r / s.size == b && r < s.blocks * s.size;
      int link = r - s.blocks * s.size;
      bool link_of_b = link >= 0 && link / per_block_links == b;
      if (truth_of_b || link_of_b) row_map[r] = one.rows++;
    }
    for (auto [r, c] : whole.entries)
      if (row_map[r] >= 0) {
        if (col_map[c] < 0) col_map[c] = one.cols++;
        one.entries.push_back({row_map[r], col_map[c]});
      }
    for (int c : whole.implied)
      if (col_map[c] >= 0) one.implied.push_back(col_map[c]);
    product *= plain_solutions(one).size();
  }
  DlxMatrix* m = build(make_problem(s));
  EXPECT_EQ(solve(m).size(), product);
  dlx_free(m);
}

// Ending a search in the middle of a replay restores the matrix; the next search gives all.
TEST(DlxMemo, EndingASearchMidwayRestoresTheMatrix) {
  Problem p = make_problem(kShapes[0]);
  Sols plain = plain_solutions(p);
  DlxMatrix* m = build(p);
  DlxSnapshot before = dlx_snapshot(m);
  for (size_t stop : {size_t(1), size_t(300), plain.size() / 2, plain.size() - 1}) {
    SCOPED_TRACE(stop);
    int len = 0;
    for (size_t k = 0; k < stop; k++) {
      const int* sol = dlx_solve_next(m, &len);
      ASSERT_NE(sol, nullptr);
      ASSERT_EQ(std::vector<int>(sol, sol + len), plain[k]);
    }
    EXPECT_EQ(dlx_end_search(m), DLX_OK);
    EXPECT_TRUE(dlx_snapshot(m) == before);
    EXPECT_EQ(dlx_check_rings(m), "");
    EXPECT_EQ(dlx_declaring_open(m), 1);
  }
  EXPECT_EQ(solve(m), plain);
  dlx_free(m);
}

// A memo that runs out of room stops recording and the search goes on plainly.
TEST(DlxMemo, FullMemoKeepsTheSolutions) {
  Problem p = make_problem(kShapes[2]);
  Sols plain = plain_solutions(p);
  for (int states : {1, 7, 60}) {
    SCOPED_TRACE(states);
    DlxMatrix* m = build(p);
    ASSERT_EQ(dlx_set_memo(m, states), DLX_OK);
    EXPECT_EQ(solve(m), plain);
    ASSERT_NE(m->memo, nullptr);
    EXPECT_EQ(m->memo->full, 1);
    EXPECT_LE(m->memo->nnodes, states);
    dlx_free(m);
  }
  DlxMatrix* m = build(p);
  EXPECT_EQ(dlx_set_memo(m, -1), DLX_EINVAL);
  int len;
  ASSERT_NE(dlx_solve_next(m, &len), nullptr);
  EXPECT_EQ(dlx_set_memo(m, 0), DLX_EBUSY);
  dlx_free(m);
}

// Where the search reads more than the state (an accept or filter function, a depth limit,
// multiplicities above 1) the memo stands aside: the callbacks see every step they see without.
struct Calls {
  int n = 0;
};

int accept_most(void* data, int depth, const int* stack) {
  static_cast<Calls*>(data)->n++;
  unsigned h = 7;
  for (int i = 0; i < depth; i++) h = h * 31 + (unsigned)stack[i];
  return h % 29 != 0;
}

int filter_some(void* data, int depth, const int* stack, int col) {
  static_cast<Calls*>(data)->n++;
  unsigned h = 11 + (unsigned)col;
  for (int i = 0; i < depth; i++) h = h * 37 + (unsigned)stack[i];
  return h % 97 != 0;
}

TEST(DlxMemo, StandsAsideWhereAReplayCouldDiffer) {
  Problem base = make_problem(kShapes[0]);
  // Two more rows, covered by one column together or by two apart: solutions of two lengths,
  // which a depth limit between them tells apart.
  int x = base.rows++, y = base.rows++;
  int both = base.cols++, only_x = base.cols++, only_y = base.cols++;
  base.entries.insert(base.entries.end(), {{x, both}, {y, both}, {x, only_x}, {y, only_y}});
  size_t longest = 0;
  for (const auto& sol : plain_solutions(base)) longest = std::max(longest, sol.size());
  enum Kind { ACCEPT, FILTER, DEPTH, ROW_MULT, COL_MULT };
  for (Kind kind : {ACCEPT, FILTER, DEPTH, ROW_MULT, COL_MULT}) {
    SCOPED_TRACE(kind);
    Problem p = base;
    if (kind == ROW_MULT) {
      // A row to be covered twice by three columns of its own.
      int r = p.rows++;
      for (int k = 0; k < 3; k++) p.entries.push_back({r, p.cols++});
      p.row_mult.assign(p.rows, 1);
      p.row_mult[r] = 2;
    }
    if (kind == COL_MULT) {
      p.col_mult.assign(p.cols, 1);
      p.col_mult[1] = 2;
    }
    auto run = [&](bool memo, Calls* calls) {
      DlxMatrix* m = build(p);
      if (!memo) {
        EXPECT_EQ(dlx_set_memo(m, 0), DLX_OK);
      }
      if (kind == ACCEPT) dlx_set_accept(m, accept_most, calls);
      if (kind == FILTER) dlx_set_filter(m, filter_some, calls);
      if (kind == DEPTH) g_dlx_depth_limit = (int)longest - 1;
      Sols out = solve(m);
      g_dlx_depth_limit = 0;
      EXPECT_EQ(m->memo, nullptr) << "no memo started";
      dlx_free(m);
      return out;
    };
    Calls plain_calls, memo_calls;
    Sols plain = run(false, &plain_calls);
    Sols with_memo = run(true, &memo_calls);
    EXPECT_GT(plain.size(), 50u);
    EXPECT_EQ(with_memo, plain);
    EXPECT_EQ(memo_calls.n, plain_calls.n);
  }
}

}  // namespace
