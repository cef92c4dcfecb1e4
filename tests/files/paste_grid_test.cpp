// The paste of puzzles, pencil-mark grids, templates and layers: every grid text the program
// copies reads back as the grid it came from, a table of accepted and refused texts with their
// log lines, and seeded mutations of valid texts that must neither overrun nor half-install.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "files/entry_ops.h"
#include "files/grid_texts.h"
#include "files/paste_grid.h"
#include "render/logic_drawing.h"
#include "solver/grid_eval.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

// Unique puzzles: 30 and 17 givens.
const char* const PUZZLE_A = "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
const char* const PUZZLE_B = "000000000000000001000002030000003020001040000005000060030000004070080009620007000";

using States = std::vector<u8>;

States states() { return States(g_can_state, g_can_state + NCANDS); }
// Placed or open, without the flag bits.
States grid_states() {
  States s = states();
  for (u8& b : s) b = b == CAN_TRUE ? 1 : (b & CAN_OPEN) ? 2 : 0;
  return s;
}
std::vector<u32> givens_rows() { return std::vector<u32>(g_givens_rows, g_givens_rows + 9); }

std::string copied(int type) {
  static char text[CB_MAX];
  format_grid_text(text, CB_MAX, type);
  return text;
}

void set_paste(const std::string& text) {
  ASSERT_LT(text.size(), (size_t)PASTE_MAX);
  memcpy(g_paste_text, text.c_str(), text.size() + 1);
}

void load(const char* puzzle) {
  load_puzzle_candidates(puzzle);
  store_givens_rows();
}

// The puzzle as a text with '.' for empties, nine lines in boxes.
std::string boxed(const char* puzzle) {
  std::string out;
  for (int r = 0; r < 9; r++) {
    if (r % 3 == 0) out += "+-------+-------+-------+\n";
    for (int c = 0; c < 9; c++) {
      if (c % 3 == 0) out += "| ";
      out += puzzle[r * 9 + c] == '0' ? '.' : puzzle[r * 9 + c];
      out += ' ';
    }
    out += "|\n";
  }
  return out + "+-------+-------+-------+\n";
}

class PasteGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    g_path_rank_sum = 0;
    memset(g_paste_text, 0, PASTE_MAX);
  }
  // A different grid in place, so that a paste that does nothing shows.
  void scramble() {
    load(PUZZLE_B);
    g_fake_windows.clear();
  }
};

TEST_F(PasteGrid, CopiedPuzzleLineAndGridReadBackAsTheSameGrid) {
  for (const char* puzzle : {PUZZLE_A, PUZZLE_B}) {
    reset_engine_state();
    load(puzzle);
    States loaded = grid_states();
    std::vector<u32> givens = givens_rows();
    struct Case {
      int type;
      const char* input;
    } cases[] = {{GRID_TEXT_LINE, "Input 1 puzzle \n"}, {GRID_TEXT_BOTH, "Input 1 puzzle , 1 grid\n"}};
    for (const Case& c : cases) {
      load(puzzle);
      std::string text = copied(c.type);
      if (puzzle == PUZZLE_B) load(PUZZLE_A); else scramble();
      g_fake_windows.clear();
      set_paste(text);
      EXPECT_EQ(paste_grid(0), 1) << c.type;
      EXPECT_EQ(grid_states(), loaded) << c.type << "\n" << text;
      EXPECT_EQ(givens_rows(), givens) << c.type;
      EXPECT_TRUE(g_fake_windows.logged(c.input, 1)) << g_fake_windows.log_text();
      EXPECT_EQ(g_solution_known, 1);
      EXPECT_EQ(g_npaths, 1);
      EXPECT_EQ(g_logic_mode & (LM_SET_EDIT | LM_CAND_EDIT | LM_COVER_VIEW), LM_SET_EDIT);
    }
  }
}

