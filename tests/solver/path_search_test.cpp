// Path and whip searches and the report of a found path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "path_test_support.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"
#include "support/fake_window_ops.h"
#include "support/grid_names.h"

using namespace pathtest;

namespace {

using Engine = int (*)(int start, int size, int max_found);

struct Config {
  const char* name;
  Engine run;
  void (*setup)();
};

const Config CONFIGS[] = {
    {"paths", paths_search_c, [] {}},
    {"whips with groups", paths_search_c, [] { g_paths_whip = g_paths_revisit = g_paths_groups = 1; }},
    {"one-digit paths", paths_search_c, [] { g_paths_one_digit = 1, g_paths_plane_skip = 4; }},
    {"pairs with groups", paths_search_b, [] { g_paths_groups = 1; }},
    {"pair whips", paths_search_b, [] { g_paths_whip = g_paths_revisit = 1; }},
    {"perms", paths_search_perms, [] {}},
    {"perms, wide", paths_search_perms,
     [] {
       g_paths_perm_max = 4, g_paths_link_width = 3, g_paths_forward = 2, g_paths_perm_adapt = 1;
       g_paths_all_sets = 1, g_paths_perm_min = 3;
     }},
};

// The smallest size up to `largest` at which the engine reports a path for the candidate's node.
int smallest_size(Engine run, int candidate, int largest) {
  int node = g_paths_can_node[candidate];
  if (node == PATHS_NO_NODE) return 0;
  for (int size = 1; size <= largest; size++)
    if (search_fresh(run, node, size)) return size;
  return 0;
}

std::vector<int> reported_sets() { return std::vector<int>(g_paths_set_list, g_paths_set_list + g_paths_depth + 1); }

// What every reported path must satisfy, whatever the engine: it has the size asked for, its
// sets are distinct constraint sets with open candidates, none holds the target, one digit when
// asked, and no choice of one candidate per set is compatible with the target.
void expect_path_proves_target(const i16 masks[81], int target, int size, bool one_digit, const std::string& where) {
  std::vector<int> sets = reported_sets();
  ASSERT_EQ((int)sets.size(), size) << where;
  EXPECT_EQ(g_paths_set_list[size], target) << where;
  std::set<int> distinct(sets.begin(), sets.end());
  EXPECT_EQ(distinct.size(), sets.size()) << where;
  for (int s : sets) {
    ASSERT_TRUE(s >= 0 && s < NCONSTRAINTS) << where;
    std::vector<int> members = set_candidates(masks, s);
    EXPECT_FALSE(members.empty()) << where;
    EXPECT_EQ(std::count(members.begin(), members.end(), target), 0) << where;
    if (one_digit) {
      EXPECT_EQ(s % 9, target % 9) << where;
    }
  }
  Assignments with_target = enumerate_assignments(masks, sets, target);
  EXPECT_TRUE(with_target.complete) << where;
  EXPECT_EQ(with_target.count, 0) << where << " text " << g_path_text;
}

}  // namespace

