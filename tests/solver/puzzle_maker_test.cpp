// The puzzle maker: givens placed and removed, minimal puzzles, the acceptance rule and whole
// runs against a controllable rating.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/settings.h"
#include "render/pixel_buffers.h"
#include "render/raster.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/puzzle_maker.h"
#include "solver/random_grid.h"
#include "solver/search_schedule.h"
#include "solver/state_slots.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"
#include "support/oracle_solver.h"
#include "support/solution_cases.h"

namespace {

const char* kPuzzle = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
const char* kSolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// The givens of the candidate states as a puzzle text ('.' empty).
std::string givens_text() {
  std::string s(NCELLS, '.');
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] == CAN_TRUE) s[can / 9] = (char)('1' + can % 9);
  return s;
}

int given_count(const std::string& puzzle) {
  int n = 0;
  for (char ch : puzzle) n += ch >= '1' && ch <= '9';
  return n;
}

bool symmetric(const std::string& puzzle) {
  for (int cell = 0; cell < NCELLS; cell++)
    if ((puzzle[cell] == '.') != (puzzle[80 - cell] == '.')) return false;
  return true;
}

bool minimal(const std::string& puzzle) {
  for (int cell = 0; cell < NCELLS; cell++) {
    if (puzzle[cell] == '.') continue;
    std::string less = puzzle;
    less[cell] = '.';
    if (oracle_solutions(less, 2).size() == 1) return false;
  }
  return true;
}

void settle() {
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] == CAN_TRUE) eliminate_peers(can);
}

// What the maker's rating saw at each call.
struct RatingCall {
  std::string puzzle;
  bool unique_with_that_solution;
  bool solution_known;
  bool visualizer_off;
  int try_count;
};

std::vector<RatingCall> g_calls;
std::function<double(int call)> g_ratings;   // the rating of call k (0-based)

double fake_rating(const u8* solution) {
  RatingCall c;
  c.puzzle = givens_text();
  std::string sol(NCELLS, '0');
  for (int cell = 0; cell < NCELLS; cell++) sol[cell] = (char)('0' + solution[cell]);
  auto found = oracle_solutions(c.puzzle, 2);
  c.unique_with_that_solution = found.size() == 1 && found[0] == sol && memcmp(g_solution, solution, NCELLS) == 0;
  c.solution_known = g_solution_known == 1;
  c.visualizer_off = !(g_options.main_flags & OPT_VISUALIZER);
  c.try_count = g_maker_count;
  g_calls.push_back(c);
  return g_ratings((int)g_calls.size() - 1);
}

int notifications(int channel) {
  int n = 0;
  for (auto& c : g_fake_windows.calls) n += c.name == "gui_notify" && c.a == channel;
  return n;
}

class PuzzleMaker : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_calls.clear();
    g_ratings = [](int) { return 0.0; };
    g_maker_rater = fake_rating;
    g_maker_type = 0;
  }
  void TearDown() override {
    g_maker_rater = rate_puzzle;
    g_maker_type = 0;
  }

  // A run from the seed; every rating must have seen a unique puzzle with its own solution.
  std::string run(int type, int seed) {
    g_maker_type = type;
    make_puzzle_seeded(seed);
    for (size_t k = 0; k < g_calls.size(); k++) {
      EXPECT_TRUE(g_calls[k].unique_with_that_solution) << "call " << k << " " << g_calls[k].puzzle;
      EXPECT_TRUE(g_calls[k].solution_known) << "call " << k;
      EXPECT_TRUE(g_calls[k].visualizer_off) << "call " << k;
    }
    EXPECT_EQ(g_stop.load(), 1);
    return givens_text();
  }
};