TEST_F(PasteGrid, WorkedGridWithItsPuzzleKeepsSingleCandidatesOpen) {
  load(PUZZLE_B);
  std::vector<u32> givens = givens_rows();
  // Work the grid: a few cells down to one candidate, a digit placed, eliminations and truths shown.
  int singles = 0;
  for (int cell = 0; cell < NCELLS && singles < 6; cell++) {
    int open = 0;
    for (int d = 0; d < 9; d++) open += (g_can_state[cell * 9 + d] & CAN_OPEN) != 0;
    if (open < 2) continue;
    bool kept = false;
    for (int d = 0; d < 9; d++)
      if (g_can_state[cell * 9 + d] & CAN_OPEN) {
        if (kept) g_can_state[cell * 9 + d] = 0;
        kept = true;
      }
    singles++;
  }
  g_result_mark[80 * 9 + 4] = 0x01;
  g_path_ranks[0] = 79 * 9 + 2;
  g_path_rank_sum = 1;
  States worked = grid_states();
  std::string both = copied(GRID_TEXT_BOTH);
  ASSERT_EQ(both.find("original"), std::string::npos);
  scramble();
  set_paste(both);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_EQ(grid_states(), worked) << both;
  EXPECT_EQ(givens_rows(), givens);

  // Digits placed beyond the givens: the copy leads with the givens line, and the paste brings
  // back the grid and keeps the original givens.
  load(PUZZLE_A);
  givens = givens_rows();
  for (int cell = 0, placed = 0; cell < NCELLS && placed < 3; cell++) {
    if (PUZZLE_A[cell] != '0') continue;
    const char* answer = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    for (int d = 0; d < 9; d++) g_can_state[cell * 9 + d] = d == answer[cell] - '1' ? CAN_TRUE : 0;
    placed++;
  }
  worked = grid_states();
  both = copied(GRID_TEXT_BOTH);
  ASSERT_NE(both.find(" original\r\n"), std::string::npos);
  scramble();
  set_paste(both);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_TRUE(g_fake_windows.logged("Input 2 puzzles , 1 grid\n", 1)) << g_fake_windows.log_text();
  EXPECT_EQ(grid_states(), worked) << both;
  EXPECT_EQ(givens_rows(), givens);
}

TEST_F(PasteGrid, PencilMarkGridAlonePlacesItsSingleDigitCells) {
  for (int type : {GRID_TEXT_PM, GRID_TEXT_PM_BARE}) {
    load(PUZZLE_A);
    States expect = grid_states();
    for (int cell = 0; cell < NCELLS; cell++) {
      int open = 0, last = 0;
      for (int d = 0; d < 9; d++)
        if (expect[cell * 9 + d] == 2) open++, last = d;
      if (open == 1) expect[cell * 9 + last] = 1;
    }
    // Header lines without a digit lose their ':' and '.'; the grid reads the same after them.
    for (std::string head : {"", "Title: Mr. X.\r\n\r\n", "a.b.c:\n.\n"}) {
      std::string text = head + copied(type);
      scramble();
      set_paste(text);
      EXPECT_EQ(paste_grid(0), 1);
      EXPECT_TRUE(g_fake_windows.logged("Input , 1 grid\n", 1)) << g_fake_windows.log_text();
      EXPECT_EQ(grid_states(), expect) << type << " " << head;
      load(PUZZLE_A);
    }
  }
  // A header that holds a digit is read as part of the grid.
  load(PUZZLE_A);
  std::string text = "Grid 2.\n" + copied(GRID_TEXT_PM);
  scramble();
  set_paste(text);
  paste_grid(0);
  States got = grid_states();
  EXPECT_EQ(got[0 * 9 + 1], 2);   // "2." is the first cell: digit 2 open in r1c1
}

