// Manual puzzle entry driven as the user drives it: a second thread plays the GUI, moving the
// pointer, pressing buttons, posting keys and job bits, and showing every picture handed over,
// while this thread runs the entry loop as the worker does (with the engine exclusion held).
#include "files/manual_entry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/requests.h"
#include "engine/set_bars.h"
#include "engine/worker_thread.h"
#include "files/settings.h"
#include "platform/engine_lock.h"
#include "render/pixel_buffers.h"
#include "solver/undo_history.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

const char* const kPuzzle = "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........";
constexpr int kUnit = 14, kCell = 4 * kUnit;

std::atomic<int> g_paints{0};

// The panel pixel over candidate (row, column, digit), all 0-based, with the panel at the origin.
void point_at(int row, int col, int digit) {
  int origin = 36 * kUnit / 2 - 60;
  g_mouse_x = origin + col * kCell + digit % 3 * (kCell / 3) + kCell / 6;
  g_mouse_y = origin + row * kCell + digit / 3 * (kCell / 3) + kCell / 6;
}

// x first, then y: while the pointer leaves, x alone takes it off the grid; while it comes back,
// y alone keeps it off until both are set.
void point_off_grid() {
  g_mouse_x = -500;
  g_mouse_y = -500;
}

// The GUI's side of one session: a script of steps, each waiting for the loop to respond.
class GuiScript {
 public:
  // Moves the pointer over a candidate and waits until the loop has shown the hover.
  GuiScript& hover(int row, int col, int digit) {
    return add([=](GuiScript& s) {
      int target = row * 81 + col * 9 + digit;
      if (target == s.hovered_) return true;
      // The two pointer words are written one after the other: through a point off the grid,
      // so that the loop never sees a pointer half-way over another candidate.
      if (s.hovered_ >= 0) {
        int expected = g_paints + 1;
        point_off_grid();
        if (!s.wait_paints(expected)) return false;
      }
      int expected = g_paints + 1;
      point_at(row, col, digit);
      s.hovered_ = target;
      return s.wait_paints(expected);
    });
  }
  // A button pressed over the hovered candidate, held until the loop has shown its change.
  GuiScript& click(int row, int col, int digit, int button) {
    hover(row, col, digit);
    return add([=](GuiScript& s) {
      int expected = g_paints + 1;
      g_mouse_buttons = button;
      if (!s.wait_paints(expected)) return false;
      g_mouse_buttons = 0;
      // A key without a meaning is taken only once the loop has seen the button released.
      g_posted_key = 'x';
      return s.wait_for([] { return g_posted_key == 0; });
    });
  }
  GuiScript& key(int code, int mods = 0, bool repaints = false) {
    return add([=](GuiScript& s) {
      int expected = g_paints + (repaints ? 1 : 0);
      g_key_mods = mods;
      g_posted_key_mods = mods;
      g_posted_key = code;
      return s.wait_for([] { return g_posted_key == 0; }) && s.wait_paints(expected);
    });
  }
  GuiScript& job(int bits) {
    return add([=](GuiScript&) {
      g_job = bits;
      return true;
    });
  }

  // Runs the entry command against the script; returns false when a step timed out (the loop
  // is then ended through the quit word).
  bool run(int fresh) {
    std::atomic<bool> ok{true};
    const int before = g_paints;
    std::thread gui([&] {
      // The entry shows its grid once before it looks at the pointer: a step that counted that
      // picture as the answer to its own move would let the next step's button go unseen.
      if (!wait_paints(before + 1)) {
        ok = false;
        g_quit = 1;
        return;
      }
      for (auto& step : steps_)
        if (!step(*this)) {
          ok = false;
          g_quit = 1;
          return;
        }
    });
    {
      EngineLockGuard held;
      EXPECT_EQ(run_puzzle_entry(fresh), 0);
    }
    gui.join();
    g_quit = 0;
    return ok;
  }

