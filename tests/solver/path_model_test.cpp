// The path engine's grid copy: pair table, node layer, eliminations, placements, singles and the
// small bitset and text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "path_test_support.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "support/fake_window_ops.h"
#include "support/grid_names.h"

using namespace pathtest;

namespace {

// A "top 1465" puzzle that singles do not finish.
const char* const HARD = "1....786...7..8.1.8..2....9........24...1......9..5...6.8..........5.9.......93.4";

// Each candidate passed must own a node, because its g_paths_can_node entry is used directly as a
// bit index.
NodeBitset node_bits(std::initializer_list<int> candidates) {
  NodeBitset b{};
  for (int c : candidates) paths_bit_set(b, g_paths_can_node[c]);
  return b;
}

// Each scan resumes at k + 1, past the bit just found, and a negative result ends it, so an empty
// bitset gives an empty list. Nodes come out in ascending order, which lets the tests compare them
// with lists built by counting upwards.
std::vector<int> nodes_of(const NodeBitset& b) {
  std::vector<int> out;
  for (int k = paths_next_bit(b, 0); k >= 0; k = paths_next_bit(b, k + 1)) out.push_back(k);
  return out;
}

}  // namespace

// The high four bits flag shared sets: 0x10 row, 0x20 column, 0x40 cell, 0x80 box. The low four
// bits tell which line crosses the box: 5 for a row, 6 for a column. One row of one box is thus
// 0x10 + 0x80 + 5 = 0x95. A candidate paired with itself has all four flags and the row code.
TEST(PathModel, PairTableTellsSharedSetsAndIntersections) {
  paths_init();
  struct Case {
    int a, b;
    u8 expected;
  } cases[] = {
      {cand(1, 1, 5), cand(1, 1, 5), 0xf5},  // itself
      {cand(1, 1, 5), cand(1, 3, 5), 0x95},  // one row of one box
      {cand(1, 1, 5), cand(3, 1, 5), 0xa6},  // one column of one box
      {cand(1, 1, 5), cand(2, 2, 5), 0x80},  // one box only
      {cand(1, 1, 5), cand(1, 1, 7), 0x40},  // one cell
      {cand(1, 1, 5), cand(1, 9, 5), 0x10},  // one row, other boxes
      {cand(1, 1, 5), cand(9, 1, 5), 0x20},  // one column, other boxes
      {cand(1, 1, 5), cand(1, 9, 6), 0x00},  // other digit in the row
      {cand(4, 5, 2), cand(6, 4, 2), 0x80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g_paths_pair[c.a * PATHS_PAIR_DIM + c.b], c.expected) << c.a << " " << c.b;
    EXPECT_EQ(g_paths_pair[c.b * PATHS_PAIR_DIM + c.a], c.expected) << c.b << " " << c.a;
  }
  // Candidates run from 0 to 728, so 729 is an extra index whose row and column stay zero: looking
  // it up reports no shared set.
  for (int c = 0; c < PATHS_PAIR_DIM; c++) {
    EXPECT_EQ(g_paths_pair[729 * PATHS_PAIR_DIM + c], 0);
    EXPECT_EQ(g_paths_pair[c * PATHS_PAIR_DIM + 729], 0);
  }
}

TEST(PathModel, LoadNumbersOpenCandidatesWithConsistentSetsAndPeers) {
  load_engine_puzzle(HARD);
  std::vector<int> open;
  for (int c = 0; c < NCANDS; c++)
    if (g_can_state[c] & CAN_OPEN) open.push_back(c);
  ASSERT_EQ(g_paths_nnodes, (int)open.size());
  // The word count rounds up: 32 nodes give 63 / 32 = 1 word, 33 give 64 / 32 = 2.
  EXPECT_EQ(g_paths_words, ((int)open.size() + 31) / 32);
  int givens = 0;
  for (int i = 0; i < 81; i++) givens += HARD[i] != '.';
  EXPECT_EQ(g_paths_nsolved, givens);

  // Nodes are numbered in ascending candidate order, and the two index arrays must be inverses of
  // each other.
  for (int k = 0; k < g_paths_nnodes; k++) {
    ASSERT_EQ(g_paths_node_can[k], open[k]);
    ASSERT_EQ(g_paths_can_node[open[k]], k);
  }
  for (int s = 0; s < NCONSTRAINTS; s++) {
    std::vector<int> expected;
    i16 masks[81];
    copy_cell_masks(masks);
    for (int c : set_candidates(masks, s)) expected.push_back(g_paths_can_node[c]);
    std::vector<int> members(g_paths_set_members[s], g_paths_set_members[s] + g_paths_set_count[s]);
    // A set's members are stored twice, as an ordered list and as bits. Both are checked against
    // one list derived from the cell masks, so the two forms cannot drift apart.
    EXPECT_EQ(members, expected) << "set " << s;
    EXPECT_EQ(nodes_of(g_paths_set_bits[s]), expected) << "set " << s;
  }
  // g_paths_peers is indexed by candidate number, but its bits are node numbers, so only b is
  // translated to a node.
  for (int a : open) {
    std::vector<int> expected;
    for (int b : open)
      if (sees(a, b)) expected.push_back(g_paths_can_node[b]);
    EXPECT_EQ(nodes_of(g_paths_peers[a]), expected) << "candidate " << a;
  }
  EXPECT_EQ(bitset_count(g_paths_peers[open[0]]), (int)nodes_of(g_paths_peers[open[0]]).size());
}