TEST_F(PuzzleMaker, SetGivenPlacesAndTakesBackAGivenWithItsPeers) {
  load_puzzle_candidates(kPuzzle);
  u8 before[NCANDS];
  memcpy(before, g_can_state, NCANDS);
  int can = 0 * 81 + 2 * 9 + 3;   // r1c3 = 4, an open candidate
  ASSERT_EQ(g_can_state[can], CAN_OPEN);
  set_given(can, 1);
  EXPECT_EQ(g_can_state[can], CAN_TRUE);
  for (int k = 0; k < 9; k++) {
    if (k != 3) {
      EXPECT_EQ(g_can_state[0 * 81 + 2 * 9 + k], 0) << "cell digit " << k;
    }
    if (k != 2) {
      EXPECT_EQ(g_can_state[0 * 81 + k * 9 + 3] & CAN_OPEN, 0) << "row column " << k;
    }
    if (k != 0) {
      EXPECT_EQ(g_can_state[k * 81 + 2 * 9 + 3] & CAN_OPEN, 0) << "column row " << k;
    }
  }
  EXPECT_EQ(g_can_state[1 * 81 + 1 * 9 + 3], 0);     // same box
  EXPECT_EQ(g_can_state[4 * 81 + 4 * 9 + 3], before[4 * 81 + 4 * 9 + 3]);   // elsewhere untouched
  set_given(can, 2);
  settle();
  EXPECT_EQ(memcmp(g_can_state, before, NCANDS), 0);

  // A given removed and settled leaves the grid of the other givens.
  set_given(0 * 81 + 0 * 9 + 4, 2);   // r1c1 = 5
  settle();
  std::string less = kPuzzle;
  less[0] = '0';
  load_puzzle_candidates(less.c_str());
  memcpy(before, g_can_state, NCANDS);
  load_puzzle_candidates(kPuzzle);
  set_given(0 * 81 + 0 * 9 + 4, 2);
  settle();
  EXPECT_EQ(memcmp(g_can_state, before, NCANDS), 0);

  const int out_of_range[][2] = {{-1, 1}, {729, 2}, {0, 0}, {0, 3}};
  for (auto& call : out_of_range) set_given(call[0], call[1]);
  EXPECT_EQ(memcmp(g_can_state, before, NCANDS), 0);
}

TEST_F(PuzzleMaker, MakeMinimalRemovesGivensWhileThePuzzleStaysUnique) {
  // The fixture's first unique 17-clue puzzle is minimal already.
  std::string seventeen;
  for (const auto& c : solution_cases())
    if (c.count == 1 && given_count(c.puzzle) == 17) {
      seventeen = c.puzzle;
      break;
    }
  ASSERT_FALSE(seventeen.empty());
  load_puzzle_candidates(seventeen.c_str());
  u8 before[NCANDS];
  memcpy(before, g_can_state, NCANDS);
  g_nasa = 17;
  rng_seed(5);
  EXPECT_EQ(make_minimal(), 0);
  EXPECT_EQ(memcmp(g_can_state, before, NCANDS), 0);
  EXPECT_EQ(g_nasa, 17);
  EXPECT_TRUE(g_fake_windows.log.empty());

  // The classic puzzle with ten more givens from its solution.
  for (int seed : {1, 2, 3}) {
    std::string puzzle = kPuzzle;
    for (int cell = 0, added = 0; cell < NCELLS && added < 10; cell += 7)
      if (puzzle[cell] == '0') puzzle[cell] = kSolution[cell], added++;
    load_puzzle_candidates(puzzle.c_str());
    int start = given_count(puzzle);
    g_nasa = start;
    rng_seed(seed);
    int removed = make_minimal();
    std::string left = givens_text();
    EXPECT_GT(removed, 10) << seed;
    EXPECT_EQ(given_count(left), start - removed);
    EXPECT_EQ(g_nasa, start - removed);
    auto found = oracle_solutions(left, 2);
    ASSERT_EQ(found.size(), 1u) << left;
    EXPECT_EQ(found[0], kSolution);
    EXPECT_TRUE(minimal(left)) << left;
    // The states are the grid of those givens.
    u8 made[NCANDS];
    memcpy(made, g_can_state, NCANDS);
    load_puzzle_candidates(left.c_str());
    EXPECT_EQ(memcmp(made, g_can_state, NCANDS), 0);
  }

  load_puzzle_candidates(seventeen.c_str());
  g_nasa = 20;
  make_minimal();
  EXPECT_TRUE(g_fake_windows.logged("nones!=g_nasa\n", 3));
}

