// The logic-panel commands: what each does to the current path, its log lines and undo steps,
// that a failed or stopped analysis leaves everything as it was, and the request wiring.
#include "engine/logic_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base_cover.h"
#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/logic_test_support.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

int cand(int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + (d - 1); }
int R(int r, int d) { return (r - 1) * 9 + d - 1; }
int C(int c, int d) { return 81 + (c - 1) * 9 + d - 1; }
int N(int r, int c) { return 162 + (r - 1) * 9 + c - 1; }

constexpr long kOracleLimit = 5000;

std::vector<int> bits_of(const SetBitset& b) {
  std::vector<int> out;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) out.push_back(s);
  return out;
}

std::vector<int> sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::set<int> oracle_eliminations(const OracleResult& r) {
  std::set<int> e = r.base_eliminated;
  e.insert(r.link_eliminated.begin(), r.link_eliminated.end());
  return e;
}

// Every set a base candidate lies in that is not a truth.
std::vector<int> all_touching_sets(const std::vector<int>& truths) {
  std::set<int> out;
  for (int t : truths)
    for (int c : open_members(t))
      for (int s : sets_of_candidate(c)) out.insert(s);
  for (int t : truths) out.erase(t);
  return std::vector<int>(out.begin(), out.end());
}

std::vector<std::string> logged_texts() {
  std::vector<std::string> out;
  for (const LoggedLine& l : g_fake_windows.log) out.push_back(l.text);
  return out;
}

const Technique& technique(const std::vector<Technique>& all, const std::string& name) {
  for (const Technique& t : all)
    if (t.name == name) return t;
  static Technique none;
  ADD_FAILURE() << "no technique " << name;
  return none;
}

// Everything a command may change of a path, to compare byte for byte.
struct PathImage {
  LogicPath record;
  SetBitset truths, links;
  std::vector<i16> truth_list, link_list;
  std::vector<u16> set_flags;

  explicit PathImage(int path) {
    memcpy(&record, &g_paths[path], sizeof record);
    truths = *path_truths(path);
    links = *path_links(path);
    truth_list.assign(path_truth_list(path), path_truth_list(path) + NSETS);
    link_list.assign(path_link_list(path), path_link_list(path) + NSETS);
    set_flags.assign(g_set_flags, g_set_flags + NSETS);
  }
  bool operator==(const PathImage& o) const {
    return memcmp(&record, &o.record, sizeof record) == 0 && memcmp(&truths, &o.truths, sizeof truths) == 0 &&
           memcmp(&links, &o.links, sizeof links) == 0 && truth_list == o.truth_list && link_list == o.link_list &&
           set_flags == o.set_flags;
  }
};

struct RingIndexes {
  int cur, oldest, newest, count;
  RingIndexes() : cur(g_hist_cur), oldest(g_hist_oldest), newest(g_hist_newest), count(g_hist_count) {}
  bool operator==(const RingIndexes& o) const {
    return cur == o.cur && oldest == o.oldest && newest == o.newest && count == o.count;
  }
};

class LogicCommands : public ::testing::Test {
 protected:
  void TearDown() override { g_fake_windows.on_call = nullptr; }

  // The pattern's grid, history empty, log cleared.
  void load_technique(const Technique& t) {
    load_technique_grid(t.givens, t.deleted);
    history_reset(0);
    g_fake_windows.clear();
  }
};

// ---- Find All Eliminations ----