 private:
  GuiScript& add(std::function<bool(GuiScript&)> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  bool wait_for(const std::function<bool()>& done) {
    for (int waited = 0; waited < 5000; waited++) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool wait_paints(int count) {
    return wait_for([count] { return g_paints >= count; });
  }
  std::vector<std::function<bool(GuiScript&)>> steps_;
  int hovered_ = -1;   // the candidate the loop shows as hovered
};

class ManualEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_cell_unit = kUnit;
    init_view_geometry();
    g_panel_x = g_panel_y = g_view_left = g_view_top = 0;
    init_palette();
    point_off_grid();
    load_puzzle_candidates(kPuzzle);
    history_reset(0);
    g_paints = 0;
    // The GUI shows every handed-over picture at once.
    g_fake_windows.on_call = [](const std::string& name) {
      if (name != "gui_notify") return;
      g_paint_request = 0;
      g_paints++;
    };
  }
  void TearDown() override {
    g_fake_windows.on_call = nullptr;
    reset_engine_state();
  }
  std::vector<u8> grid() const { return std::vector<u8>(g_can_state, g_can_state + NCANDS); }
};

int cand(int row, int col, int digit) { return row * 81 + col * 9 + digit; }

// The states a grid of these givens has when every empty cell holds what no given sees.
std::vector<u8> candidates_of_givens(const std::vector<u8>& givens_grid) {
  std::vector<u8> out(NCANDS, 0);
  for (int can = 0; can < NCANDS; can++) {
    if (givens_grid[can] == CAN_TRUE) {
      out[can] = CAN_TRUE;
      continue;
    }
    int r = can / 81, c = can / 9 % 9, d = can % 9;
    bool seen = false;
    for (int k = 0; k < 9; k++) seen = seen || givens_grid[cand(r, c, k)] == CAN_TRUE;
    for (int o = 0; o < NCELLS && !seen; o++) {
      int orow = o / 9, ocol = o % 9;
      bool peer = orow == r || ocol == c || (orow / 3 == r / 3 && ocol / 3 == c / 3);
      seen = peer && givens_grid[o * 9 + d] == CAN_TRUE;
    }
    out[can] = seen ? 0 : CAN_OPEN;
  }
  return out;
}

TEST(ManualEntryWords, KeysMapToTheirEntryMeaning) {
  const struct {
    int key, mods, want;
  } cases[] = {
      {13, 0, 's'}, {10, 0, 's'}, {13, 1, 'S'}, {10, 5, 'S'}, {13, 4, 's'}, {'0', 0, '0'}, {'9', 1, '9'},
      {27, 0, 27},  {'a', 0, 0},  {'s', 0, 0},  {' ', 0, 0},  {340, 0, 0},  {-1, 0, 0},    {0, 0, 0},
  };
  // The modifiers that count are the ones posted with the key, not those held now.
  for (const auto& k : cases) {
    g_posted_key_mods = k.mods;
    g_key_mods = k.mods ^ KEY_MOD_SHIFT;
    EXPECT_EQ(map_entry_key(k.key), k.want) << "key " << k.key << " mods " << k.mods;
  }
  g_posted_key_mods = 0;
  g_key_mods = 0;
}

TEST(ManualEntryWords, HitTestNamesCellAndSubCell) {
  g_cell_unit = kUnit;
  init_view_geometry();
  g_panel_x = g_panel_y = g_view_left = g_view_top = 0;
  for (int row : {0, 4, 8})
    for (int col : {0, 7, 8})
      for (int digit : {0, 4, 8}) {
        point_at(row, col, digit);
        int c = 0, r = 0;
        EXPECT_EQ(hit_test_entry_cell(&c, &r), digit + 1);
        EXPECT_EQ(c, col);
        EXPECT_EQ(r, row);
      }
  // The bottom-right pixel of the grid is sub-cell 9; past it, or left of or above the grid, the
  // line is -1.
  int origin = 36 * kUnit / 2 - 60, c = 0, r = 0;
  g_mouse_x = g_mouse_y = origin + 9 * kCell - 1;
  EXPECT_EQ(hit_test_entry_cell(&c, &r), 9);
  EXPECT_EQ(c, 8);
  EXPECT_EQ(r, 8);
  const int off[][2] = {{origin + 9 * kCell, origin}, {origin, origin + 9 * kCell}, {origin - 1, origin}, {origin, origin - 30}};
  for (const auto& p : off) {
    g_mouse_x = p[0];
    g_mouse_y = p[1];
    hit_test_entry_cell(&c, &r);
    EXPECT_TRUE(c == -1 || r == -1) << p[0] << "," << p[1];
  }
}