TEST_F(PuzzleMaker, JudgeAcceptsClimbingRatingsUpToTheTarget) {
  const struct {
    double r;
    int target;
    double best;
    MakerVerdict verdict;
  } cases[] = {
      {0.0, 0, -1.0, MAKER_ACCEPT_DONE},    // level 0: the first rating of 0 ends the run
      {1.0, 0, -1.0, MAKER_REJECT},         // too hard for the level
      {2.0, 3, -1.0, MAKER_ACCEPT},
      {3.0, 3, 2.0, MAKER_ACCEPT_DONE},
      {4.0, 3, 2.0, MAKER_REJECT},          // above the target: rejected, best kept
      {2.0, 3, 2.0, MAKER_ACCEPT},          // equal to the best still climbs
      {1.5, 4, 3.0, MAKER_REJECT},          // below the best, not below a third of it
      {1.0, 4, 3.0, MAKER_REJECT_TO_BEST},  // below a third of the best
      {7.0, 5, 3.0, MAKER_ACCEPT_DONE},     // no ceiling from level 5 on
      {12.0, 20, 10.0, MAKER_ACCEPT},       // harder and harder: no ceiling, no rating reaches 20
      {19.0, 20, 20.5, MAKER_REJECT},
      // A grid that could not be rated is never accepted, not even for level 0; it falls back
      // to the best grid as a grid rated 0 would.
      {-1.0, 0, -1.0, MAKER_REJECT},
      {-1.0, 20, -1.0, MAKER_REJECT},
      {-1.0, 3, 0.0, MAKER_REJECT},
      {-1.0, 3, 2.0, MAKER_REJECT_TO_BEST},
      {-0.5, 9, 5.0, MAKER_REJECT_TO_BEST},
  };
  for (const auto& c : cases)
    EXPECT_EQ(maker_judge(c.r, c.target, c.best), c.verdict) << c.r << " target " << c.target << " best " << c.best;
}