// Truths that prove nothing: the command logs so, and the grid, the undo ring and the path stay
// as they were, whether or not the checkpoint it took was a new ring entry.
TEST_F(LogicCommands, FindAllEliminationsWithNothingFoundChangesNothing) {
  for (bool earlier_checkpoint : {true, false}) {
    SCOPED_TRACE(earlier_checkpoint ? "after a different checkpoint" : "checkpoint equal to the last entry");
    load_logic_grid("4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........");
    // A row truth whose candidates lie in two boxes proves nothing, even with every link.
    int truth = -1;
    for (int s = 0; s < 81 && truth < 0; s++) {
      if (open_members(s).size() < 2) continue;
      OracleResult r = oracle_evaluate(oracle_logic({s}, all_touching_sets({s}), false), kOracleLimit, false);
      if (r.outcome == OracleOutcome::Proven && oracle_eliminations(r).empty() && r.assigned.empty()) truth = s;
    }
    ASSERT_GE(truth, 0);
    int path = make_logic_path({truth}, {});
    history_reset(0);
    history_save(1, 1);
    if (earlier_checkpoint) {
      // The grid moves on from the checkpoint by one elimination far from the truth.
      for (int c = NCANDS - 1; c >= 0; c--)
        if ((g_can_state[c] & CAN_OPEN) && c / 81 != truth / 9) {
          g_can_state[c] = 0;
          break;
        }
    }
    std::vector<u8> grid(g_can_state, g_can_state + NCANDS);
    RingIndexes ring;
    PathImage before(path);
    g_fake_windows.clear();

    EXPECT_EQ(logic_command(LC_FIND_ALL_ELIMS), NONE_FOUND);
    EXPECT_EQ(logged_texts(), (std::vector<std::string>{"Find All Eliminations\n", "None found\n"}));
    EXPECT_TRUE(g_fake_windows.logged("None found\n", 4));
    EXPECT_EQ(std::vector<u8>(g_can_state, g_can_state + NCANDS), grid);
    EXPECT_TRUE(RingIndexes() == ring);
    EXPECT_TRUE(PathImage(path) == before);
    EXPECT_EQ(g_nelims, 0);
    EXPECT_EQ(g_stop.load(), 1);
    EXPECT_EQ(g_dirty.load(), 1);
    if (earlier_checkpoint) {
      // Undo still goes back to the earlier checkpoint.
      history_undo();
      EXPECT_NE(std::vector<u8>(g_can_state, g_can_state + NCANDS), grid);
    }
  }
}

// A box truth whose candidates lie in one row: the row becomes the path's only link, one undo
// step brings the linkless path back.
TEST_F(LogicCommands, FindAllEliminationsLinksPointingBoxToItsRow) {
  std::vector<Technique> all = read_techniques();
  const Technique& t = technique(all, "pointing");
  load_technique(t);
  int path = make_logic_path(t.truths, {});
  g_paths[path].flags |= PATH_EVALUATED;
  RingIndexes ring;

  EXPECT_EQ(logic_command(LC_FIND_ALL_ELIMS), 0);
  EXPECT_EQ(logged_texts(), std::vector<std::string>{"Find All Eliminations\n"});
  EXPECT_TRUE(g_fake_windows.logged("Find All Eliminations\n", 1));
  EXPECT_EQ(bits_of(*path_truths(path)), t.truths);
  EXPECT_EQ(bits_of(*path_links(path)), t.links);
  EXPECT_EQ(engine_eliminations(), t.eliminations);
  EXPECT_FALSE(g_paths[path].flags & PATH_EVALUATED);   // the next drawing evaluates it again
  EXPECT_EQ(g_hist_count, ring.count + 1);
  history_undo();
  EXPECT_TRUE(bits_of(*path_links(path)).empty());
}

// ---- Remove Unused Links ----

// Each pattern given every set its base candidates lie in as a link: the command keeps a subset
// that proves exactly what all of them proved (judged by the brute-force checker and by a new
// evaluation), and one undo step brings every link back.
TEST_F(LogicCommands, RemoveUnusedLinksNeverChangesTheEliminations) {
  std::vector<Technique> all = read_techniques();
  ASSERT_EQ(all.size(), 9u);
  int reduced = 0;
  for (const Technique& t : all) {
    SCOPED_TRACE(t.name);
    load_technique(t);
    std::vector<int> links = all_touching_sets(t.truths);
    OracleResult want = oracle_evaluate(oracle_logic(t.truths, links, false), kOracleLimit, false);
    ASSERT_EQ(want.outcome, OracleOutcome::Proven);
    int path = make_logic_path(t.truths, links);
    std::vector<int> links_before = bits_of(*path_links(path));

    int r = logic_command(LC_REMOVE_LINKS);
    ASSERT_NE(r, NONE_FOUND);
    EXPECT_EQ(logged_texts(), std::vector<std::string>{"Remove Excess Links\n"});
    std::vector<int> kept = bits_of(*path_links(path));
    EXPECT_EQ(r, (int)kept.size() - (int)t.truths.size());
    for (int s : links) EXPECT_EQ(set_bit_test(*path_links(path), s), (g_set_flags[s] & SETF_LINK_USED) != 0) << s;
    for (int s : kept) EXPECT_TRUE(std::count(links.begin(), links.end(), s)) << s;
    reduced += kept.size() < links.size();

    OracleResult after = oracle_evaluate(oracle_logic(t.truths, kept, false), kOracleLimit, false);
    EXPECT_EQ(describe(oracle_eliminations(after)), describe(oracle_eliminations(want)));
    EXPECT_EQ(describe(after.assigned), describe(want.assigned));
    for (int c : t.eliminations) EXPECT_TRUE(oracle_eliminations(after).count(c)) << describe({c});
    g_stop = 0;
    ASSERT_EQ(dlx_eval_logic(path, 0), 0);
    EXPECT_EQ(describe(engine_eliminations()), describe(oracle_eliminations(want)));

    history_undo();
    EXPECT_EQ(bits_of(*path_links(path)), links_before);
  }
  EXPECT_EQ(reduced, (int)all.size());
}