// A fresh entry starts from a grid without any candidate; right clicks place givens; the
// candidate-adding ending (Shift+Enter, or the menu's job bit) opens what no given sees, the
// plain ending (Enter, or the menu's save bit) keeps the grid as entered.
TEST_F(ManualEntry, NewGridTakesGivensAndEndsWithOrWithoutCandidates) {
  const struct {
    const char* name;
    std::function<void(GuiScript&)> end;
    bool add_candidates;
  } endings[] = {
      {"Shift+Enter", [](GuiScript& s) { s.key(13, KEY_MOD_SHIFT); }, true},
      {"add-candidates job", [](GuiScript& s) { s.job(JOB_ENTRY_ADD_CANDIDATES); }, true},
      {"Enter", [](GuiScript& s) { s.key(10); }, false},
      {"save job", [](GuiScript& s) { s.job(JOB_ENTRY_SAVE); }, false},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.name);
    SetUp();
    GuiScript script;
    script.click(0, 0, 4, 2).click(4, 4, 0, 2).click(8, 2, 8, 2);
    e.end(script);
    ASSERT_TRUE(script.run(1));
    std::vector<u8> givens(NCANDS, 0);
    givens[cand(0, 0, 4)] = givens[cand(4, 4, 0)] = givens[cand(8, 2, 8)] = CAN_TRUE;
    EXPECT_EQ(grid(), e.add_candidates ? candidates_of_givens(givens) : givens);
    EXPECT_EQ(g_job.load(), JOB_EDITED);
    EXPECT_EQ(g_entry_mode, 0);
    EXPECT_EQ(g_entry_saved, 1);
    TearDown();
  }
}

// Clicks on an existing grid: a right click on a given empties its cell; a left click on a cell
// with a given removes it and toggles the candidate; left clicks toggle open candidates.
TEST_F(ManualEntry, ClicksEditTheCurrentGrid) {
  std::vector<u8> want = grid();
  ASSERT_EQ(g_can_state[cand(0, 0, 3)], CAN_TRUE);    // the given 4 at r1c1
  ASSERT_EQ(g_can_state[cand(0, 4, 2)], CAN_TRUE);    // the given 3 at r1c5
  ASSERT_EQ(g_can_state[cand(1, 1, 0)], CAN_OPEN);
  ASSERT_EQ(g_can_state[cand(1, 2, 1)], CAN_OPEN);
  GuiScript script;
  script.click(0, 0, 3, 2)                    // right click on the given: the cell empties
      .click(0, 4, 6, 1)                      // left click beside a given: given gone, 7 open
      .click(1, 1, 0, 1)                      // an open candidate goes
      .click(1, 2, 1, 1)
      .click(1, 2, 1, 1)                      // and comes back
      .click(2, 2, 5, 2)                      // a right click makes a given of a candidate
      .key(13);
  ASSERT_TRUE(script.run(0));
  for (int d = 0; d < 9; d++) {
    want[cand(0, 0, d)] = 0;
    want[cand(0, 4, d)] = 0;
    want[cand(2, 2, d)] = 0;
  }
  want[cand(0, 4, 6)] = CAN_OPEN;
  want[cand(1, 1, 0)] = 0;
  want[cand(2, 2, 5)] = CAN_TRUE;
  for (int can = 0; can < NCANDS; can++) EXPECT_EQ(g_can_state[can], want[can]) << "candidate " << can;
  EXPECT_EQ(g_job.load(), JOB_EDITED);
}