TEST(PathModel, FullGridHasNoNodesAndSinglesReportsAllSolved) {
  u8 solution[81];
  ASSERT_EQ(count_solutions(HARD, solution), 1);
  char full[82];
  for (int i = 0; i < 81; i++) full[i] = (char)('0' + solution[i]);
  full[81] = 0;
  load_engine_puzzle(full);
  EXPECT_EQ(g_paths_nnodes, 0);
  // The result counts solved cells, givens included, so a grid that arrives full gives 81 although
  // nothing is placed.
  EXPECT_EQ(paths_singles(), 81);
  EXPECT_EQ(paths_search_c(0, 1, 1), 0);
}

// A refused load must leave an empty node layer: both counts zero and no candidate mapped to a
// node. The searches then return 0 instead of working on nodes from an earlier grid.
TEST(PathModel, MoreOpenCandidatesThanABitsetHoldsAreRefusedByName) {
  load_engine_puzzle(std::string(81, '.').c_str());  // 729 open candidates
  EXPECT_EQ(paths_load_grid(2), -1);
  EXPECT_TRUE(g_fake_windows.logged("paths_load_grid:nodes> MAX_NODES\n", 3));
  EXPECT_EQ(g_paths_nnodes, 0);
  EXPECT_EQ(g_paths_nlist, 0);
  for (int c = 0; c < NCANDS; c++) ASSERT_EQ(g_paths_can_node[c], PATHS_NO_NODE);
  EXPECT_EQ(paths_search_c(0, 1, 1), 0);
  EXPECT_EQ(paths_search_perms(0, 1, 1), 0);
  // The cell layer still works, and the next grid loads normally.
  EXPECT_EQ(g_paths_nsolved, 0);
  load_engine_puzzle(HARD);
  EXPECT_GT(paths_load_grid(2), 0);
}