// ---- Convert Truths to Links ----

// Either of two truths forces the same candidate: the first tried becomes a link, and Shift
// tries the truths in reversed order.
TEST_F(LogicCommands, ConvertTruthsFollowsTheListOrderAndShiftReversesIt) {
  const struct {
    int shift;
    const char* line;
    int truth, link;
  } cases[] = {
      {0, "Convert Unused Truths\n", N(1, 1), R(1, 1)},
      {1, "Convert Un-Truths, Rev\n", R(1, 1), N(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    load_open_candidates({cand(1, 1, 1), cand(2, 5, 1)});
    int path = make_logic_path({R(1, 1), N(1, 1)}, {});
    g_fake_windows.clear();
    g_key_mods = c.shift;
    RingIndexes ring;
    EXPECT_EQ(logic_command(LC_CONVERT_TRUTHS), 1);
    EXPECT_EQ(logged_texts(), std::vector<std::string>{c.line});
    EXPECT_EQ(bits_of(*path_truths(path)), std::vector<int>{c.truth});
    EXPECT_EQ(bits_of(*path_links(path)), std::vector<int>{c.link});
    EXPECT_TRUE(g_set_flags[c.link] & SETF_LINK_USED);
    EXPECT_FALSE(g_set_flags[c.truth] & SETF_LINK_USED);
    EXPECT_EQ(engine_assignments(), std::set<int>{cand(1, 1, 1)});
    EXPECT_EQ(g_hist_count, ring.count + 1);
    history_undo();
    EXPECT_EQ(bits_of(*path_truths(path)), sorted({R(1, 1), N(1, 1)}));
    EXPECT_TRUE(bits_of(*path_links(path)).empty());
  }
}

// ---- Find Base/Cover Sets ----

// Every link is made a truth first; the analysis then finds the base sets again. A naked pair
// given with its cells as truths and its rows as links comes back as it was; given as four
// truths it is found the same way.
TEST_F(LogicCommands, FindBaseCoverSetsRecoversTheBaseSets) {
  std::vector<Technique> all = read_techniques();
  const Technique& t = technique(all, "naked pair");
  std::vector<int> every = t.truths;
  every.insert(every.end(), t.links.begin(), t.links.end());
  const struct {
    std::vector<int> truths, links;
  } cases[] = {{t.truths, t.links}, {every, {}}};
  for (const auto& c : cases) {
    load_technique(t);
    int path = make_logic_path(c.truths, c.links);
    g_fake_windows.clear();
    EXPECT_EQ(logic_command(LC_FIND_BASE_COVER), 2);
    EXPECT_EQ(logged_texts(), std::vector<std::string>{"Find Base/Cover Sets\n"});
    EXPECT_EQ(bits_of(*path_truths(path)), sorted(t.truths));
    EXPECT_EQ(bits_of(*path_links(path)), sorted(t.links));
    EXPECT_EQ(engine_eliminations(), t.eliminations);
    for (int s : t.links) EXPECT_TRUE(g_set_flags[s] & SETF_LINK_USED) << s;
  }
}

// A logic that proves nothing: every former link becomes a truth.
TEST_F(LogicCommands, FindBaseCoverSetsWithoutResultMakesEveryLinkATruth) {
  load_open_candidates({cand(1, 1, 1), cand(1, 5, 1), cand(5, 5, 1)});
  int path = make_logic_path({R(1, 1)}, {C(5, 1)});
  g_key_mods = 1;
  EXPECT_EQ(logic_command(LC_FIND_BASE_COVER), 0);
  EXPECT_EQ(logged_texts(), std::vector<std::string>{"Find Base/Cover Sets, Rev\n"});
  EXPECT_EQ(bits_of(*path_truths(path)), sorted({R(1, 1), C(5, 1)}));
  EXPECT_TRUE(bits_of(*path_links(path)).empty());
  EXPECT_FALSE(g_set_flags[C(5, 1)] & SETF_LINK_USED);
}

// ---- Cover groups ----

TEST_F(LogicCommands, CoverGroupsOfAnXWing) {
  std::vector<Technique> all = read_techniques();
  const Technique& t = technique(all, "x-wing");
  load_technique(t);
  std::vector<int> links = t.links;
  for (int s : all_touching_sets(t.truths))   // one link the result does not need
    if (std::find(links.begin(), links.end(), s) == links.end()) {
      links.push_back(s);
      break;
    }
  int path = make_logic_path(t.truths, links);
  g_logic_mode = LM_COVER_VIEW;
  g_cover_group = 5;
  EXPECT_EQ(logic_command(LC_COVER_GROUPS), 0);
  EXPECT_EQ(logged_texts(), std::vector<std::string>{"Get Cover Set Groups\n"});
  // The needed links alone are listed and cover the truths: one group of both, then the fill group.
  ASSERT_EQ(g_ncover_sets, 2);
  EXPECT_EQ(sorted({g_cover_sets[0], g_cover_sets[1]}), sorted(t.links));
  EXPECT_EQ(g_ngroups, 1);
  EXPECT_EQ(g_cover_groups[0].w[0], 3u);
  EXPECT_EQ(g_cover_group, 1);
  EXPECT_FALSE(g_set_flags[links.back()] & SETF_LINK_USED);
  EXPECT_EQ(bits_of(*path_links(path)), sorted(links));   // the bitsets stay
  EXPECT_EQ(g_logic_mode, LM_COVER_VIEW);
}

// A base candidate that no needed link holds: no cover, back to the truth/link edit mode.
TEST_F(LogicCommands, CoverGroupsWithAnUncoveredBaseCandidate) {
  load_open_candidates({cand(1, 1, 1), cand(1, 2, 1), cand(2, 1, 1), cand(2, 2, 1), cand(3, 1, 1), cand(3, 2, 1),
                        cand(3, 7, 1), cand(6, 1, 1)});
  make_logic_path({R(1, 1), R(2, 1), R(3, 1)}, {C(1, 1), C(2, 1)});
  g_logic_mode = LM_COVER_VIEW | LM_CAND_EDIT | LM_LOG_EDITS;
  g_fake_windows.clear();
  EXPECT_EQ(logic_command(LC_COVER_GROUPS), -1);
  EXPECT_EQ(logged_texts(), (std::vector<std::string>{"Get Cover Set Groups\n", "No cover found\n"}));
  EXPECT_TRUE(g_fake_windows.logged("No cover found\n", 1));
  EXPECT_EQ(g_logic_mode, LM_SET_EDIT | LM_LOG_EDITS);
  EXPECT_EQ(g_job.load(), JOB_EDITED);
}

// ---- A failed or stopped analysis ----

// A path whose analysis fails (no perm) or is stopped (Stop pressed as the busy cursor of a
// 13-truth path goes up): the path, its lists and the set flags stay byte for byte, no undo step.
TEST_F(LogicCommands, FailedOrStoppedAnalysisLeavesThePathAsItWas) {
  const struct {
    int code;
    const char* line;
  } commands[] = {
      {LC_CONVERT_TRUTHS, "Convert Unused Truths\n"}, {LC_FIND_BASE_COVER, "Find Base/Cover Sets\n"},
      {LC_REMOVE_LINKS, "Remove Excess Links\n"},     {LC_COVER_GROUPS, "Get Cover Set Groups\n"},
      {LC_FIND_ALL_ELIMS, "Find All Eliminations\n"},
  };
  for (bool stop : {false, true}) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(stop ? "stopped: " : "failed: ") + c.line);
      int path;
      if (stop) {
        // Thirteen placed cells (rows 1 and 2), r1c1 also holding a 9 that the row's 9 rules out.
        const int digits[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7};
        std::vector<int> open = {cand(1, 1, 9)}, truths;
        for (int k = 0; k < 13; k++) {
          int r = k / 9 + 1, c = k % 9 + 1;
          open.push_back(cand(r, c, digits[k]));
          truths.push_back(N(r, c));
        }
        load_open_candidates(open);
        path = make_logic_path(truths, {R(1, 9)});
      } else {
        // Three cells of row 1 that can only hold 1 or 2.
        load_open_candidates({cand(1, 1, 1), cand(1, 1, 2), cand(1, 2, 1), cand(1, 2, 2), cand(1, 3, 1), cand(1, 3, 2)});
        path = make_logic_path({N(1, 1), N(1, 2), N(1, 3)}, {R(1, 1), R(1, 2)});
      }
      // The lists in an order of their own, as another command may have left them.
      std::reverse(path_truth_list(path), path_truth_list(path) + g_paths[path].ntruths);
      history_reset(0);
      RingIndexes ring;
      PathImage before(path);
      g_fake_windows.clear();
      if (stop)
        g_fake_windows.on_call = [](const std::string& name) {
          if (name == "update_panel_cursor" && g_fake_windows.calls.back().a == 1) g_stop = 1;
        };

      EXPECT_EQ(logic_command(c.code), NONE_FOUND);
      g_fake_windows.on_call = nullptr;
      std::vector<std::string> lines = logged_texts();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front(), c.line);
      if (c.code == LC_FIND_ALL_ELIMS) {
        EXPECT_EQ(lines.back(), "None found\n");
      }
      EXPECT_TRUE(PathImage(path) == before);
      EXPECT_TRUE(RingIndexes() == ring);
      EXPECT_EQ(g_stop.load(), 1);
      if (stop) {
        EXPECT_EQ(g_fake_windows.count("update_panel_cursor"), 2);
        EXPECT_EQ(g_fake_windows.calls.back().a, 2);
        // Not stopped, the same command on the same path succeeds.
        EXPECT_NE(logic_command(c.code), NONE_FOUND);
      }
    }
  }
}

