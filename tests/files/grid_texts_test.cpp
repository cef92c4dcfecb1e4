// The clipboard text buffer and the grid texts: the append's bound, the cell texts by state,
// result mark and truth, the boxed layout, and which blocks each type writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "files/entry_ops.h"
#include "files/grid_texts.h"
#include "render/logic_drawing.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

const char* const PUZZLE = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

std::string grid_text(int type) {
  static char text[CB_MAX];
  memset(text, 'x', sizeof text);
  format_grid_text(text, CB_MAX, type);
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "text does not end with a line end";
  return lines;
}

// The 81 cell texts of a boxed grid, row by row.
std::vector<std::string> cell_texts(const std::string& grid) {
  std::vector<std::string> cells;
  for (const std::string& line : lines_of(grid)) {
    if (line.empty() || line[0] != '|') continue;
    std::string plain = line;
    for (char& c : plain)
      if (c == '|') c = ' ';
    std::istringstream in(plain);
    for (std::string t; in >> t;) cells.push_back(t);
  }
  return cells;
}

class GridTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_path_rank_sum = 0;
  }
};

TEST_F(GridTexts, AddCbAppendsWithinTheBufferAndRefusesWhatWouldNotFit) {
  EXPECT_EQ(add_cb(nullptr, 0), 0);
  EXPECT_EQ(add_cb("ab", 0), 2);
  EXPECT_EQ(add_cb("cd", 1), 3);
  EXPECT_STREQ(g_clip_text, "abcd\n");
  EXPECT_EQ(g_cb_pos, 5);

  // A reset and a short text leave exactly that text.
  add_cb(nullptr, 0);
  EXPECT_EQ(add_cb("x", 0), 1);
  EXPECT_STREQ(g_clip_text, "x");

  // 7999 characters fit with their NUL, 8000 do not; the newline counts.
  std::string big(7990, 'a');
  struct Case {
    const char* tail;
    int newline;
    int appended;
  } cases[] = {{"123456789", 0, 9}, {"1234567890", 0, 0}, {"12345678", 1, 9}, {"123456789", 1, 0}};
  for (const Case& c : cases) {
    g_fake_windows.clear();
    add_cb(nullptr, 0);
    ASSERT_EQ(add_cb(big.c_str(), 0), 7990);
    EXPECT_EQ(add_cb(c.tail, c.newline), c.appended) << c.tail;
    EXPECT_EQ((int)strlen(g_clip_text), 7990 + c.appended) << c.tail;
    EXPECT_EQ(g_cb_pos, 7990 + c.appended);
    EXPECT_EQ(g_fake_windows.logged("add_cb:over\n", 3), c.appended == 0) << c.tail;
  }
  // After a refusal a shorter line still fits.
  EXPECT_EQ(add_cb("z", 0), 1);
  EXPECT_EQ(g_clip_text[7990], 'z');
}

TEST_F(GridTexts, LoadedPuzzleGivesPlainCellsInAlignedBoxes) {
  load_puzzle_candidates(PUZZLE);
  std::string bare = grid_text(GRID_TEXT_PM_BARE);
  std::vector<std::string> lines = lines_of(bare);
  ASSERT_EQ(lines.size(), 13u);
  std::vector<std::string> cells = cell_texts(bare);
  ASSERT_EQ(cells.size(), 81u);
  for (int cell = 0; cell < 81; cell++) {
    std::string expect;
    for (int d = 0; d < 9; d++) {
      u8 s = g_can_state[cell * 9 + d];
      if (s == CAN_TRUE) expect = std::string(1, (char)('1' + d));
      else if (s & CAN_OPEN) expect += (char)('1' + d);
    }
    EXPECT_EQ(cells[cell], expect) << "cell " << cell;
    if (PUZZLE[cell] != '0') {
      EXPECT_EQ(cells[cell], std::string(1, PUZZLE[cell]));
    }
  }
  // Every line as long as the separators, each '|' under a '+', separators on lines 0, 4, 8, 12.
  for (size_t i = 0; i < lines.size(); i++) {
    EXPECT_EQ(lines[i].size(), lines[0].size()) << i;
    bool separator = i % 4 == 0;
    EXPECT_EQ(lines[i][0], separator ? '+' : '|') << i;
    for (size_t x = 0; x < lines[i].size() && !separator; x++)
      if (lines[i][x] == '|') {
        EXPECT_EQ(lines[0][x], '+') << i << " " << x;
      }
  }
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '+'), 4);

  EXPECT_EQ(grid_text(GRID_TEXT_PM), bare + "\r\n\r\n");
  std::string line(PUZZLE);
  EXPECT_EQ(grid_text(GRID_TEXT_LINE), line + "\r\n\r\n");
}