TEST(PathModel, EliminatePatchesBothLayersOnce) {
  load_engine_puzzle(HARD);
  // A candidate whose row-digit set holds exactly two nodes: removing it leaves a single.
  int target = -1;
  for (int k = 0; k < g_paths_nnodes && target < 0; k++) {
    int c = g_paths_node_can[k];
    // Entry 0 of g_paths_can_sets is the row-digit set and entry 2 the cell set. Requiring three
    // nodes in the cell leaves at least two after the removal, so the cell itself does not become
    // the single.
    if (g_paths_set_count[g_paths_can_sets[c][0]] == 2 && g_paths_set_count[g_paths_can_sets[c][2]] >= 3) target = c;
  }
  ASSERT_GE(target, 0);
  int k = g_paths_can_node[target];
  // The cell members and peers are copied now because the elimination edits the arrays they come
  // from.
  int cell_set = g_paths_can_sets[target][2];
  std::vector<int> cell_members(g_paths_set_members[cell_set], g_paths_set_members[cell_set] + g_paths_set_count[cell_set]);
  std::vector<int> peers = nodes_of(g_paths_peers[target]);
  // Cleared first, so that the flag checked below can only have been raised by this elimination.
  g_paths_single_pending = 0;

  ASSERT_EQ(paths_eliminate(target), 0);
  EXPECT_EQ(g_paths_single_pending, 1);
  EXPECT_EQ(g_can_state[target], 0);
  EXPECT_FALSE((g_paths_cell_mask[target / 9] >> (target % 9)) & 1);
  // Erasing k from the copy keeps the other members in sequence, so the comparison also requires
  // the elimination to preserve their order.
  cell_members.erase(std::find(cell_members.begin(), cell_members.end(), k));
  EXPECT_EQ(std::vector<int>(g_paths_set_members[cell_set], g_paths_set_members[cell_set] + g_paths_set_count[cell_set]),
            cell_members);
  for (int i = 0; i < 4; i++) EXPECT_FALSE(paths_bit(g_paths_set_bits[g_paths_can_sets[target][i]], k));
  for (int p : peers) EXPECT_FALSE(paths_bit(g_paths_peers[g_paths_node_can[p]], k));

  // Twice, out of range or no node: nothing changes.
  int counts[NCONSTRAINTS];
  for (int s = 0; s < NCONSTRAINTS; s++) counts[s] = g_paths_set_count[s];
  EXPECT_EQ(paths_eliminate(target), -1);
  EXPECT_EQ(paths_eliminate(-1), -1);
  EXPECT_EQ(paths_eliminate(NCANDS), -1);
  EXPECT_EQ(paths_eliminate(cand(1, 1, 1)), -1);  // a given
  for (int s = 0; s < NCONSTRAINTS; s++) ASSERT_EQ(g_paths_set_count[s], counts[s]);

  // Rating mode leaves the candidate states alone.
  g_paths_mode = PATHS_MODE_RATING;
  int other = g_paths_node_can[g_paths_nnodes - 1];
  ASSERT_EQ(paths_eliminate(other), 0);
  EXPECT_EQ(g_can_state[other], CAN_OPEN);
}

TEST(PathModel, PlaceTakesLowestDigitAndClearsWholeMaskFromPeers) {
  load_engine_puzzle(HARD);
  int row = 1, col = 1;  // r2c2 (0-based 1,1) is empty
  ASSERT_EQ(g_paths_cell_digit[row * 9 + col], 0);
  i16 before[81];
  copy_cell_masks(before);
  // Bits 2 and 4 stand for digits 3 and 5. The lower one, 3, is placed, but both leave the peers'
  // masks.
  int mask = 0x014;  // digits 3 and 5
  int solved = g_paths_nsolved;
  // The column comes before the row in this call, the reverse of the row * 9 + col cell index.
  ASSERT_EQ(paths_place(col, row, mask), 0);
  EXPECT_EQ(g_paths_cell_digit[row * 9 + col], 3);
  EXPECT_EQ(g_paths_cell_mask[row * 9 + col], 0);
  EXPECT_EQ(g_paths_nsolved, solved + 1);
  for (int cell = 0; cell < 81; cell++) {
    if (cell == row * 9 + col) continue;
    // cell / 27 is the band of three rows and cell % 9 / 3 the stack of three columns; two cells
    // share a box when both agree.
    bool peer = cell / 9 == row || cell % 9 == col || (cell / 27 == row / 3 && cell % 9 / 3 == col / 3);
    EXPECT_EQ(g_paths_cell_mask[cell], peer ? (before[cell] & ~mask) : before[cell]) << cell;
  }
  EXPECT_EQ(paths_place(col, row, 0x1), 1);  // already solved
  EXPECT_EQ(paths_place(9, 0, 0x1), 1);
  EXPECT_EQ(paths_place(2, 1, 0), 1);
  g_stop = 1;
  EXPECT_EQ(paths_place(2, 1, 0x1), 1);
  // Just one placement succeeded, so the count must have risen by one; the refused calls add
  // nothing.
  EXPECT_EQ(g_paths_nsolved, solved + 1);
}

TEST(PathModel, SinglesAgreeWithTheSolutionOnEveryPuzzle) {
  int finished = 0;
  for (const std::string& puzzle : read_puzzles("path_puzzles.txt")) {
    const u8* solution = solution_of(puzzle);
    ASSERT_TRUE(solution) << puzzle;
    load_engine_puzzle(puzzle.c_str());
    int r = paths_singles();
    ASSERT_GT(r, 0) << puzzle;
    int solved = 0;
    for (int cell = 0; cell < 81; cell++) {
      if (g_paths_cell_digit[cell]) {
        solved++;
        EXPECT_EQ(g_paths_cell_digit[cell], solution[cell]) << puzzle << " cell " << cell;
      } else {
        // Singles may stop early, but an unsolved cell must still offer its solution digit. Digit
        // d is bit d - 1 of the mask.
        EXPECT_TRUE((g_paths_cell_mask[cell] >> (solution[cell] - 1)) & 1) << puzzle << " cell " << cell;
      }
    }
    EXPECT_EQ(r, solved);
    finished += r == 81;
  }
  EXPECT_GT(finished, 0);  // some of the 17-clue puzzles need nothing else
}