// ---- find_logic_eliminations ----

// On a path that is not the current one: a pointing box with a truth that proves nothing. The
// analysis links the box to its row; reduce 0x1 turns the idle truth into a link, 0x2 drops it.
TEST_F(LogicCommands, FindLogicEliminationsOnAChosenPath) {
  std::vector<Technique> all = read_techniques();
  const Technique& t = technique(all, "pointing");
  const int idle = N(5, 5);
  const struct {
    int reduce, result;
    std::vector<int> truths, links;
  } cases[] = {
      {0, 0, sorted({t.truths[0], idle}), t.links},
      {1, 1, t.truths, sorted({t.links[0], idle})},
      {3, 0, t.truths, t.links},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reduce);
    load_technique(t);
    ASSERT_GE(open_members(idle).size(), 2u);
    // Two paths: the chosen one in slot 0, another one current in slot 1.
    reset_edit_buffer();
    const int path = 0;
    new_path(1);
    g_paths[path].flags = 0;
    set_bit_set(*g_truth_bits, t.truths[0]);
    set_bit_set(*g_truth_bits, idle);
    new_path(1);
    g_paths[1].flags = 0;
    set_bit_set(*g_truth_bits, R(1, 1));
    g_fake_windows.clear();
    g_stop = 0;
    EXPECT_EQ(find_logic_eliminations(path, c.reduce, 0), c.result);
    EXPECT_EQ(bits_of(*path_truths(path)), c.truths);
    EXPECT_EQ(bits_of(*path_links(path)), c.links);
    EXPECT_EQ(engine_eliminations(), t.eliminations);
    EXPECT_EQ(bits_of(*path_truths(1)), std::vector<int>{R(1, 1)});
    EXPECT_TRUE(bits_of(*path_links(1)).empty());
    EXPECT_TRUE(g_fake_windows.log.empty());
  }
  EXPECT_EQ(find_logic_eliminations(-1, 3, 0), NONE_FOUND);
  EXPECT_EQ(find_logic_eliminations(MAX_PATH, 3, 0), NONE_FOUND);
}

