/*
 * Tests an exact cover solver on small matrices: hand-made cases with known answers, then random
 * ones compared with a brute-force enumeration or a second search. build turns a Problem into a
 * matrix, all_solutions drains its search under a ring check, and snapshots show whether the
 * matrix came back unchanged. The calls have an order: declare, push, search, end the search, pop.
 * A push or a search under way closes declaring, and a search under way refuses pushes, pops and
 * new callbacks. The depth limit is global, so its test resets it to 0.
 */
#include "engine/dlx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "dlx_check.h"

namespace {

// A problem as the tests declare it: multiplicities of rows and columns and the entries.
struct Problem {
  std::vector<int> row_mult;
  std::vector<int> col_mult;
  std::vector<std::pair<int, int>> entries;  // (row, column)
};

// Rows and columns go in before the entries, because an entry that names an undeclared row or
// column is refused with DLX_ENOENT. The caller frees the matrix.
DlxMatrix* build(const Problem& p) {
  DlxMatrix* m = dlx_alloc((int)p.row_mult.size(), (int)p.col_mult.size());
  for (size_t r = 0; r < p.row_mult.size(); r++) EXPECT_EQ(dlx_decl_row(m, (int)r, p.row_mult[r]), 0);
  for (size_t c = 0; c < p.col_mult.size(); c++) EXPECT_EQ(dlx_decl_col(m, (int)c, p.col_mult[c]), 0);
  for (auto [r, c] : p.entries) EXPECT_EQ(dlx_decl_entry(m, r, c), 0);
  return m;
}

// The ring checker as an accept function: it runs at every depth the search reaches.
struct RingWatch {
  const DlxMatrix* m = nullptr;
  int calls = 0;
  std::string first_error;
};

// Returns 1 whatever it finds, so the check prunes nothing and the solutions stay those of an
// unwatched search. The first error is kept and later ones are dropped.
int check_at_step(void* data, int, const int*) {
  RingWatch* w = static_cast<RingWatch*>(data);
  w->calls++;
  std::string e = dlx_check_rings(w->m);
  if (!e.empty() && w->first_error.empty()) w->first_error = e;
  return 1;
}

// Every solution in the order returned, checking the rings after each step.
std::vector<std::vector<int>> all_solutions(DlxMatrix* m) {
  RingWatch watch;
  watch.m = m;
  // An accept function makes the search memo stand aside, so callers of this helper exercise the
  // plain search.
  EXPECT_EQ(dlx_set_accept(m, check_at_step, &watch), 0);
  std::vector<std::vector<int>> out;
  int len = 0;
  while (const int* sol = dlx_solve_next(m, &len)) {
    out.emplace_back(sol, sol + len);
    EXPECT_EQ(dlx_check_rings(m), "");
  }
  EXPECT_EQ(watch.first_error, "");
  EXPECT_EQ(dlx_check_rings(m), "");
  // watch lives in this frame, so the matrix must let go of it before the return. This works only
  // after the null that ended the loop: with a search under way the call gives DLX_EBUSY.
  EXPECT_EQ(dlx_set_accept(m, nullptr, nullptr), 0);
  return out;
}

using Sols = std::vector<std::vector<int>>;

// Expected solutions are compared in the order the search gives them, without sorting. In the case
// of a multiplicity 2 column, the row needs two covers: X twice gives {X, X}, X once leaves one
// for Y and gives {X, Y}, and {Y, Y} is impossible because Y has multiplicity 1.
TEST(DlxEdgeCases, SolutionsInOrder) {
  const int X = 0, Y = 1, Z = 2;
  struct Case {
    const char* what;
    Problem p;
    std::vector<int> pushes;
    Sols expect;
  } cases[] = {
      {"no rows: one empty solution", {{}, {1, 1}, {}}, {}, {{}}},
      {"a row without entries: unsolvable", {{1, 1}, {1}, {{0, 0}}}, {}, {}},
      {"x covers a and b, or y and z", {{1, 1}, {1, 1, 1}, {{0, X}, {1, X}, {0, Y}, {1, Z}}}, {}, {{X}, {Y, Z}}},
      {"a row of multiplicity 2 over x, y, z", {{2}, {1, 1, 1}, {{0, X}, {0, Y}, {0, Z}}}, {}, {{X, Y}, {X, Z}, {Y, Z}}},
      {"a column of multiplicity 2 fills a row of multiplicity 2 alone",
       {{2}, {2, 1}, {{0, X}, {0, Y}}}, {}, {{X, X}, {X, Y}}},
      {"pushed y comes first", {{1, 1}, {1, 1, 1}, {{0, X}, {1, X}, {0, Y}, {1, Z}}}, {Y}, {{Y, Z}}},
      {"pushed x alone covers everything", {{1, 1}, {1, 1, 1}, {{0, X}, {1, X}, {0, Y}, {1, Z}}}, {X}, {{X}}},
      {"a pushed column covering the only row", {{1}, {1}, {{0, X}}}, {X}, {{X}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    DlxMatrix* m = build(c.p);
    DlxSnapshot before = dlx_snapshot(m);
    for (int col : c.pushes) ASSERT_EQ(dlx_push(m, col), 0);
    EXPECT_EQ(all_solutions(m), c.expect);
    // The search has run out, so the matrix is idle although the pushes are still held. The
    // snapshot dates from before the pushes, so they have to be popped before the comparison.
    EXPECT_TRUE(dlx_idle(m));
    while (dlx_pushed_count(m)) ASSERT_EQ(dlx_pop(m), 0);
    EXPECT_TRUE(dlx_snapshot(m) == before) << "every header restored";
    EXPECT_EQ(dlx_declaring_open(m), 1);
    dlx_free(m);
  }
}

// One matrix goes through the whole sequence, so later expectations rest on earlier calls. A
// refused call declares nothing: row 1 is still undeclared after its multiplicity of 0 was turned
// down, which the entry check below relies on.
TEST(DlxEdgeCases, DeclarationCodes) {
  DlxMatrix* m = dlx_alloc(2, 3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(dlx_decl_row(m, 0, 1), DLX_OK);
  EXPECT_EQ(dlx_decl_row(m, 0, 1), DLX_EEXIST);
  EXPECT_EQ(dlx_decl_row(m, 2, 1), DLX_EINVAL);
  EXPECT_EQ(dlx_decl_row(m, -1, 1), DLX_EINVAL);
  EXPECT_EQ(dlx_decl_row(m, 1, 0), DLX_EINVAL);  // a row never to be covered is refused
  EXPECT_EQ(dlx_decl_col(m, 0, 1), DLX_OK);
  EXPECT_EQ(dlx_decl_col(m, 1, 1), DLX_OK);
  EXPECT_EQ(dlx_decl_col(m, 3, 1), DLX_EINVAL);
  EXPECT_EQ(dlx_decl_col(m, 1, 1), DLX_EEXIST);
  EXPECT_EQ(dlx_decl_entry(m, 0, 0), DLX_OK);
  EXPECT_EQ(dlx_decl_entry(m, 0, 0), DLX_EEXIST);
  EXPECT_EQ(dlx_decl_entry(m, 1, 0), DLX_ENOENT);  // row 1 undeclared
  EXPECT_EQ(dlx_decl_entry(m, 0, 2), DLX_ENOENT);  // column 2 undeclared
  EXPECT_EQ(dlx_decl_entry(m, 0, 3), DLX_EINVAL);
  // What got through is row 0, columns 0 and 1 and the entry (0, 0).
  EXPECT_EQ(dlx_row_count(m), 1);
  EXPECT_EQ(dlx_col_count(m), 2);
  EXPECT_TRUE(dlx_entry_set(m, 0, 0));
  EXPECT_FALSE(dlx_entry_set(m, 0, 1));
  // The queries accept an index outside the matrix and answer false, where the declaring calls
  // give DLX_EINVAL.
  EXPECT_FALSE(dlx_entry_set(m, 5, 0));
  EXPECT_TRUE(dlx_row_declared(m, 0));
  EXPECT_FALSE(dlx_row_declared(m, 1));
  EXPECT_FALSE(dlx_col_declared(m, -1));

  EXPECT_EQ(dlx_push(m, 2), DLX_ENOENT);  // undeclared
  EXPECT_EQ(dlx_push(m, 9), DLX_ENOENT);  // out of range
  EXPECT_EQ(dlx_push(m, 1), DLX_EINVAL);  // no entries
  EXPECT_EQ(dlx_pop(m), DLX_ENOENT);
  EXPECT_EQ(dlx_push(m, 0), DLX_OK);
  // A push closes declaring by itself, before any search has begun.
  EXPECT_EQ(dlx_declaring_open(m), 0);
  EXPECT_EQ(dlx_decl_row(m, 1, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_decl_col(m, 2, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_decl_entry(m, 0, 1), DLX_EBUSY);
  int pushed[4];
  EXPECT_EQ(dlx_get_pushed(m, pushed), 1);
  EXPECT_EQ(pushed[0], 0);

  int len;
  // Column 0 is pushed and covers the only declared row, so a first solution exists. Returning it
  // leaves the search under way, which is what the DLX_EBUSY answers below depend on.
  ASSERT_NE(dlx_solve_next(m, &len), nullptr);
  EXPECT_FALSE(dlx_idle(m));
  EXPECT_EQ(dlx_push(m, 0), DLX_EBUSY);
  EXPECT_EQ(dlx_pop(m), DLX_EBUSY);
  EXPECT_EQ(dlx_set_accept(m, nullptr, nullptr), DLX_EBUSY);
  EXPECT_EQ(dlx_set_filter(m, nullptr, nullptr), DLX_EBUSY);
  EXPECT_EQ(dlx_end_search(m), DLX_OK);
  EXPECT_TRUE(dlx_idle(m));
  EXPECT_EQ(dlx_pop(m), DLX_OK);
  // Declaring opens again only now: ending the search was not enough while column 0 was still
  // pushed.
  EXPECT_EQ(dlx_declaring_open(m), 1);
  EXPECT_EQ(dlx_check_rings(m), "");
  dlx_free(m);

  EXPECT_EQ(dlx_alloc(-1, 3), nullptr);
  EXPECT_EQ(dlx_alloc(DLX_MAX_CAP + 1, 1), nullptr);
  // The product is 10,000,000,000, more than a 32-bit int can hold, so a size check that
  // multiplies needs a wider type.
  EXPECT_EQ(dlx_alloc(100000, 100000), nullptr);  // past DLX_MAX_ENTRIES
}

TEST(DlxEdgeCases, PushesThatShareARow) {
  // Columns x and y share row a of multiplicity 1: once x is forced, y can no longer be.
  DlxMatrix* m = build({{1, 1}, {1, 1}, {{0, 0}, {0, 1}, {1, 1}}});
  DlxSnapshot before = dlx_snapshot(m);
  EXPECT_EQ(dlx_push(m, 0), DLX_OK);
  // The refused push must leave no trace: the count stays at 1, the rings stay whole, and a single
  // pop leads back to the snapshot.
  EXPECT_EQ(dlx_push(m, 1), DLX_EINVAL);
  EXPECT_EQ(dlx_pushed_count(m), 1);
  EXPECT_EQ(dlx_check_rings(m), "");
  EXPECT_EQ(all_solutions(m), Sols{}) << "row b has no column left";
  EXPECT_EQ(dlx_pop(m), DLX_OK);
  EXPECT_TRUE(dlx_snapshot(m) == before);
  dlx_free(m);
}

// Three rows, each coverable by its own column or by a shared one: many solutions of depth 1..3.
Problem three_ways() {
  // Column 0 covers all three rows and columns 1, 2 and 3 cover one row each. Column 0 therefore
  // combines with none of the others, and the solutions are exactly {0} and {1, 2, 3}.
  return {{1, 1, 1}, {1, 1, 1, 1}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 2}, {2, 3}}};
}

TEST(DlxEdgeCases, DepthLimitAndCallbacks) {
  {
    DlxMatrix* m = build(three_ways());
    // With a limit of 2, {0} fits at depth 1 and {1, 2, 3} would need depth 3.
    g_dlx_depth_limit = 2;
    Sols sols = all_solutions(m);
    g_dlx_depth_limit = 0;
    EXPECT_EQ(sols, (Sols{{0}})) << "the solution of three columns is cut";
    dlx_free(m);
  }
  {
    // An accept function that refuses every partial solution deeper than one column.
    DlxMatrix* m = build(three_ways());
    // Returning 0 at depth 2 drops the branch that starts with column 1, so {1, 2, 3} is never
    // completed. The lambda captures nothing because the solver takes a plain function pointer;
    // state would travel through the data argument.
    ASSERT_EQ(dlx_set_accept(m, [](void*, int depth, const int*) { return depth <= 1 ? 1 : 0; }, nullptr), 0);
    int len;
    const int* sol = dlx_solve_next(m, &len);
    ASSERT_NE(sol, nullptr);
    EXPECT_EQ(std::vector<int>(sol, sol + len), std::vector<int>{0});
    EXPECT_EQ(dlx_solve_next(m, &len), nullptr);
    dlx_free(m);
  }
  {
    // A filter that takes column 3 away below the first choice: the solution that needs it
    // after choosing column 1 dies.
    DlxMatrix* m = build(three_ways());
    DlxSnapshot before = dlx_snapshot(m);
    ASSERT_EQ(dlx_set_filter(m, [](void*, int, const int*, int col) { return col == 3 ? 0 : 1; }, nullptr), 0);
    // all_solutions replaces the accept function but not the filter, so both callbacks are active
    // here.
    EXPECT_EQ(all_solutions(m), (Sols{{0}}));
    EXPECT_TRUE(dlx_snapshot(m) == before) << "filtered columns restored";
    dlx_free(m);
  }
}

struct Reentry {
  DlxMatrix* m;
  int inner_null = 0;
  int calls = 0;
};

// The accept function runs inside dlx_solve_next. A nested call must return null and a nested
// dlx_end_search must give DLX_EBUSY, and the outer search must still deliver both of its
// solutions.
TEST(DlxEdgeCases, SecondCallWhileRunningReturnsNull) {
  DlxMatrix* m = build(three_ways());
  Reentry r{m};
  ASSERT_EQ(dlx_set_accept(m, [](void* data, int, const int*) {
              Reentry* re = static_cast<Reentry*>(data);
              int len;
              re->calls++;
              // The comparison is made before the addition, so this counts the nested calls that
              // returned null. It has to equal calls at the end.
              re->inner_null += dlx_solve_next(re->m, &len) == nullptr;
              EXPECT_EQ(dlx_end_search(re->m), DLX_EBUSY);
              return 1;
            }, &r), 0);
  Sols sols;
  int len;
  while (const int* sol = dlx_solve_next(m, &len)) sols.emplace_back(sol, sol + len);
  EXPECT_EQ(sols.size(), 2u);
  EXPECT_GT(r.calls, 0);
  EXPECT_EQ(r.inner_null, r.calls);
  dlx_free(m);
}

TEST(DlxEdgeCases, EndSearchMidwayRestoresTheMatrix) {
  // Row 0 needs two of the three columns and row 1 exactly one of columns 1 and 2. That leaves {0,
  // 1} and {0, 2}, since {1, 2} would cover row 1 twice. Stopping after the first solution
  // therefore leaves one unsearched.
  DlxMatrix* m = build({{2, 1}, {1, 1, 1}, {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}}});
  DlxSnapshot before = dlx_snapshot(m);
  int len;
  ASSERT_NE(dlx_solve_next(m, &len), nullptr);
  EXPECT_EQ(dlx_declaring_open(m), 0);
  EXPECT_EQ(dlx_end_search(m), DLX_OK);
  EXPECT_EQ(dlx_end_search(m), DLX_OK);  // no search under way: nothing to do
  EXPECT_TRUE(dlx_snapshot(m) == before);
  EXPECT_EQ(dlx_declaring_open(m), 1);
  // The matrix can be searched again from the start.
  Sols again = all_solutions(m);
  EXPECT_EQ(again.size(), 2u);
  dlx_free(m);
}

TEST(DlxEdgeCases, BulkDeclarationsAndListings) {
  DlxMatrix* m = dlx_alloc(3, 3);
  // The low half of a word is an index. Words with 0x10000 declare rows and words with 0x20000
  // declare columns. An entry word has its row in the high half and its column in the low half.
  const unsigned decls[] = {0x10000 | 0, 0x10000 | 1, 0x20000 | 0, 0x20000 | 2, 0x30000 | 1, 0x20000 | 1};
  const unsigned entries[] = {(0u << 16) | 0, (1u << 16) | 0, (1u << 16) | 2, (0u << 16) | 1};
  EXPECT_EQ(dlx_decl_list(m, 6, 4, decls, entries), DLX_OK);
  EXPECT_EQ(dlx_row_count(m), 2);
  EXPECT_EQ(dlx_col_count(m), 3);
  int out[8];
  int n = dlx_list_rows(&m->root, out);
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{0, 1}));
  n = dlx_list_cols(&m->root, out);
  // Listings follow the order of declaration, not the index: column 2 was declared before column
  // 1.
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{0, 2, 1}));
  n = dlx_list_cols(m->row_hdr[1], out);
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{0, 2}));
  n = dlx_list_rows(m->col_hdr[0], out);
  EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{0, 1}));
  const unsigned again[] = {(0u << 16) | 0};
  EXPECT_EQ(dlx_decl_list(m, 0, 1, decls, again), DLX_EEXIST);
  dlx_reset(m);
  EXPECT_EQ(dlx_row_count(m), 0);
  EXPECT_EQ(dlx_check_rings(m), "");
  // With no rows left there is nothing to cover, so the empty solution is the one answer.
  EXPECT_EQ(all_solutions(m), (Sols{{}}));
  dlx_free(m);
}