TEST(PathModel, SinglesReportAContradictionInsteadOfPlacingThrough) {
  struct Case {
    const char* what;
    void (*tamper)();
  } cases[] = {
      {"a cell without candidates", [] { g_paths_cell_mask[1] = 0; }},
      {"two cells of a row left with one and the same digit",
       [] {
         std::vector<int> empty;
         for (int col = 0; col < 9; col++)
           if (!g_paths_cell_digit[9 + col]) empty.push_back(9 + col);
         // The lowest candidate of the first empty cell in row 2 is forced on both cells, whether
         // or not the second one had it.
         int digit = __builtin_ctz(g_paths_cell_mask[empty[0]]);
         g_paths_cell_mask[empty[0]] = g_paths_cell_mask[empty[1]] = (i16)(1 << digit);
       }},
      {"a digit with no place left in a box",
       [] {
         // Clears bit 1, digit 2, from the nine cells of the centre box, where no given 2 stands.
         for (int i = 0; i < 9; i++) g_paths_cell_mask[g_paths_box_start[4] + g_paths_box_offset[i]] &= (i16)~(1 << 1);
       }},
      {"one cell that is the only place of two digits of a row",
       [] {
         // Row 5 (0-based 4): take two digits of one open cell away from the row's other cells.
         int cell = -1;
         for (int col = 0; col < 9 && cell < 0; col++)
           if (__builtin_popcount(g_paths_cell_mask[36 + col]) >= 2) cell = 36 + col;
         int m = g_paths_cell_mask[cell];
         // Picks the two lowest set bits. For m = 22 (binary 10110), m & -m is 2, m & (m - 1) is
         // 20 and its lowest bit is 4, so two is 6: digits 2 and 3.
         int two = (m & -m) | ((m & (m - 1)) & -(m & (m - 1)));
         for (int col = 0; col < 9; col++)
           if (36 + col != cell) g_paths_cell_mask[36 + col] &= (i16)~two;
       }},
  };
  for (const Case& c : cases) {
    // Each case needs its own load, since tampering changes the global masks.
    load_engine_puzzle(HARD);
    c.tamper();
    EXPECT_EQ(paths_singles(), PATHS_CONTRADICTION) << c.what;
    // Some digits may have been placed before the contradiction was found; those must still not
    // repeat within a row or column.
    for (int cell = 0; cell < 81; cell++) {
      if (!g_paths_cell_digit[cell]) continue;
      for (int other = 0; other < 81; other++) {
        if (other == cell || g_paths_cell_digit[other] != g_paths_cell_digit[cell]) continue;
        ASSERT_FALSE(other / 9 == cell / 9 || other % 9 == cell % 9) << c.what << ": placed twice in a line";
      }
    }
  }
  // The stop word refuses the first placement.
  load_engine_puzzle("4.....8.5.3..........7......2.....6.....8.4......1.......6.3.7.5..2.....1.4......");
  g_stop = 1;
  EXPECT_EQ(paths_singles(), PATHS_REFUSED);
}

