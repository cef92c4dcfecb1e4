// The perm-counting path search: what it reports is checked against a brute-force count of the
// found sets' assignments and against the puzzle's solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "support/fake_window_ops.h"
#include "path_test_support.h"
#include "solver/path_model.h"
#include "solver/path_search.h"
#include "solver/perm_path_search.h"
#include "solver/search_schedule.h"

using namespace pathtest;

namespace {

struct Setting {
  const char* name;
  void (*setup)();
};

// The settings the solver's schedules use, and the engine's own defaults.
const Setting SETTINGS[] = {
    {"defaults", [] { g_paths_size_mask = 0x3e; }},
    {"adapting", [] { g_paths_size_mask = 0x3e, g_paths_perm_adapt = 1, g_paths_perm_max = 3; }},
    {"rings",
     [] {
       g_paths_all_sets = g_paths_perm_adapt = 1, g_paths_link_width = 3, g_paths_forward = 2;
       g_paths_perm_min = 3, g_paths_perm_max = 4;
     }},
    {"fish",
     [] {
       g_paths_size_mask = 0x3c, g_paths_plane_skip = 4, g_paths_one_digit = g_paths_perm_whip = 1;
       g_paths_forward = 2, g_paths_link_width = 3, g_paths_perm_max = 4;
     }},
    {"cells",
     [] {
       g_paths_size_mask = 0x3c, g_paths_plane_skip = 11, g_paths_perm_adapt = 1, g_paths_forward = 2;
       g_paths_link_width = 3, g_paths_perm_max = 4, g_paths_second_pass = 1;
     }},
    {"few pairs",
     [] {
       g_paths_size_mask = 0x3e, g_paths_perm_adapt = g_paths_prefer_few = 1, g_paths_forward = 2;
       g_paths_perm_min = 2, g_paths_perm_max = 4;
     }},
};

// The solver's second-phase kind: two new true nodes feed each list and the limits adapt down to
// two perms, so which sets a level skips depends on the sets scanned before them.
const Setting TWO_FORWARD = {"two forward", [] {
                               g_paths_size_mask = 0x3e, g_paths_perm_adapt = 1, g_paths_forward = 2;
                               g_paths_perm_min = 2, g_paths_perm_max = 4;
                             }};

std::vector<int> listed(const i16* list, int n) {
  std::vector<int> out(list, list + n);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Each setting takes every sixth puzzle from its own offset, so that each puzzle is searched once.
TEST(PermPathSearch, ReportedLogicsMatchABruteForceCountAndTheSolution) {
  std::vector<std::string> puzzles = read_puzzles("path_puzzles.txt");
  int offset = 0;
  for (const Setting& setting : SETTINGS) {
    int found = 0, branched = 0, several = 0, assigning = 0;
    for (size_t i = offset++; i < puzzles.size(); i += 6) {
      const std::string& puzzle = puzzles[i];
      const u8* solution = solution_of(puzzle);
      ASSERT_TRUE(solution);
      load_engine_puzzle(puzzle.c_str());
      if (paths_singles() == 81) continue;
      setting.setup();
      paths_load_grid(2);
      i16 masks[81];
      copy_cell_masks(masks);
      for (int k = 0; k < g_paths_nnodes; k++) {
        int target = g_paths_node_can[k];
        int size = 0;
        for (int s = 1; s <= 4 && !size; s++)
          if (search_fresh(paths_search_perms, k, s)) size = s;
        if (!size) continue;
        found++;
        std::string where = std::string(setting.name) + " " + puzzle + " target " + std::to_string(target) +
                            " text " + g_path_text;
        ASSERT_NE(solution[target / 9], target % 9 + 1) << where;
        std::vector<int> sets(g_paths_set_list, g_paths_set_list + g_paths_depth + 1);
        ASSERT_EQ((int)sets.size(), size) << where;
        for (int s : sets) EXPECT_TRUE(!g_paths_one_digit || s % 9 == target % 9) << where;
        Assignments assumed = enumerate_assignments(masks, sets, target);
        EXPECT_EQ(assumed.count, 0) << where;

        // The lists are exactly what every assignment of the sets agrees on.
        Assignments all = enumerate_assignments(masks, sets, -1);
        ASSERT_TRUE(all.complete) << where;
        EXPECT_EQ(g_paths_perm_count, all.count) << where;
        EXPECT_EQ(listed(g_elim_list, g_nelims), all.always_false) << where;
        EXPECT_EQ(listed(g_assign_list, g_nassigns), all.always_true) << where;
        for (int i = 0; i < g_nelims; i++) ASSERT_NE(solution[g_elim_list[i] / 9], g_elim_list[i] % 9 + 1) << where;
        for (int i = 0; i < g_nassigns; i++) ASSERT_EQ(solution[g_assign_list[i] / 9], g_assign_list[i] % 9 + 1) << where;

        std::string text = g_path_text;
        EXPECT_TRUE(g_paths_perm_max > 2 || text.find("} ::") == std::string::npos) << where;
        branched += text.find("} :") != std::string::npos;
        several += g_nelims > 1;
        assigning += g_nassigns > 0;
      }
    }
    EXPECT_GT(found, 20) << setting.name;
    EXPECT_GT(branched, 0) << setting.name;
    EXPECT_GT(several, 0) << setting.name;
    EXPECT_TRUE(g_paths_plane_skip == 4 || assigning > 0) << setting.name;
  }
}

// Everything one search reports, in order: each stored path's target, sets, eliminations,
// assignments and perms, the save trace (with each report's count of pushed levels), the last
// report's text and the result.
static std::string reports_of(int start, int size) {
  reset_edit_buffer();
  g_fake_windows.clear();
  g_stop = 0;
  g_path_text[0] = 0;
  std::string out = std::to_string(paths_search_perms(start, size, 0)) + " " + g_path_text + "\n";
  for (int i = 0; i < g_npaths; i++) {
    const LogicPath& p = g_paths[i];
    out += std::to_string(p.target) + ":";
    for (int t = 0; t < p.ntruths; t++) out += ' ' + std::to_string(g_truth_lists[p.truth_list_pos + t]);
    out += " / " + std::to_string(p.nelims) + " " + std::to_string(p.nassigns) + " " + std::to_string(p.nperms) + "\n";
  }
  return out + g_fake_windows.log_text();
}

// A search of the next size for the same target goes on from what the one before kept; what it
// reports, and how many levels it counts before each report, is what a search of that size
// reports on its own (after a reload, nothing is kept). Sizes are swept over every target in turn,
// as the solver's schedule does.
TEST(PermPathSearch, TheNextSizeReportsWhatAFreshSearchReports) {
  std::vector<std::string> puzzles = read_puzzles("path_puzzles.txt");
  std::vector<Setting> settings(std::begin(SETTINGS), std::end(SETTINGS));
  settings.push_back(TWO_FORWARD);
  int offset = 0, reported = 0;
  for (const Setting& setting : settings) {
    for (size_t i = offset++; i < puzzles.size(); i += 28) {
      load_engine_puzzle(puzzles[i].c_str());
      if (paths_singles() == 81) continue;
      setting.setup();
      g_paths_mode = 0;
      g_paths_progress = 1;
      paths_load_grid(2);
      std::vector<std::string> swept;
      for (int size = 1; size <= 5; size++)
        for (int k = 0; k < g_paths_nnodes; k++) swept.push_back(reports_of(k, size));
      int at = 0;
      for (int size = 1; size <= 5; size++)
        for (int k = 0; k < g_paths_nnodes; k++, at++) {
          paths_load_grid(2);
          std::string alone = reports_of(k, size);
          ASSERT_EQ(swept[at], alone) << setting.name << " " << puzzles[i] << " node " << k << " size " << size;
          reported += alone.find("save[") != std::string::npos;
        }
    }
  }
  EXPECT_GT(reported, 20);
}

// Sets come only from the node lists: without them, or from a node with an empty list, nothing
// is found; a stop request ends the search at once.
TEST(PermPathSearch, NodeListsAndStop) {
  const char* puzzle = "1....786...7..8.1.8..2....9........24...1......9..5...6.8..........5.9.......93.4";
  load_engine_puzzle(puzzle);
  paths_singles();
  paths_load_grid(0);
  g_paths_mode = PATHS_MODE_RATING;  // count only
  int found = 0;
  for (int k = 0; k < g_paths_nnodes; k++)
    for (int s = 1; s <= 3; s++) found += paths_search_perms(k, s, 1) > 0;
  EXPECT_EQ(found, 0);

  paths_load_grid(2);
  for (int k = 0; k < g_paths_nnodes; k++)
    for (int s = 1; s <= 3; s++) found += paths_search_perms(k, s, 1) > 0;
  EXPECT_GT(found, 0);

  // Lists of sets of one node only: a node none of whose peers' sets qualify has an empty list.
  g_paths_size_mask = 0x02;
  paths_build_nodes();
  int empty_start = -1;
  for (int k = 0; k < g_paths_nnodes && empty_start < 0; k++)
    if (!g_paths_node_nsets[k]) empty_start = k;
  ASSERT_GE(empty_start, 0);
  for (int s = 1; s <= 4; s++) EXPECT_EQ(paths_search_perms(empty_start, s, 1), 0);

  g_paths_size_mask = 0x3e;
  paths_build_nodes();
  g_paths_mode = 0;
  g_stop = 1;
  reset_edit_buffer();
  for (int k = 0; k < g_paths_nnodes; k++) EXPECT_EQ(paths_search_perms(k, 2, 1), 0);
  EXPECT_EQ(g_npaths, 0);
}

// Solving step by step as the solver does: the smallest path of a non-solution target, its
// eliminations applied in place, singles when a set is left with one candidate, reload. The grid
// never loses a solution candidate, and the puzzles that are finished end on the solution.
// Every other puzzle, alternately with the path engine and the perm engine.
TEST(PathEngines, StepByStepSolvingKeepsTheSolution) {
  std::vector<std::string> puzzles = read_puzzles("path_puzzles.txt");
  int finished = 0, stepped = 0;
  for (size_t i = 0; i < puzzles.size(); i += 2) {
    const std::string& puzzle = puzzles[i];
    const u8* solution = solution_of(puzzle);
    ASSERT_TRUE(solution);
    bool perms = i % 4;
    load_engine_puzzle(puzzle.c_str());
    g_paths_size_mask = perms ? 0x3e : 0x3c;
    g_paths_perm_adapt = 1;
    g_paths_perm_max = 3;
    int solved = paths_singles();
    ASSERT_GE(solved, 0) << puzzle;
    paths_load_grid(2);
    for (int step = 0; solved < 81 && step < 100; step++) {
      int target = -1;
      for (int size = 1; size <= (perms ? 5 : 6) && target < 0; size++)
        for (int k = 0; k < g_paths_nnodes && target < 0; k++) {
          int c = g_paths_node_can[k];
          if (solution[c / 9] == c % 9 + 1) continue;
          if (search_fresh(perms ? paths_search_perms : paths_search_c, k, size)) target = c;
        }
      if (target < 0) break;
      std::vector<int> eliminations{target};
      if (perms) eliminations.assign(g_elim_list, g_elim_list + g_nelims);
      g_paths_single_pending = 0;
      for (int e : eliminations) {
        ASSERT_NE(solution[e / 9], e % 9 + 1) << puzzle << " step " << step;
        ASSERT_EQ(paths_eliminate(e), 0) << puzzle << " step " << step;
      }
      if (g_paths_single_pending) solved = paths_singles();
      ASSERT_GE(solved, 0) << puzzle << " step " << step;
      paths_load_grid(2);
      stepped++;
      for (int cell = 0; cell < 81; cell++) {
        if (g_paths_cell_digit[cell])
          ASSERT_EQ(g_paths_cell_digit[cell], solution[cell]) << puzzle << " step " << step;
        else
          ASSERT_TRUE((g_paths_cell_mask[cell] >> (solution[cell] - 1)) & 1) << puzzle << " step " << step;
      }
    }
    finished += solved == 81;
  }
  EXPECT_GT(stepped, 150);
  EXPECT_GE(finished, 20);
}