// A digit key clears a plane of more than 40 open candidates (givens too) and opens all 81 of
// a plane with at most 40; keys without a meaning change nothing.
TEST_F(ManualEntry, DigitKeysToggleAPlaneOtherKeysAreIgnored) {
  // Digit 3 with exactly 40 open candidates, digit 4 with 41, digit 8 with 41 and a given.
  for (int cell = 0; cell < NCELLS; cell++)
    for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = 0;
  for (int cell = 0; cell < 41; cell++) {
    if (cell < 40) g_can_state[cell * 9 + 2] = CAN_OPEN;
    g_can_state[cell * 9 + 3] = CAN_OPEN;
    g_can_state[(cell + 40) * 9 + 7] = CAN_OPEN;
  }
  g_can_state[5 * 9 + 7] = CAN_TRUE;
  std::vector<u8> want = grid();
  GuiScript script;
  script.key('a').key('0').key(340).key('s').key(' ').key(-7);
  script.key('3', 0, true).key('4', 0, true).key('8', 0, true);
  script.key(13);
  ASSERT_TRUE(script.run(0));
  for (int cell = 0; cell < NCELLS; cell++) {
    want[cell * 9 + 2] = CAN_OPEN;
    want[cell * 9 + 3] = 0;
    want[cell * 9 + 7] = 0;
  }
  EXPECT_EQ(grid(), want);
}

// Esc, or the menu's abort bit, puts back the grid entry began with, for both commands, and
// leaves undo and redo as they stood before entry began.
TEST_F(ManualEntry, AbortRestoresTheGridAndTheUndoRing) {
  for (int fresh : {0, 1}) {
    for (bool by_job : {false, true}) {
      SCOPED_TRACE(testing::Message() << "fresh " << fresh << (by_job ? ", abort job" : ", Esc"));
      SetUp();
      // One undone change: undo and redo are both possible before entry.
      history_save(0, 1);
      g_can_state[cand(8, 8, 0)] = 0;
      history_save(0, 1);
      history_undo();
      std::vector<u8> before = grid();
      int oldest = g_hist_oldest, cur = g_hist_cur, newest = g_hist_newest;
      GuiScript script;
      script.click(3, 3, 3, 2).key('5', 0, true).click(6, 6, 6, 1);
      if (by_job) script.job(JOB_ENTRY_ABORT);
      else script.key(27);
      ASSERT_TRUE(script.run(fresh));
      EXPECT_EQ(grid(), before);
      EXPECT_EQ(g_hist_oldest, oldest);
      EXPECT_EQ(g_hist_cur, cur);
      EXPECT_EQ(g_hist_newest, newest);
      EXPECT_EQ(g_job.load(), JOB_EDITED);
      TearDown();
    }
  }
}

// While entry runs the view state is cleared, the toolbar off and only three menus on; all of it
// comes back afterwards.
TEST_F(ManualEntry, ViewStateAndMenusAreSavedAndRestored) {
  g_options.main_flags = 0x0201;
  g_bar_overlap = 1;
  struct Seen {
    int mode = -1, saved = -1, flags = -1, overlap = -1;
  };
  static Seen seen;
  seen = Seen{};
  g_fake_windows.on_call = [](const std::string& name) {
    if (name != "gui_notify") return;
    if (seen.mode < 0) seen = {g_entry_mode, g_entry_saved, g_options.main_flags, g_bar_overlap};
    g_paint_request = 0;
    g_paints++;
  };
  GuiScript script;
  script.key(27);
  ASSERT_TRUE(script.run(0));
  EXPECT_EQ(seen.mode, 1);
  EXPECT_EQ(seen.saved, 0);
  EXPECT_EQ(seen.flags, 0x0001);
  EXPECT_EQ(seen.overlap, 0);
  EXPECT_EQ(g_entry_mode, 0);
  EXPECT_EQ(g_entry_saved, 1);
  EXPECT_EQ(g_options.main_flags, 0x0201);
  EXPECT_EQ(g_bar_overlap, 1);
  std::vector<std::string> order;
  for (const WindowCall& c : g_fake_windows.calls)
    if (c.name != "gui_notify" && c.name.find("undo") == std::string::npos && c.name.find("redo") == std::string::npos)
      order.push_back(c.name + " " + std::to_string(c.a) + " " + std::to_string(c.b));
  std::vector<std::string> want = {
      "disable_toolbar_buttons -1 0", "enable_top_menus 4095 3076", "enable_puzzle_edit_items 1 0",
      "enable_toolbar_buttons -1 0",  "enable_top_menus 4095 4095", "enable_puzzle_edit_items 0 0"};
  std::vector<std::string> got;
  for (const std::string& s : order)
    if (s.find("toolbar") != std::string::npos || s.find("menus") != std::string::npos || s.find("edit_items") != std::string::npos)
      got.push_back(s);
  EXPECT_EQ(got, want);
}

}  // namespace