TEST(PathModel, NodeListsFollowSizeMaskPlanesAndBoxLines) {
  struct Case {
    // Bit n of size_mask admits sets with n nodes: 0x7e means sizes 1 to 6, 0x3c sizes 2 to 5. Bit
    // p of plane_skip leaves out plane p, in the order row, column, cell, box, so 4 drops the cell
    // sets and 11 keeps nothing else.
    int size_mask, plane_skip, no_single, skip_box_lines;
  } cases[] = {{0x7e, 0, 0, 0}, {0x3c, 0, 0, 0}, {0x7e, 4, 0, 0}, {0x7e, 11, 0, 0}, {0x7e, 0, 1, 1}};
  for (const Case& c : cases) {
    load_engine_puzzle(HARD);
    g_paths_size_mask = c.size_mask;
    g_paths_plane_skip = c.plane_skip;
    g_paths_no_single_sets = c.no_single;
    g_paths_skip_box_lines = c.skip_box_lines;
    // The lists are built during the load, so it has to run again once the settings are in place.
    paths_load_grid(2);
    // Masking with 0xffc removes sizes 0 and 1, turning 0x7e into 0x7c.
    int mask = c.no_single ? c.size_mask & 0xffc : c.size_mask;
    i16 masks[81];
    copy_cell_masks(masks);
    std::vector<std::vector<int>> set_members;
    for (int s = 0; s < NCONSTRAINTS; s++) set_members.push_back(set_candidates(masks, s));
    int expected_total = 0;
    for (int k = 0; k < g_paths_nnodes; k++) {
      int a = g_paths_node_can[k];
      std::vector<int> expected;
      for (int s = 0; s < NCONSTRAINTS; s++) {
        const std::vector<int>& members = set_members[s];
        int n = (int)members.size();
        if (!n || !((mask >> n) & 1) || ((c.plane_skip >> (s / 81)) & 1)) continue;
        bool holds_a = false, holds_peer = false;
        for (int m : members) holds_a |= m == a, holds_peer |= sees(a, m);
        // A set belongs in the list of node a when it holds a peer of a but not a itself.
        if (holds_a || !holds_peer) continue;
        if (c.skip_box_lines && s >= PLANE_B && (n == 2 || n == 3)) {
          // The box's nodes are exactly those of one row or column: the box set is left out.
          int line = -1;
          bool one_row = true, one_col = true;
          for (int m : members) one_row &= m / 81 == members[0] / 81, one_col &= m / 9 % 9 == members[0] / 9 % 9;
          // Row sets are numbered row * 9 + digit and column sets start at 81. With at least two
          // nodes of one digit, one_row and one_col cannot both hold, so the second assignment
          // never overwrites the first.
          if (one_row) line = members[0] / 81 * 9 + members[0] % 9;
          if (one_col) line = 81 + members[0] / 9 % 9 * 9 + members[0] % 9;
          // The line already contains all the box's nodes, so equal sizes mean it has none outside
          // the box and the two sets are the same.
          if (line >= 0 && (int)set_members[line].size() == n) continue;
        }
        expected.push_back(s);
      }
      // All nodes share one array; each list is a slice given by its start and length, and
      // g_paths_nlist is the sum of the lengths.
      std::vector<int> listed(g_paths_node_list + g_paths_node_first[k],
                              g_paths_node_list + g_paths_node_first[k] + g_paths_node_nsets[k]);
      EXPECT_EQ(listed, expected) << "node " << k << " mask " << c.size_mask << " skip " << c.plane_skip;
      // The same list is also kept as a bit mask in 64-bit words: set 100 is bit 36 of word 1.
      std::vector<int> in_mask;
      for (int s = 0; s < NCONSTRAINTS; s++)
        if ((g_paths_node_set_mask[k].w[s / 64] >> (s % 64)) & 1) in_mask.push_back(s);
      EXPECT_EQ(in_mask, expected) << "set mask of node " << k;
      expected_total += (int)expected.size();
    }
    EXPECT_EQ(g_paths_nlist, expected_total);
  }
}

TEST(PathModel, PairIntersectKeepsWhatEveryCompatibleChoiceEliminates) {
  load_engine_puzzle(HARD);
  i16 masks[81];
  copy_cell_masks(masks);
  int checked = 0;
  // a: the two candidates of each bivalue cell; b: each set meeting their peers.
  for (int cell = 0; cell < 81 && checked < 40; cell++) {
    if (__builtin_popcount(masks[cell]) != 2) continue;
    std::vector<int> a;
    for (int d = 0; d < 9; d++)
      if ((masks[cell] >> d) & 1) a.push_back(cell * 9 + d);
    for (int s = 0; s < NCONSTRAINTS; s++) {
      std::vector<int> b = set_candidates(masks, s);
      if (b.empty()) continue;
      NodeBitset na = node_bits({a[0], a[1]}), nb{}, out{};
      for (int c : b) paths_bit_set(nb, g_paths_can_node[c]);
      ASSERT_EQ(paths_pair_intersect(na, nb, out), 1);
      std::vector<int> expected;
      for (int k = 0; k < g_paths_nnodes; k++) {
        int c = g_paths_node_can[k];
        // Candidate c survives when each pair i, j that can be true together has at least one
        // member seeing c. Pairs that see each other are ignored, and if no compatible pair
        // exists, every node is expected.
        bool always = true;
        for (int i : a)
          for (int j : b)
            if (!sees(i, j) && !sees(c, i) && !sees(c, j)) always = false;
        if (always) expected.push_back(k);
      }
      ASSERT_EQ(nodes_of(out), expected) << "cell " << cell << " set " << s;
      checked++;
    }
  }
  // Without this, a grid with no bivalue cell would pass having compared nothing.
  EXPECT_GT(checked, 0);
  NodeBitset empty{}, out{};
  EXPECT_EQ(paths_pair_intersect(empty, g_paths_set_bits[0], out), 0);
}