TEST_F(PasteGrid, LayersAndTemplatesInstallTheirCandidatesAsOpen) {
  // Digits 1 and 2 of the solution as a layer.
  const char* answer = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  std::string layer;
  for (int cell = 0; cell < NCELLS; cell++) {
    layer += answer[cell] <= '2' ? answer[cell] : '.';
    layer += cell % 9 == 8 ? "\n" : " ";
  }
  scramble();
  g_check_mark[5] = 1;
  set_paste(layer);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_TRUE(g_fake_windows.logged("Layer Loaded\n", 1));
  States expect(NCANDS, 0);
  for (int cell = 0; cell < NCELLS; cell++)
    if (answer[cell] <= '2') expect[cell * 9 + answer[cell] - '1'] = 2;
  EXPECT_EQ(grid_states(), expect);
  EXPECT_EQ(g_check_mark[5], 0);
  EXPECT_EQ(g_solution_known, 0);

  // The next paste of an ordinary grid is a grid again.
  load(PUZZLE_A);
  States loaded = grid_states();
  std::string both = copied(GRID_TEXT_BOTH);
  set_paste(layer);
  paste_grid(0);
  set_paste(both);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_EQ(grid_states(), loaded);

  // A template: letters in order of first appearance become digits 1, 2, ...
  // A template's cells are separated like a grid's.
  std::string pattern;
  for (int cell = 0; cell < NCELLS; cell++) {
    pattern += cell % 10 == 0 ? "xq/"[cell % 3] : cell % 7 == 0 ? 'Q' : '.';
    pattern += cell % 9 == 8 ? "\n" : " ";
  }
  scramble();
  set_paste(pattern);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_TRUE(g_fake_windows.logged("Temlate Read\n", 0));
  EXPECT_TRUE(g_fake_windows.logged("Template Loaded\n", 1));
  expect.assign(NCANDS, 0);
  for (int cell = 0; cell < NCELLS; cell++) {
    char c = cell % 10 == 0 ? "xq/"[cell % 3] : cell % 7 == 0 ? 'Q' : '.';
    if (c == 'x') expect[cell * 9 + 0] = 2;
    if (c == 'q' || c == 'Q') expect[cell * 9 + 1] = 2;
  }
  EXPECT_EQ(grid_states(), expect);
}

TEST_F(PasteGrid, AcceptedAndRefusedTexts) {
  std::string line_a(PUZZLE_A), line_b(PUZZLE_B);
  std::string dots_a = line_a;
  for (char& c : dots_a)
    if (c == '0') c = '.';
  std::string sixteen = line_b;
  sixteen[72] = '0';   // 16 givens: not a puzzle, and one run: no grid
  std::string conflict = line_a;
  conflict[2] = '5';   // two 5s in row 1
  std::string ten_letters;
  for (int i = 0; i < NCELLS; i++) ten_letters += (char)('A' + i % 10);
  std::string bad_layer = "11" + std::string(79, '.');   // layer counts, but only 80 cells
  std::string header = "Puzzle: no. 7.\n" + copied(GRID_TEXT_PM);

  struct Case {
    const char* name;
    std::string text;
    int result;
    std::vector<std::pair<const char*, int>> logs;
    bool changes;   // the grid differs from the scrambled one afterwards
  } cases[] = {
      {"zeros line", line_a, 1, {{"Input 1 puzzle \n", 1}}, true},
      {"dots line", dots_a, 1, {{"Input 1 puzzle \n", 1}}, true},
      {"boxed lines", boxed(PUZZLE_A), 1, {{"Input 1 puzzle \n", 1}}, true},
      {"two puzzles", line_b + "\n\n" + line_a, 1, {{"Input 2 puzzles \n", 1}}, true},
      {"sixteen givens", sixteen, 1, {{"Input , 1 grid\n", 1}, {"Improper Grid\n", 3}}, false},
      {"short text", line_a.substr(0, 80), 0, {{"Puzzle not recognized\n", 4}}, false},
      {"empty text", "", 0, {{"Puzzle not recognized\n", 4}}, false},
      {"conflict", conflict, 1, {{"Input 1 puzzle \n", 1}, {"No solution.\n", 3}}, false},
      {"ten letters", ten_letters, 1, {{"Input , 1 grid\n", 1}, {"Improper Grid\n", 3}}, false},
      {"bad layer", bad_layer, 1, {{"Input , 1 grid\n", 1}, {"Improper Layer\n", 3}}, false},
      {"header line", header, 1, {{"Input , 1 grid\n", 1}}, true},
  };
  for (const Case& c : cases) {
    scramble();
    States before = states();
    std::vector<u32> givens = givens_rows();
    set_paste(c.text);
    EXPECT_EQ(paste_grid(0), c.result) << c.name;
    for (auto& [text, style] : c.logs)
      EXPECT_TRUE(g_fake_windows.logged(text, style)) << c.name << ": " << text << " in\n" << g_fake_windows.log_text();
    EXPECT_EQ(states() != before, c.changes) << c.name;
    if (!c.changes) {
      EXPECT_EQ(givens_rows(), givens) << c.name;
    }
  }
}