TEST_F(PuzzleMaker, RatingKeepsTheGridAndActsOnTheVerdict) {
  // The best grid is the full solution; the grid being rated is the classic puzzle.
  const struct {
    double best, r;
    int target;
    MakerVerdict verdict;
    bool back_to_best;
  } cases[] = {
      {-1.0, 2.0, 3, MAKER_ACCEPT, false},
      {-1.0, 4.0, 4, MAKER_ACCEPT_DONE, false},
      {3.0, 2.0, 4, MAKER_REJECT, false},
      {3.0, 0.5, 4, MAKER_REJECT_TO_BEST, true},
      {3.0, -1.0, 4, MAKER_REJECT_TO_BEST, true},
  };
  for (const auto& c : cases) {
    g_calls.clear();
    load_puzzle_candidates(kSolution);
    save_state_slot(SLOT_MAKER_BEST);
    u8 full[NCANDS];
    memcpy(full, g_can_state, NCANDS);
    load_puzzle_candidates(kPuzzle);
    u8 puzzle[NCANDS];
    memcpy(puzzle, g_can_state, NCANDS);
    memset(g_solution, 0, NCELLS);
    g_solution_known = 0;
    g_options.main_flags = OPT_VISUALIZER;
    memset(g_maker_givens, 0, NCELLS);
    g_maker_givens[7] = 3;
    memset(g_maker_accepted_givens, 0, NCELLS);
    g_maker_rating = c.best;
    int accepted_before = g_maker_best;
    double r = c.r;
    g_ratings = [r](int) { return r; };

    EXPECT_EQ(maker_rate_grid(c.target), c.verdict) << c.r;
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].unique_with_that_solution);
    EXPECT_TRUE(g_calls[0].solution_known);
    EXPECT_TRUE(g_calls[0].visualizer_off);
    EXPECT_EQ(g_options.main_flags, OPT_VISUALIZER);
    EXPECT_EQ(g_solution_known, 0);
    EXPECT_EQ(g_solution[0], 0);
    EXPECT_EQ(g_maker_last_rating, c.r);
    EXPECT_EQ(memcmp(g_can_state, c.back_to_best ? full : puzzle, NCANDS), 0) << c.r;
    bool accepted = c.verdict == MAKER_ACCEPT || c.verdict == MAKER_ACCEPT_DONE;
    EXPECT_EQ(g_maker_best, accepted_before + (accepted ? 1 : 0));
    EXPECT_EQ(g_maker_rating, accepted ? c.r : c.best);
    EXPECT_EQ(memcmp(g_state_slots[SLOT_MAKER_BEST], accepted ? puzzle : full, NCANDS), 0);
    EXPECT_EQ(g_maker_accepted_givens[7], accepted ? 3 : 0);
  }

  // A grid with two solutions is not rated.
  g_calls.clear();
  std::string two = kPuzzle;
  two[0] = two[1] = two[4] = '0';
  load_puzzle_candidates(two.c_str());
  ASSERT_GT(oracle_solutions(two, 2).size(), 1u);
  EXPECT_EQ(maker_rate_grid(0), MAKER_REJECT);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(PuzzleMaker, LevelZeroEndsAtTheFirstGridRatedZero) {
  int accepted_before = g_maker_best;
  std::string made = run(0, 11);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_LE(given_count(g_calls[0].puzzle), MAKER_PLAIN_FLOOR + 1);
  EXPECT_EQ(made, g_calls[0].puzzle);
  EXPECT_EQ(g_maker_best, accepted_before + 1);
  EXPECT_EQ(g_maker_rating, 0.0);
  EXPECT_EQ(g_solution_known, 1);
  EXPECT_TRUE(g_fake_windows.log_text().find("New puzzle 0.00") != std::string::npos);
  EXPECT_EQ(g_fake_windows.count("update_type_indicator"), 1);
  // The accepted grid was handed over as the grid picture; the frame is the target again.
  EXPECT_EQ(notifications(102), 1);
  EXPECT_EQ(g_paint_request.load(), 1);
  EXPECT_EQ(g_target_pixels, g_frame);
  bool alternate_image = false;
  for (auto& c : g_fake_windows.calls) alternate_image |= c.name == "set_toolbar_button_image" && c.a == 11 && c.b == 2;
  EXPECT_TRUE(alternate_image);
}