// Each elimination of a technique case is found, by every engine, as a path no longer than the
// technique needs, and the path is a proof.
TEST(PathSearch, TechniqueEliminationsAreFoundWithinTheirSize) {
  struct Bound {
    const char* code;
    int size;
  } bounds[] = {{"0100", 1}, {"0101", 1},   {"0200", 2},   {"0210", 2},   {"0300", 2}, {"0301", 4},
                {"0400", 2}, {"0401", 2},   {"0402", 2},   {"0403", 2},   {"0701", 3}, {"0702", 6},
                {"0703", 2}, {"0710-1", 5}, {"0711-1", 6}, {"0800", 3},   {"0801", 3}, {"0803", 3},
                {"0901-1", 5}, {"0904-1", 6}};
  std::vector<TechniqueCase> cases = read_technique_cases("path_techniques.txt");
  ASSERT_GE(cases.size(), 60u);
  int checked = 0;
  for (const Config& config : CONFIGS) {
    if (!strcmp(config.name, "one-digit paths")) continue;
    for (const TechniqueCase& tc : cases) {
      const Bound* bound = nullptr;
      for (const Bound& b : bounds)
        if (tc.code == b.code) bound = &b;
      if (!bound) continue;
      load_engine_case(tc);
      config.setup();
      paths_load_grid(2);
      i16 masks[81];
      copy_cell_masks(masks);
      for (int e : tc.eliminations) {
        std::string where = std::string(config.name) + " " + tc.line + " elimination " + std::to_string(e);
        int size = smallest_size(config.run, e, bound->size);
        ASSERT_GT(size, 0) << where;
        expect_path_proves_target(masks, e, size, false, where);
        checked++;
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Over public puzzles, every engine setting reports only paths that are proofs, for targets that
// are false in the solution; a candidate of the solution never gets a path. Each setting takes
// every fifth puzzle, starting at its own offset, so that each puzzle is searched once.
TEST(PathSearch, FoundPathsAreProofsAndNeverHitTheSolution) {
  std::vector<std::string> puzzles = read_puzzles("path_puzzles.txt");
  int offset = 0;
  for (const Config& config : CONFIGS) {
    if (config.run == paths_search_perms) continue;  // the perm engine has its own sweep
    int found = 0;
    for (size_t i = offset++; i < puzzles.size(); i += 5) {
      const std::string& puzzle = puzzles[i];
      const u8* solution = solution_of(puzzle);
      ASSERT_TRUE(solution);
      load_engine_puzzle(puzzle.c_str());
      if (paths_singles() == 81) continue;
      config.setup();
      paths_load_grid(2);
      i16 masks[81];
      copy_cell_masks(masks);
      bool one_digit = g_paths_one_digit != 0;
      for (int k = 0; k < g_paths_nnodes; k++) {
        int target = g_paths_node_can[k];
        int size = smallest_size(config.run, target, 4);
        if (!size) continue;
        std::string where = std::string(config.name) + " " + puzzle + " target " + std::to_string(target);
        ASSERT_NE(solution[target / 9], target % 9 + 1) << where << " text " << g_path_text;
        expect_path_proves_target(masks, target, size, one_digit, where);
        if (!g_paths_whip) {
          // In a path no two sets share a candidate.
          std::vector<int> seen;
          for (int s : reported_sets())
            for (int c : set_candidates(masks, s)) {
              EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << where;
              seen.push_back(c);
            }
        }
        found++;
      }
    }
    EXPECT_GT(found, 20) << config.name;
  }
}

// A chain through a box-line group: without groups no path of four sets exists, with them the
// group's eliminations (the rest of its row) finish it.
TEST(PathSearch, GroupStepsNeedTheGroupOption) {
  std::vector<TechniqueCase> cases = read_technique_cases("path_techniques.txt");
  load_engine_case(cases[3]);
  paths_load_grid(0);
  int target = cand(7, 1, 3);
  EXPECT_EQ(smallest_size(paths_search_c, target, 4), 0);
  g_paths_groups = 1;
  EXPECT_EQ(smallest_size(paths_search_c, target, 4), 4);
  EXPECT_STREQ(g_path_text, "r7c1 <> 3 =  8r7{c1,-,c3} - 1b7{a3,a1,a56} - r8c5{n1,-,n9} - 9b7{a56,a13,-}");
  // The group's level eliminates the 1s of row 8 outside the box.
  const PathLevel& after_group = g_paths_levels[2];
  EXPECT_TRUE(paths_bit(after_group.eliminated, g_paths_can_node[cand(8, 5, 1)]));
  EXPECT_EQ(bitset_count(after_group.forced), 2);
  // Engine 1 takes the two 1s only as a group: with whips the same chain is found.
  g_paths_whip = g_paths_revisit = 1;
  EXPECT_EQ(smallest_size(paths_search_c, target, 4), 4);
}

// A bivalue cell whose two choices both see the next set's candidates: only the pair engine
// follows it.
TEST(PathSearch, PairStepsOfTheSecondEngine) {
  std::vector<TechniqueCase> cases = read_technique_cases("path_techniques.txt");
  load_engine_case(cases[1]);
  paths_load_grid(0);
  int target = cand(1, 2, 3);
  EXPECT_EQ(smallest_size(paths_search_c, target, 5), 0);
  EXPECT_EQ(smallest_size(paths_search_b, target, 5), 5);
  EXPECT_STREQ(g_path_text,
               "r1c2 <> 3 =  r1c1{n3,-,n1} - r7c1{n1,-,n26} : r7c5{n26,-,-} - r7c3{n2,n6,n9} - 9r1{c3,c2,-}");
  EXPECT_EQ(g_paths_levels[2].pair_state, 1);
  EXPECT_EQ(g_paths_levels[2].node2, g_paths_can_node[cand(7, 1, 6)]);
}

// Reports: the elimination list holds the target, max found bounds what is stored, rating mode
// only measures, and the stop word ends the search before anything is stored.
TEST(PathSearch, ReportsStoreMeasureAndStop) {
  const char* puzzle = "1....786...7..8.1.8..2....9........24...1......9..5...6.8..........5.9.......93.4";
  load_engine_puzzle(puzzle);
  ASSERT_GT(paths_singles(), 0);
  paths_load_grid(0);
  // A target with at least three paths of its smallest size.
  int start = -1, size = 0;
  for (int k = 0; k < g_paths_nnodes && start < 0; k++) {
    for (int s = 1; s <= 4 && start < 0; s++) {
      g_paths_mode = PATHS_MODE_RATING;
      reset_edit_buffer();
      if (!paths_search_c(k, s, 1)) continue;
      g_paths_mode = 0;
      paths_search_c(k, s, 0);
      if (g_npaths >= 3) start = k, size = s;
      break;
    }
  }
  ASSERT_GE(start, 0);
  g_paths_mode = 0;
  int target = g_paths_node_can[start];

  reset_edit_buffer();
  EXPECT_EQ(paths_search_c(start, size, 2), size);
  EXPECT_EQ(g_npaths, 2);
  EXPECT_EQ(g_nelims, 1);
  EXPECT_EQ(g_nassigns, 0);
  EXPECT_EQ(g_elim_list[0], target);
  EXPECT_EQ(g_paths_set_list[size], target);
  // One text piece per set, the last closed by "}".
  std::string text = g_path_text;
  EXPECT_EQ((int)std::count(text.begin(), text.end(), '{'), size);
  EXPECT_EQ(text.back(), '}');
  char head[32];
  snprintf(head, sizeof head, "r%dc%d <> %d = ", target / 81 + 1, target / 9 % 9 + 1, target % 9 + 1);
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;

  reset_edit_buffer();
  g_paths_mode = PATHS_MODE_RATING;
  strcpy(g_path_text, "untouched");
  EXPECT_EQ(paths_search_c(start, size, 1), size);
  EXPECT_EQ(g_npaths, 0);
  EXPECT_STREQ(g_path_text, "untouched");
  EXPECT_TRUE(g_fake_windows.log.empty());

  g_paths_mode = 0;
  g_stop = 1;
  EXPECT_EQ(paths_search_c(start, size, 1), 0);
  EXPECT_EQ(paths_search_b(start, size, 1), 0);
  EXPECT_EQ(paths_search_perms(start, size, 1), 0);
  EXPECT_EQ(g_npaths, 0);
  g_stop = 0;

  // Out-of-range starts and sizes find nothing.
  EXPECT_EQ(paths_search_c(-1, 1, 1), 0);
  EXPECT_EQ(paths_search_c(g_paths_nnodes, 1, 1), 0);
  EXPECT_EQ(paths_search_b(start, 0, 1), 0);
  EXPECT_EQ(paths_search_c(start, PATHS_MAX_LEVELS + 1, 1), 0);
  EXPECT_EQ(g_npaths, 0);
}

// The report itself: a pending stop stores nothing; the step index is kept on request; an
// engine number out of range is logged; a path longer than MAXQ sets is cut, and the text never
// passes its bound.
TEST(PrintPath, StopStepIndexAndBounds) {
  load_engine_puzzle("1....786...7..8.1.8..2....9........24...1......9..5...6.8..........5.9.......93.4");
  paths_load_grid(0);
  memset(g_paths_levels, 0, sizeof g_paths_levels);
  // A long list of the largest sets, the levels' nodes among their members.
  int big = 0;
  for (int s = 0; s < NCONSTRAINTS; s++)
    if (g_paths_set_count[s] > g_paths_set_count[big]) big = s;
  for (int i = 0; i < PATHS_MAX_LEVELS; i++) {
    g_paths_set_list[i] = (i16)big;
    g_paths_levels[i].node = (i16)g_paths_set_members[big][0];
    g_paths_levels[i].node2 = g_paths_levels[i].node3 = -1;
    g_paths_levels[i].forced = g_paths_set_bits[big];
    g_paths_levels[i].pair_state = 2;
  }
  int target = g_paths_node_can[0];
  g_paths_text_mode = 1;

  reset_edit_buffer();
  g_paths_depth = 2;
  g_stop = 1;
  EXPECT_EQ(print_path(target, 0), 1);
  EXPECT_EQ(g_npaths, 0);
  g_stop = 0;

  g_paths_mode = PATHS_MODE_KEEP_STEP;
  g_paths_step = -1;
  g_paths_engine = 4;
  g_fake_windows.clear();
  EXPECT_EQ(print_path(target, 0), 1);
  EXPECT_EQ(g_npaths, 1);
  EXPECT_EQ(g_paths_step, g_cur_path);
  EXPECT_TRUE(g_fake_windows.logged("methodflag>3)\n", 3));
  EXPECT_EQ(g_paths_found_size, 3);

  g_paths_engine = 1;
  g_paths_depth = PATHS_MAX_LEVELS - 1;  // 60 sets
  reset_edit_buffer();  // the same sets again would be refused as a duplicate
  g_fake_windows.clear();
  EXPECT_EQ(print_path(target, 0), 1);
  EXPECT_TRUE(g_fake_windows.logged("nQ=MAXQ\n", 3));
  EXPECT_EQ(g_paths_depth, MAXQ - 1);
  EXPECT_EQ(g_paths_set_list[MAXQ], target);
  EXPECT_EQ(g_paths_found_size, PATHS_MAX_LEVELS);
  size_t length = strlen(g_path_text);
  EXPECT_LE(length, (size_t)PATH_TEXT_MAX);
  EXPECT_GT(length, (size_t)PATH_TEXT_MAX - 60);  // cut after the last whole piece
  EXPECT_TRUE(std::string(g_path_text).find("} ::") != std::string::npos);
  EXPECT_EQ(g_path_text[length - 1], ':');
}
