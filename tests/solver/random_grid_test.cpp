// The random generator and the random full solution grids.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/candidate_model.h"
#include "solver/backtracker.h"
#include "solver/random_grid.h"
#include "support/engine_reset.h"

namespace {

class RandomGrid : public ::testing::Test {
 protected:
  void SetUp() override { reset_engine_state(); }
};

std::string grid_text() {
  std::string s(NCELLS, '0');
  for (int cell = 0; cell < NCELLS; cell++) s[cell] = (char)('0' + g_digit_grid[cell]);
  return s;
}

// The first draws from three seeds, worked out by hand from the generator's definition.
TEST_F(RandomGrid, DrawsFollowTheGeneratorFromTheSeed) {
  const struct {
    const char* what;
    void (*seed)();
    u64 state;
    u32 draws[3];
  } cases[] = {
      {"initial state", [] { g_rand_state = 1; }, 1, {2409720420u, 2355526257u, 2947691010u}},
      {"64-bit seed", [] { rng_seed64(12345); }, 12345, {1055101097u, 3397670065u, 2595066240u}},
      {"negative seed sign-extended", [] { rng_seed(-7); }, 0xfffffffffffffff9ull, {311826239u, 2789079565u, 2505340281u}},
  };
  for (const auto& c : cases) {
    c.seed();
    EXPECT_EQ(g_rand_state, c.state) << c.what;
    for (u32 expected : c.draws) EXPECT_EQ(rng_next(), expected) << c.what;
  }
  rng_seed64(12345);
  EXPECT_EQ(rng_below(10), (int)(1055101097u % 10));
  EXPECT_EQ(rng_below(0), 0);   // still one draw
  EXPECT_EQ(rng_next(), 2595066240u);
}

TEST_F(RandomGrid, FullGridsAreValidLoadedAndVaried) {
  std::set<std::string> grids;
  int failures = 0;
  for (int seed = 1; seed <= 60; seed++) {
    rng_seed(seed);
    int result;
    while ((result = gen_random_grid()) == 0) {
      failures++;
      ASSERT_LT(failures, 1000);
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(grid_is_solution(), 0) << grid_text();
    EXPECT_EQ(g_gen_placed, NCELLS);
    for (int can = 0; can < NCANDS; can++)
      ASSERT_EQ(g_can_state[can], g_digit_grid[can / 9] == can % 9 + 1 ? CAN_TRUE : 0) << can;
    grids.insert(grid_text());
  }
  EXPECT_EQ(grids.size(), 60u);
  rng_seed(17);
  gen_random_grid();
  std::string first = grid_text();
  rng_seed(17);
  gen_random_grid();
  EXPECT_EQ(grid_text(), first);
}

TEST_F(RandomGrid, AFailedFillLeavesTheStatesAlone) {
  int seed = 1;
  for (;; seed++) {
    ASSERT_LT(seed, 5000) << "no seed whose first fill fails";
    rng_seed(seed);
    memset(g_can_state, 0x02, sizeof g_can_state);
    if (gen_random_grid() == 0) break;
  }
  for (int can = 0; can < NCANDS; can++) ASSERT_EQ(g_can_state[can], 0x02);
}

// A placement takes its digit out of its row, column and box and places at once the cells of
// the row (two column groups) and of the column (two row groups) left with one digit; nothing
// else is placed.
TEST_F(RandomGrid, PlacementCascadesIntoItsNeighbourCells) {
  const struct {
    int row, col;
    int single_cell;     // left with one digit by the placement
    bool cascades;
  } cases[] = {
      {0, 0, 0 * 9 + 4, true},    // row 0, columns 3-5
      {0, 0, 0 * 9 + 7, true},    // row 0, columns 6-8
      {0, 0, 4 * 9 + 0, true},    // column 0, rows 3-5
      {0, 0, 1 * 9 + 1, false},   // same box only
      {4, 4, 4 * 9 + 1, true},    // row 4, columns 0-2
      {4, 4, 4 * 9 + 5, false},   // row 4, columns 3-5: its own box
      {7, 2, 7 * 9 + 4, true},    // row 7, columns 3-5
      {7, 2, 4 * 9 + 2, true},    // column 2, rows 3-5
      {7, 2, 1 * 9 + 2, false},   // column 2, rows 0-2: not among the twelve
      {7, 2, 7 * 9 + 7, false},   // row 7, columns 6-8: not among the twelve
  };
  for (const auto& c : cases) {
    memset(g_digit_grid, 0, NCELLS);
    for (int cell = 0; cell < NCELLS; cell++) g_gen_mask[cell] = 0x1ff;
    g_gen_placed = 0;
    int target = c.row * 9 + c.col;
    g_gen_mask[c.single_cell] = 0x3;   // digits 1 and 2
    gen_place_digit(c.row, c.col, 1);
    EXPECT_EQ(g_digit_grid[target], 1);
    EXPECT_EQ(g_digit_grid[c.single_cell], c.cascades ? 2 : 0) << c.row << "," << c.col << " -> " << c.single_cell;
    EXPECT_EQ(g_gen_placed, c.cascades ? 2 : 1);
    EXPECT_EQ(g_gen_mask[c.single_cell], c.cascades ? 0 : 0x2);
  }
  // A cell that holds a digit is left as it is.
  gen_place_digit(0, 0, 1);
  gen_place_digit(0, 0, 5);
  EXPECT_EQ(g_digit_grid[0], 1);
  gen_place_digit(9, 0, 5);
  gen_place_digit(0, 0, 0);
}

TEST_F(RandomGrid, BrokenGridsAreNotSolutions) {
  rng_seed(3);
  while (!gen_random_grid()) {
  }
  u8 good[NCELLS];
  memcpy(good, g_digit_grid, NCELLS);
  const struct {
    const char* what;
    void (*spoil)(u8* g);
  } cases[] = {
      {"an empty cell", [](u8* g) { g[40] = 0; }},
      {"a digit out of range", [](u8* g) { g[80] = 10; }},
      {"two cells of a row swapped", [](u8* g) { std::swap(g[0], g[1]); }},
      {"two rows of a band swapped, then one cell", [](u8* g) {
         for (int c = 0; c < 9; c++) std::swap(g[c], g[9 + c]);
         g[0] = g[1];
       }},
  };
  EXPECT_EQ(grid_is_solution(), 0);
  for (const auto& c : cases) {
    memcpy(g_digit_grid, good, NCELLS);
    c.spoil(g_digit_grid);
    EXPECT_EQ(grid_is_solution(), 1) << c.what;
  }
  // Swapping two rows of a band keeps a valid grid.
  memcpy(g_digit_grid, good, NCELLS);
  for (int c = 0; c < 9; c++) std::swap(g_digit_grid[c], g_digit_grid[9 + c]);
  EXPECT_EQ(grid_is_solution(), 0);
}

}  // namespace