TEST_F(PuzzleMaker, TheSameSeedMakesTheSamePuzzle) {
  std::string first = run(0, 2024);
  g_calls.clear();
  std::string again = run(0, 2024);
  g_calls.clear();
  std::string other = run(0, 2025);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST_F(PuzzleMaker, ClimbsToTheTargetAndKeepsTheBestGrid) {
  // Level 3: 2 is accepted, 4 is too hard and rejected, 3 reaches the target.
  const double ratings[] = {2.0, 4.0, 3.0};
  g_ratings = [&](int k) { return ratings[k]; };
  int accepted_before = g_maker_best;
  std::string made = run(3, 99);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(made, g_calls[2].puzzle);
  EXPECT_NE(made, g_calls[1].puzzle);
  EXPECT_EQ(g_maker_rating, 3.0);
  EXPECT_EQ(g_maker_best, accepted_before + 2);
  EXPECT_TRUE(g_fake_windows.log_text().find("New puzzle 3.00") != std::string::npos);
}

TEST_F(PuzzleMaker, UnrateableGridsAreNeverAcceptedAsLevelZero) {
  g_ratings = [](int k) { return k < 3 ? -1.0 : 0.0; };
  int accepted_before = g_maker_best;
  std::string made = run(0, 5);
  ASSERT_EQ(g_calls.size(), 4u);
  EXPECT_EQ(made, g_calls[3].puzzle);
  EXPECT_EQ(g_maker_best, accepted_before + 1);
}

TEST_F(PuzzleMaker, HarderAndHarderRunsUntilStoppedAndKeepsTheHardest) {
  // 5 is the best; 0.5 falls below a third of it; the sixth rating brings the stop.
  const double ratings[] = {1.0, 2.0, 5.0, 0.5, 3.0, 4.0};
  g_ratings = [&](int k) {
    if (k == 5) g_stop = 1;
    return ratings[k];
  };
  std::string made = run(20, 8);
  ASSERT_EQ(g_calls.size(), 6u);
  EXPECT_EQ(notifications(102), 1);   // the GUI never took the first picture: no more drawing
  EXPECT_EQ(made, g_calls[2].puzzle);
  EXPECT_EQ(g_maker_rating, 5.0);
  EXPECT_TRUE(g_fake_windows.log_text().find("New puzzle 5.00") != std::string::npos);
}

TEST_F(PuzzleMaker, AStopBeforeAnyAcceptanceLeavesTheFullGrid) {
  g_ratings = [](int) {
    g_stop = 1;
    return -1.0;
  };
  std::string made = run(2, 4);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(given_count(made), NCELLS);
  EXPECT_EQ(oracle_solutions(made, 2).size(), 1u);
  EXPECT_EQ(g_maker_rating, -1.0);
}

TEST_F(PuzzleMaker, SymmetricPuzzlesKeepMirroredGivensAtEveryStep) {
  // Harder and harder, every grid rated 0 (accepted, as it equals the best): forty ratings.
  g_ratings = [](int k) {
    if (k == 39) g_stop = 1;
    return 0.0;
  };
  std::string made = run(20 | MAKER_SYMMETRIC, 3);
  ASSERT_EQ(g_calls.size(), 40u);
  int fewest = NCELLS;
  for (const auto& c : g_calls) {
    EXPECT_TRUE(symmetric(c.puzzle)) << c.puzzle;
    EXPECT_LE(given_count(c.puzzle), MAKER_RATE_MAX_GIVENS);
    fewest = std::min(fewest, given_count(c.puzzle));
  }
  EXPECT_LT(fewest, 44);   // the pairs were also moved
  EXPECT_TRUE(symmetric(made));
  EXPECT_EQ(made, g_calls.back().puzzle);
  EXPECT_EQ(g_maker_mode, 1);
}

TEST_F(PuzzleMaker, MinimalOptionMakesMinimalPuzzles) {
  for (int seed : {1, 2}) {
    g_calls.clear();
    std::string made = run(MAKER_MINIMAL, seed);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(made, g_calls[0].puzzle);
    EXPECT_EQ(oracle_solutions(made, 2).size(), 1u);
    EXPECT_TRUE(minimal(made)) << made;
  }
  EXPECT_TRUE(g_fake_windows.logged("New puzzle 0.00, minimal\n", 4));
}

TEST_F(PuzzleMaker, ARoundWithNothingRatedStartsAgainFromANewGrid) {
  // Nothing can be rated: after 800 tries the round starts again (its try count drops).
  g_ratings = [](int k) {
    if (k > 0 && g_calls[k].try_count < g_calls[k - 1].try_count) g_stop = 1;
    if (k > 3000) g_stop = 1;
    return -1.0;
  };
  run(1, 6);
  ASSERT_GE(g_calls.size(), 2u);
  size_t k = g_calls.size() - 1;
  EXPECT_LT(g_calls[k].try_count, g_calls[k - 1].try_count);
  EXPECT_GT(g_calls[k - 1].try_count, 700);
  EXPECT_EQ(g_maker_rating, -1.0);
}

}  // namespace