// ---- Request wiring ----

// Each request bit runs its command (seen by its log line); with no path nothing runs.
TEST_F(LogicCommands, RequestsRunTheirCommands) {
  std::vector<Technique> all = read_techniques();
  const Technique& t = technique(all, "pointing");
  const struct {
    int job, pending;
    const char* line;
  } cases[] = {
      {JOB_CONVERT_TRUTHS, 0, "Convert Unused Truths\n"},
      {JOB_COVER_GROUPS, 0, "Get Cover Set Groups\n"},
      {0, PENDING_FIND_BASE_COVER, "Find Base/Cover Sets\n"},
      {0, PENDING_REMOVE_EXCESS_LINKS, "Remove Excess Links\n"},
      {0, PENDING_FIND_ALL_ELIMINATIONS, "Find All Eliminations\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (bool with_path : {true, false}) {
      load_technique(t);
      if (with_path) make_logic_path(t.truths, t.links);
      g_job = c.job;
      g_pending_cmd = c.pending;
      if (c.job) map_request_word();
      if (c.pending) run_pending_command();
      std::vector<std::string> lines = logged_texts();
      if (with_path) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.line);
      } else {
        EXPECT_TRUE(lines.empty());
      }
    }
  }
  reset_edit_buffer();
  EXPECT_EQ(logic_command(LC_FIND_ALL_ELIMS), 0);
  EXPECT_TRUE(g_fake_windows.log.empty());
}

}  // namespace