TEST_F(PasteGrid, OfTwoPuzzlesTheFirstGivesTheGivensAndTheSecondTheGrid) {
  load(PUZZLE_B);
  std::vector<u32> givens_b = givens_rows();
  load(PUZZLE_A);
  States grid_a = grid_states();
  // The first block, and on equal digit masks the first, is pasted first.
  for (const std::string& text : {std::string(PUZZLE_B) + "\r\n\r\n" + PUZZLE_A, std::string(PUZZLE_B) + "\n\n" + PUZZLE_A}) {
    scramble();
    set_paste(text);
    EXPECT_EQ(paste_grid(0), 1);
    EXPECT_TRUE(g_fake_windows.logged("Input 2 puzzles \n", 1));
    EXPECT_EQ(grid_states(), grid_a);
    EXPECT_EQ(givens_rows(), givens_b);
  }
  // The block with the larger digit mask goes second: a puzzle of digits 1-8 before one of 1-9.
  std::string eight = PUZZLE_A;
  for (char& c : eight)
    if (c == '9') c = '0';
  load(PUZZLE_A);
  States a = grid_states();
  scramble();
  set_paste(std::string(PUZZLE_A) + "\n\n" + eight);
  EXPECT_EQ(paste_grid(0), 1);
  EXPECT_EQ(grid_states(), a);
}

TEST_F(PasteGrid, PuzzleAndLayerParsersReadExactly81Cells) {
  std::string line_a(PUZZLE_A);
  struct PuzzleCase {
    std::string text;
    int result;
    const char* log;
  } puzzles[] = {
      {line_a, 1, nullptr},
      {"+-" + line_a.substr(0, 40) + "\r\n|" + line_a.substr(40) + "|", 1, nullptr},
      {line_a.substr(0, 80) + "====", 0, "Bad Puzzle\n"},          // 80 cells
      {line_a + "5", 0, "Bad Puzzle\n"},                           // 82 cells
      {line_a.substr(0, 40) + "x" + line_a.substr(41), 1, nullptr}, // a letter is an empty cell
      {std::string(81, '.'), 0, "No solution.\n"},
  };
  for (const PuzzleCase& c : puzzles) {
    scramble();
    States before = states();
    set_paste(c.text);
    EXPECT_EQ(paste_puzzle(1), c.result) << c.text;
    if (c.log) {
      EXPECT_TRUE(g_fake_windows.logged(c.log, 3)) << c.text << "\n" << g_fake_windows.log_text();
      EXPECT_EQ(states(), before) << c.text;
    } else {
      load_puzzle_candidates(PUZZLE_A);
      EXPECT_EQ(grid_states(), (set_paste(c.text), paste_puzzle(0), grid_states())) << c.text;
    }
  }

  // Layer cells: '.' none, a run of digits its candidates, a '.' right after a run in the same cell.
  std::string spaced;
  for (int cell = 0; cell < NCELLS; cell++) spaced += cell == 0 ? "12." : cell % 4 ? "." : "3 ";
  struct LayerCase {
    std::string text;
    int result;
  } layers[] = {
      {spaced, 1},
      {spaced + " 45 6", 1},                     // past the 81st cell nothing is read
      {spaced.substr(0, spaced.size() - 2), 0},  // 80 cells
      {std::string(81, '.'), 1},
      {std::string(81, '0'), 0},                 // '0' is no layer character
  };
  for (const LayerCase& c : layers) {
    scramble();
    States before = states();
    set_paste(c.text);
    EXPECT_EQ(paste_layer(), c.result) << c.text;
    EXPECT_TRUE(g_fake_windows.logged(c.result ? "Layer Loaded\n" : "Improper Layer\n", c.result ? 1 : 3)) << c.text;
    if (!c.result) {
      EXPECT_EQ(states(), before) << c.text;
    }
  }
  set_paste(spaced);
  ASSERT_EQ(paste_layer(), 1);
  States expect(NCANDS, 0);
  expect[0] = expect[1] = 2;
  for (int cell = 1; cell < NCELLS; cell++)
    if (cell % 4 == 0) expect[cell * 9 + 2] = 2;
  EXPECT_EQ(grid_states(), expect);

  scramble();
  set_paste("1.2");
  EXPECT_EQ(paste_layer(), 0);
  EXPECT_TRUE(g_fake_windows.logged("No grid\n", 3));
  EXPECT_TRUE(g_fake_windows.logged("Improper Layer\n", 3));
}