TEST(PathModel, CandidateListTextPerPlane) {
  load_engine_puzzle(HARD);
  // r2c2 holds 2,3,4,5,6,9 (1-based): as a cell set it prints digits, in other planes positions.
  struct Case {
    int plane;
    std::vector<int> candidates;
    const char* text;
  } cases[] = {
      {2, {}, "-"},
      {2, {cand(2, 2, 3), cand(2, 2, 5)}, "n35"},
      {0, {cand(2, 2, 3), cand(2, 5, 3)}, "c25"},  // row set: columns
      {1, {cand(2, 2, 3), cand(5, 2, 3)}, "r25"},  // column set: rows
      {3, {cand(2, 2, 3), cand(3, 3, 3)}, "a59"},  // box set: positions in the box
      {3, {cand(5, 2, 3)}, "a5"},
  };
  for (const Case& c : cases) {
    NodeBitset b{};
    for (int x : c.candidates) {
      // Checked first because a candidate without a node has no valid bit to set.
      ASSERT_NE(g_paths_can_node[x], PATHS_NO_NODE) << x;
      paths_bit_set(b, g_paths_can_node[x]);
    }
    char out[16];
    format_cand_list(out, sizeof out, c.plane, b);
    EXPECT_STREQ(out, c.text);
  }
  // Three bytes hold the letter, one digit and the terminator, so n356 is cut to n3, and the
  // result 2 is the length written.
  char small[3];
  NodeBitset b = node_bits({cand(2, 2, 3), cand(2, 2, 5), cand(2, 2, 6)});
  EXPECT_EQ(format_cand_list(small, sizeof small, 2, b), 2);
  EXPECT_STREQ(small, "n3");
  char none[4];
  // Planes run from 0 to 3; for plane 7 the text is empty even though the bitset has nodes.
  format_cand_list(none, sizeof none, 7, b);
  EXPECT_STREQ(none, "");
}

TEST(PathModel, FirstDisjointSetOfTheFirstElimination) {
  load_engine_puzzle(HARD);
  g_elim_list[0] = (i16)cand(2, 2, 3);
  g_nelims = 1;
  // 3r2 holds peers of r2c2#3; the 3s of the centre box see none of them.
  i16 sets[] = {(i16)set_id_r(1, 2), (i16)set_id_b(4, 2), (i16)set_id_n(0, 0)};
  EXPECT_EQ(paths_first_disjoint_set(sets, 1), -1);
  // An empty set would see nothing trivially, so the box must hold nodes for the next check to
  // mean something.
  ASSERT_GT(g_paths_set_count[set_id_b(4, 2)], 0);
  EXPECT_EQ(paths_first_disjoint_set(sets, 2), 3);
  EXPECT_EQ(paths_first_disjoint_set(sets, 0), -1);
  // With no elimination to compare against, the same sets that gave 3 now give -1.
  g_nelims = 0;
  EXPECT_EQ(paths_first_disjoint_set(sets, 2), -1);
}

TEST(PathModel, BadStateIsReportedAndCountsAsOpen) {
  load_engine_puzzle(HARD);
  // The two flags contradict each other: a candidate is either placed or still open. Digit 1 of
  // r2c2 is bit 0 of cell 10, and the checks below expect the open reading to win, leaving the
  // cell unsolved with that bit set.
  g_can_state[cand(2, 2, 1)] = CAN_TRUE | CAN_OPEN;
  // Emptied so that the message found below comes from this read.
  g_fake_windows.clear();
  paths_read_states();
  EXPECT_TRUE(g_fake_windows.logged("Solve:bad data\n", 4));
  EXPECT_EQ(g_paths_cell_digit[10], 0);
  EXPECT_TRUE(g_paths_cell_mask[10] & 1);
}