TEST_F(GridTexts, CellTextsSortDigitsByResultMarkAndTruth) {
  struct Case {
    const char* open;       // open candidates
    const char* placed;     // the digit with state 1
    const char* assigned;   // result mark 0x04
    const char* eliminated; // result mark 0x01 (0x08 for a digit that is not open)
    const char* truths;     // in the renderer's truth list
    const char* expect;
  } cases[] = {
      {"1279", "", "", "", "", "1279"},
      {"269", "", "", "9", "", "26-9"},
      {"138", "", "", "", "3", "18(3)"},
      {"47", "", "7", "", "", "4+7"},
      {"2356", "", "", "2", "26", "35(6-2)"},
      {"", "5", "", "", "", "5"},
      {"", "", "", "", "", "."},
      {"12", "", "", "4", "", "12-4"},          // 4 no longer open, kept by mark 0x08
      {"1", "", "", "4", "4", "1-4"},           // a digit not open takes no truth mark
      {"123456", "", "25", "36", "456", "1+2-3(4+5-6)"},
      {"123456789", "", "48", "59", "6789", "123+4-5(67+8-9)"},
  };
  for (const Case& c : cases) {
    memset(g_can_state, 0, sizeof g_can_state);
    memset(g_result_mark, 0, sizeof g_result_mark);
    g_path_rank_sum = 0;
    for (const char* p = c.open; *p; p++) g_can_state[*p - '1'] = CAN_OPEN;
    for (const char* p = c.placed; *p; p++) g_can_state[*p - '1'] = CAN_TRUE;
    for (const char* p = c.assigned; *p; p++) g_result_mark[*p - '1'] |= 0x04;
    for (const char* p = c.eliminated; *p; p++)
      g_result_mark[*p - '1'] |= g_can_state[*p - '1'] ? 0x01 : 0x08;
    for (const char* p = c.truths; *p; p++) g_path_ranks[g_path_rank_sum++] = (i16)(*p - '1');
    std::vector<std::string> cells = cell_texts(grid_text(GRID_TEXT_PM_BARE));
    ASSERT_EQ(cells.size(), 81u) << c.expect;
    EXPECT_EQ(cells[0], c.expect);
    EXPECT_EQ(cells[80], ".");
    // Column 1 is as wide as its one long text; an all-empty column is one wide.
    std::string first_line = lines_of(grid_text(GRID_TEXT_PM_BARE))[0];
    EXPECT_EQ(first_line.substr(0, strlen(c.expect) + 4), '+' + std::string(strlen(c.expect) + 2, '-') + "-")
        << c.expect;
    EXPECT_EQ(first_line.substr(first_line.size() - 4), "---+") << c.expect;
  }
}

TEST_F(GridTexts, BothTypesShowTheGivensOnlyWhenEveryGivenIsStillPlaced) {
  load_puzzle_candidates(PUZZLE);
  store_givens_rows();
  std::string grid = grid_text(GRID_TEXT_PM);
  std::string givens(PUZZLE);
  EXPECT_EQ(grid_text(GRID_TEXT_BOTH), givens + "\r\n\r\n" + grid);

  // A digit placed in r1c3: the givens head the text.
  for (int d = 0; d < 9; d++) g_can_state[2 * 9 + d] = d == 3 ? CAN_TRUE : 0;
  std::string now = givens;
  now[2] = '4';
  EXPECT_EQ(grid_text(GRID_TEXT_BOTH), givens + " original\r\n" + now + "\r\n\r\n" + grid_text(GRID_TEXT_PM));

  // A given taken out as well: the lines differ, yet no givens line.
  for (int d = 0; d < 9; d++) g_can_state[d] = CAN_OPEN;
  now[0] = '0';
  std::string text = grid_text(GRID_TEXT_BOTH);
  EXPECT_EQ(text, now + "\r\n\r\n" + grid_text(GRID_TEXT_PM));
  EXPECT_EQ(text.find("original"), std::string::npos);
}

TEST_F(GridTexts, BoundsOfTheDestinationTypeAndTruthList) {
  load_puzzle_candidates(PUZZLE);
  // Truth entries outside the candidates and an oversized count are ignored.
  g_path_ranks[0] = -3;
  g_path_ranks[1] = 729;
  g_path_ranks[2] = 2;   // r1c1 digit 3 is not open: no parentheses
  g_path_rank_sum = 1 << 20;
  for (int i = 3; i < PATH_RANKS_MAX; i++) g_path_ranks[i] = 32000;
  EXPECT_EQ(grid_text(GRID_TEXT_PM_BARE).find('('), std::string::npos);
  g_path_rank_sum = -7;
  EXPECT_EQ(grid_text(GRID_TEXT_PM_BARE).find('('), std::string::npos);

  char small[12];
  memset(small, 'x', sizeof small);
  format_grid_text(small, 10, GRID_TEXT_LINE);
  EXPECT_STREQ(small, "530070000");
  EXPECT_EQ(small[10], 'x');
  for (int type : {0, 5, -1}) {
    small[0] = 'x';
    format_grid_text(small, sizeof small, type);
    EXPECT_EQ(small[0], 'x') << type;
  }
  format_grid_text(nullptr, 100, GRID_TEXT_PM);
  format_grid_text(small, 0, GRID_TEXT_PM);
  EXPECT_EQ(small[0], 'x');

  // The widest grid stays below the limit, and the copy lands in the clipboard buffer.
  for (int can = 0; can < NCANDS; can++) {
    g_can_state[can] = CAN_OPEN;
    g_result_mark[can] = can % 9 == 3 ? 0x04 : can % 9 == 4 ? 0x01 : 0;
    g_path_ranks[can] = (i16)can;
  }
  g_path_rank_sum = NCANDS;
  for (int can = 0; can < NCANDS; can++)
    if (can % 9 < 3) g_path_ranks[can] = 0;   // digits 1-3 plain, the rest truths
  std::string widest = grid_text(GRID_TEXT_BOTH);
  EXPECT_LT((int)widest.size() + 1, GRID_TEXT_MAX);
  EXPECT_EQ(cell_texts(grid_text(GRID_TEXT_PM_BARE))[40], "123(6789+4-5)");
  g_clip_text[0] = 0;
  copy_grid_text(GRID_TEXT_PM);
  EXPECT_EQ(std::string(g_clip_text), grid_text(GRID_TEXT_PM));
}

}  // namespace