TEST_F(PasteGrid, ReportEmptySetsNumbersEachListFromZero) {
  memset(g_set_count, 0, sizeof g_set_count);
  for (int id = 0; id < NSETS; id++) g_set_count[id] = 3;
  g_set_count[0] = g_set_count[90] = g_set_count[170] = 0;
  i16 truths[] = {0, 5, 90, -4, 600};
  i16 links[] = {7, 170};
  EXPECT_EQ(report_empty_sets(truths, links, 5, 2), 3);
  EXPECT_EQ(g_fake_windows.log_text(), "[0 <R11>][2 <C21>][1 <n19>]");
  EXPECT_TRUE(g_fake_windows.logged("[0 <R11>]", 3));
  EXPECT_EQ(report_empty_sets(nullptr, links, 3, -1), 0);
}

// Valid texts of every kind, mutated at random: a paste either installs a grid of placed and open
// candidates or leaves the grid exactly as it was; nothing reads or writes past a buffer.
TEST_F(PasteGrid, MutatedTextsNeverOverrunOrHalfInstall) {
  load(PUZZLE_A);
  std::string seeds[] = {
      PUZZLE_A,
      copied(GRID_TEXT_BOTH),
      copied(GRID_TEXT_PM),
      boxed(PUZZLE_B),
      std::string(PUZZLE_A) + "\r\n\r\n" + PUZZLE_B + "\r\n\r\n" + copied(GRID_TEXT_PM_BARE),
      "1..2...1." + std::string(72, '.'),
      std::string(40, 'a') + std::string(41, 'B'),
  };
  const char alphabet[] = "0123456789.|+-=*#! \r\n\t:/\\()abcXYZ";
  std::mt19937 rng(20261214);
  for (int iter = 0; iter < 600; iter++) {
    std::string text = seeds[rng() % std::size(seeds)];
    int edits = 1 + rng() % 8;
    for (int e = 0; e < edits; e++) {
      size_t at = text.empty() ? 0 : rng() % text.size();
      char c = alphabet[rng() % (sizeof alphabet - 1)];
      switch (rng() % 5) {
        case 0: if (!text.empty()) text[at] = c; break;
        case 1: text.insert(text.begin() + (long)at, c); break;
        case 2: if (!text.empty()) text.erase(at, 1 + rng() % 4); break;
        case 3: text += text.substr(at, rng() % 200); break;
        case 4: text.resize(at); break;
      }
    }
    if (text.size() > PASTE_MAX - 1) text.resize(PASTE_MAX - 1);
    scramble();
    States before = states();
    set_paste(text);
    int which = rng() % 3;
    int result = which == 0 ? paste_grid(0) : which == 1 ? paste_puzzle(rng() % 2) : paste_layer();
    States after = grid_states();
    for (int can = 0; can < NCANDS; can++) ASSERT_LE(after[can], 2) << iter;
    bool refused = g_fake_windows.log_text().find("Puzzle not recognized") != std::string::npos ||
                   (which != 0 && result == 0);
    if (refused) {
      EXPECT_EQ(states(), before) << "iteration " << iter << ": " << text;
    }
  }

  // A buffer without a terminator is read only up to its last character.
  scramble();
  memset(g_paste_text, '7', PASTE_MAX);
  EXPECT_EQ(paste_grid(0), 1);
  memset(g_paste_text, '.', PASTE_MAX);
  EXPECT_EQ(paste_puzzle(0), 0);
  memset(g_paste_text, '3', PASTE_MAX);
  paste_layer();
  EXPECT_EQ(g_paste_text[PASTE_MAX - 1], 0);
}

}  // namespace