// ---- against brute force ----

// Every multiset of columns (column c taken 0..mult times, never when it has no entry) that covers
// each row exactly its multiplicity times, as sorted column lists; columns of forced must appear.
std::vector<std::vector<int>> brute_force(const Problem& p, const std::vector<int>& forced) {
  int nr = (int)p.row_mult.size(), nc = (int)p.col_mult.size();
  std::vector<std::vector<int>> rows_of(nc);
  for (auto [r, c] : p.entries) rows_of[c].push_back(r);
  std::vector<std::vector<int>> out;
  // take works as a counter with one digit per column, running from 0 to that column's
  // multiplicity. A column without entries stays at 0, as it would otherwise multiply the
  // solutions without covering anything.
  std::vector<int> take(nc, 0);
  for (;;) {
    std::vector<int> cover(nr, 0);
    for (int c = 0; c < nc; c++)
      for (int r : rows_of[c]) cover[r] += take[c];
    // Equality also rejects rows covered too often, not just those left short.
    bool ok = cover == p.row_mult;
    std::map<int, int> need;
    // Counting the forced columns means that one listed twice would have to be taken twice.
    for (int c : forced) need[c]++;
    for (auto [c, k] : need) ok = ok && take[c] >= k;
    if (ok) {
      std::vector<int> sol;
      for (int c = 0; c < nc; c++)
        for (int k = 0; k < take[c]; k++) sol.push_back(c);
      out.push_back(sol);
    }
    // Adds one with carry: digits at their maximum go back to 0 and the next one rises. With
    // multiplicities {2, 1} the steps are 00, 10, 20, 01, 11, 21, and then the carry runs past the
    // last column and ends the loop.
    int c = 0;
    while (c < nc && (take[c] == p.col_mult[c] || rows_of[c].empty())) take[c++] = 0;
    if (c == nc) break;
    take[c]++;
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DlxDifferential, MatchesBruteForceSubsetEnumeration) {
  std::mt19937 rng(2024);
  int with_solutions = 0, with_mult = 0;
  for (int trial = 0; trial < 4000; trial++) {
    Problem p;
    // Zero rows are possible. Eight columns of multiplicity 2 give at most 3^8 = 6561
    // combinations, which keeps the brute force affordable over all trials.
    int nr = (int)(rng() % 7), nc = 1 + (int)(rng() % 8);
    for (int r = 0; r < nr; r++) p.row_mult.push_back(rng() % 5 == 0 ? 2 : 1);
    for (int c = 0; c < nc; c++) p.col_mult.push_back(rng() % 5 == 0 ? 2 : 1);
    int density = 25 + (int)(rng() % 40);
    for (int r = 0; r < nr; r++)
      for (int c = 0; c < nc; c++)
        if ((int)(rng() % 100) < density) p.entries.push_back({r, c});
    // Entries join the rings in the order they are declared, so shuffling also tests rings that do
    // not follow the indices.
    std::shuffle(p.entries.begin(), p.entries.end(), rng);
    DlxMatrix* m = build(p);
    DlxSnapshot before = dlx_snapshot(m);
    std::vector<int> forced;
    if (rng() % 4 == 0 && !p.entries.empty()) {
      int col = p.entries[rng() % p.entries.size()].second;
      // A refused push is left out of forced, so the brute force then solves the problem without
      // it.
      if (dlx_push(m, col) == DLX_OK) forced.push_back(col);
    }
    Sols got = all_solutions(m);
    for (auto& s : got) {
      ASSERT_GE(s.size(), forced.size());
      // This has to come before the sort, which loses the position of the pushed columns.
      ASSERT_TRUE(std::equal(forced.begin(), forced.end(), s.begin())) << "pushed columns come first";
      std::sort(s.begin(), s.end());
    }
    std::sort(got.begin(), got.end());
    ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << "trial " << trial << ": a solution twice";
    ASSERT_EQ(got, brute_force(p, forced)) << "trial " << trial;
    while (dlx_pushed_count(m)) ASSERT_EQ(dlx_pop(m), 0);
    ASSERT_TRUE(dlx_snapshot(m) == before) << "trial " << trial << ": matrix not restored";
    with_solutions += !got.empty();
    for (int k : p.row_mult) with_mult += k > 1;
    dlx_free(m);
  }
  EXPECT_GT(with_solutions, 500) << "the random problems must exercise solvable cases";
  EXPECT_GT(with_mult, 500);
}

// Rows given a column of their own (a slack) that is made implied: the solutions are those of the
// plain search without their slack columns, in the same order; multiplicities, pushes and a
// matrix restored afterwards included.
TEST(DlxDifferential, ImpliedColumnsKeepTheSolutionsAndTheirOrder) {
  std::mt19937 rng(77);
  int compared = 0, slack_taken = 0;
  for (int trial = 0; trial < 3000; trial++) {
    Problem p;
    int nr = 1 + (int)(rng() % 8), nc = 1 + (int)(rng() % 9);
    for (int r = 0; r < nr; r++) p.row_mult.push_back(rng() % 8 == 0 ? 2 : 1);
    for (int c = 0; c < nc; c++) p.col_mult.push_back(1);
    int density = 20 + (int)(rng() % 40);
    for (int r = 0; r < nr; r++)
      for (int c = 0; c < nc; c++)
        if ((int)(rng() % 100) < density) p.entries.push_back({r, c});
    std::vector<int> slack_cols;
    for (int r = 0; r < nr; r++)
      if (rng() % 3) {
        slack_cols.push_back((int)p.col_mult.size());
        p.entries.push_back({r, (int)p.col_mult.size()});
        p.col_mult.push_back(1);
      }
    // nc still counts only the ordinary columns, so a slack column is never pushed. The push may
    // be refused, but both runs make it on the same problem.
    int push = rng() % 4 == 0 && nc > 0 ? (int)(rng() % nc) : -1;
    // The result goes out through a pointer because ASSERT macros need a function returning void.
    // A failed one leaves only this lambda, not the test.
    auto solve = [&](bool implied, Sols* out) {
      DlxMatrix* m = build(p);
      if (implied) {
        for (int c : slack_cols) ASSERT_EQ(dlx_set_implied(m, c), DLX_OK);
      }
      if (push >= 0) dlx_push(m, push);
      // Taken after the push, unlike in the other tests, so the comparison below needs no pop.
      DlxSnapshot before = dlx_snapshot(m);
      int len = 0;
      while (const int* sol = dlx_solve_next(m, &len)) {
        std::vector<int> kept;
        for (int k = 0; k < len; k++)
          if (std::find(slack_cols.begin(), slack_cols.end(), sol[k]) == slack_cols.end()) kept.push_back(sol[k]);
          else slack_taken += !implied;
        // Sorting inside a solution ignores the order in which its columns were chosen. The list
        // of solutions is not sorted, so their order is still compared.
        std::sort(kept.begin(), kept.end());
        out->push_back(kept);
      }
      ASSERT_TRUE(dlx_snapshot(m) == before) << "trial " << trial << ": matrix not restored";
      dlx_free(m);
    };
    Sols plain, implied;
    solve(false, &plain);
    solve(true, &implied);
    ASSERT_EQ(implied, plain) << "trial " << trial;
    compared += !plain.empty();
  }
  EXPECT_GT(compared, 500);
  EXPECT_GT(slack_taken, 500);
  // Only a declared column of one entry can be implied, and only while declaring.
  DlxMatrix* m = dlx_alloc(2, 3);
  dlx_decl_row(m, 0, 1);
  dlx_decl_row(m, 1, 1);
  dlx_decl_col(m, 0, 1);
  dlx_decl_col(m, 1, 1);
  dlx_decl_entry(m, 0, 0);
  dlx_decl_entry(m, 1, 0);
  dlx_decl_entry(m, 1, 1);
  EXPECT_EQ(dlx_set_implied(m, 0), DLX_EINVAL);
  EXPECT_EQ(dlx_set_implied(m, 2), DLX_ENOENT);
  EXPECT_EQ(dlx_set_implied(m, 1), DLX_OK);
  ASSERT_EQ(dlx_push(m, 0), DLX_OK);
  EXPECT_EQ(dlx_set_implied(m, 1), DLX_EBUSY);
  dlx_free(m);
}

}  // namespace
