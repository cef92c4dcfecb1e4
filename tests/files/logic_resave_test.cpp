// A logic edited in the panel, resaved into its entry and loaded again: the entry gives back the
// truths, links and eliminations that were shown, whichever way the links were edited and
// whether the resave came before or after the edited logic was drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/cover_groups.h"
#include "engine/edit_buffer.h"
#include "engine/engine_loop.h"
#include "engine/logic_editing.h"
#include "engine/requests.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/puzzle_file.h"
#include "logic_test_support.h"
#include "render/logic_drawing.h"
#include "render/view_loop.h"
#include "support/fake_window_ops.h"
#include "support/oracle_solver.h"
#include "temp_home.h"

namespace {

int R(int row, int d) { return (row - 1) * 9 + d - 1; }
int C(int col, int d) { return PLANE_C + (col - 1) * 9 + d - 1; }
int N(int row, int col) { return PLANE_N + (row - 1) * 9 + col - 1; }
int B(int box, int d) { return PLANE_B + (box - 1) * 9 + d - 1; }
int cand(int d, int row, int col) { return (row - 1) * 81 + (col - 1) * 9 + d - 1; }

// In this grid 7 lies in column 9 only in r1c9 and r3c9, and in box 2 only in row 1: with the
// links 7r1, 7r3 and cell r3c9 the logic places 7 in r3c9 and eliminates five candidates. The
// truths' candidates are covered by 7r1 with either of the other two, so "Find Cover Groups"
// offers the group {7r1, r3c9}, which eliminates four.
const char* const kPuzzle = "000600010047000300000089500000700000400900001090002005001040000508003700000000090";

struct Logic {
  std::vector<int> truths, links;
  std::set<int> eliminated;
  bool operator==(const Logic& o) const {
    return truths == o.truths && links == o.links && eliminated == o.eliminated;
  }
};

std::vector<int> ids_of(const SetBitset& b) {
  std::vector<int> out;
  for (int s = 0; s < NSETS; s++)
    if (set_bit_test(b, s)) out.push_back(s);
  return out;
}

void PrintTo(const Logic& l, std::ostream* os) {
  *os << "truths";
  for (int s : l.truths) *os << " " << s;
  *os << ", links";
  for (int s : l.links) *os << " " << s;
  *os << ", eliminated " << describe(l.eliminated);
}

// The current path as the panel shows it.
Logic shown_logic() {
  return {ids_of(*path_truths(g_cur_path)), ids_of(*path_links(g_cur_path)), marked_eliminated()};
}

class LogicResave : public TempHome {
 protected:
  void load_entry(int n) {
    g_puzzle_num = n;
    g_load_mode = 1;
    engine_load_puzzle();
    view_picture(true);
  }
};

enum class Edit { kCoverGroup, kLinkByHand };

TEST_F(LogicResave, TheReloadedEntryShowsTheEditedLogic) {
  const struct {
    const char* name;
    Edit edit;
    bool save_before_picture;
  } cases[] = {
      {"cover group, resaved once drawn", Edit::kCoverGroup, false},
      {"cover group, resaved before it is drawn", Edit::kCoverGroup, true},
      {"link taken out by hand, resaved once drawn", Edit::kLinkByHand, false},
  };
  const Logic edited_links = {{C(9, 7), B(2, 7)}, {R(1, 7), N(3, 9)}, {}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(current_file(), raw_puzzle_file(numbered_entries(1)));
    load_logic_grid(kPuzzle);
    g_ui_level = 2;
    // The logic as "Find Base/Cover Sets" leaves it in the truth/link editor, saved as new.
    make_logic_path({C(9, 7), B(2, 7)}, {R(1, 7), R(3, 7), N(3, 9)});
    g_logic_mode = LM_SET_EDIT;
    view_picture(true);
    ASSERT_EQ(shown_logic().eliminated.size(), 5u);
    ASSERT_EQ(save_puzzle_entry(-1, "logic"), 1);
    g_puzzle_num = g_puzzle_case;

    int code = 0;
    if (c.edit == Edit::kCoverGroup) {
      g_logic_mode = LM_COVER_VIEW;
      enter_view_mode(LM_SET_EDIT);
      view_picture_after(map_request_word());
      ASSERT_GE(g_ngroups, 1);
      g_pending_cmd = PENDING_APPLY_COVER_GROUP;   // Enter on group 0
      code = run_pending_command();
    } else {
      toggle_set_and_clean(R(3, 7), 1);
      g_job = JOB_EDITED;
      code = map_request_word();
    }
    if (c.save_before_picture) {
      ASSERT_EQ(save_puzzle_entry(g_puzzle_num, "logic"), 1);
    }
    view_picture_after(code);
    Logic shown = shown_logic();
    EXPECT_EQ(shown.truths, edited_links.truths);
    EXPECT_EQ(shown.links, edited_links.links);
    EXPECT_EQ(shown.eliminated.size(), 4u);
    if (!c.save_before_picture) {
      ASSERT_EQ(save_puzzle_entry(g_puzzle_num, "logic"), 1);
    }

    int entry = g_puzzle_num;
    load_entry(0);
    load_entry(entry);
    EXPECT_EQ(shown_logic(), shown);
  }
}

// A logic stored with truths alone still gets its links from its truths when it is loaded.
TEST_F(LogicResave, AnEntryWithTruthsAloneIsLinkedOnLoad) {
  write_bytes(current_file(), raw_puzzle_file({}));
  load_logic_grid(kPuzzle);
  g_ui_level = 2;
  make_logic_path({C(9, 7), B(2, 7)}, {});
  g_logic_mode = LM_SET_EDIT;
  load_path_into_working(g_cur_path);
  ASSERT_EQ(save_puzzle_entry(-1, "truths"), 1);
  load_entry(0);
  Logic loaded = shown_logic();
  EXPECT_EQ(loaded.truths, (std::vector<int>{C(9, 7), B(2, 7)}));
  EXPECT_EQ(loaded.links, (std::vector<int>{R(1, 7), R(3, 7), N(3, 9)}));
  EXPECT_EQ(loaded.eliminated.size(), 5u);
}

// An entry whose stored links lie outside the 324 real sets (the virtual sets 324 and 325) is
// shown as its truths and real links imply: the load drops those links, and no elimination it
// shows is a digit of the solution. Truths N r1c1 and N r2c4 alone are linked from the truths.
TEST_F(LogicResave, StoredLinksOnTheVirtualSetsAreDroppedOnLoad) {
  const std::vector<int> truths = {N(1, 1), N(2, 4)};
  const std::vector<std::string> solutions = oracle_solutions(kPuzzle, 2);
  ASSERT_EQ(solutions.size(), 1u);
  auto in_solution = [&](int can) { return solutions[0][can / 9] - '1' == can % 9; };
  struct Case {
    const char* name;
    std::vector<int> links;    // stored; only the real ones are shown
    std::vector<int> marked;   // candidates of the virtual set 324
  };
  // As a link, 324 over r1c1's digits and 5r2c4 would eliminate 5r2c4, the solution's digit.
  const std::vector<int> vset = {cand(2, 1, 1), cand(3, 1, 1), cand(8, 1, 1), cand(9, 1, 1), cand(5, 2, 4)};
  const Case cases[] = {
      {"link 324", {VSET_MARKED}, vset},
      {"link 324 beside a real link", {C(4, 5), VSET_MARKED}, vset},
      {"link 325", {VSET_ELIMS}, vset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(current_file(), raw_puzzle_file({}));
    load_logic_grid(kPuzzle);
    g_ui_level = 2;
    make_logic_path(truths, {});
    g_logic_mode = LM_SET_EDIT;
    for (int can : c.marked) g_can_state[can] |= CAN_VSET;
    set_bits_clear(g_work_truths);
    set_bits_clear(g_work_links);
    for (int s : truths) set_bit_set(g_work_truths, s);
    for (int s : c.links) set_bit_set(g_work_links, s);
    ASSERT_EQ(save_puzzle_entry(-1, "virtual link"), 1);
    g_fake_windows.clear();
    load_entry(0);
    EXPECT_TRUE(g_fake_windows.logged("Settings block: bad working truths and links reset\n", 4));
    Logic loaded = shown_logic();
    EXPECT_EQ(loaded.truths, truths);
    for (int s : loaded.links) EXPECT_LT(s, NCONSTRAINTS) << s;
    std::vector<int> real;
    for (int s : c.links)
      if (s < NCONSTRAINTS) real.push_back(s);
    if (real.empty()) {
      EXPECT_FALSE(loaded.links.empty());   // linked from its truths
    } else {
      EXPECT_EQ(loaded.links, real);
    }
    for (int can : loaded.eliminated) EXPECT_FALSE(in_solution(can)) << describe({can});
  }
}

}  // namespace
