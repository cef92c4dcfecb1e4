// The set matrix and the logic diagram texts of a small diagram written out by hand, the empty
// and the oversized diagram, and random diagrams that must stay inside every buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "files/grid_texts.h"
#include "files/set_texts.h"
#include "render/logic_diagram.h"
#include "support/engine_reset.h"
#include "support/fake_window_ops.h"

namespace {

int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }

// Truths 5R1 and 5R4 and the eliminations row; links 5b1, 5c1 and 5c7.
//            5b1          5c1        5c7
//   5R1   r1c1 (A),     r1c1 (A)   r1c7 (*)
//         r1c2 (*)
//   5R4                 r4c1 (*)   r4c7 (*)
//   Elim  r2c2          r7c1       r2c7, r9c7 assigned
class SetTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    for (int can = 0; can < NCANDS; can++) g_can_state[can] = CAN_OPEN;
    rebuild_candidate_model();
    memset(g_diag_matrix, 0, sizeof g_diag_matrix);
    memset(g_diag_labels, ' ', sizeof g_diag_labels);
    g_diag_rows = 3;
    g_diag_row_sets[0] = 4;
    g_diag_row_sets[1] = 31;
    g_diag_row_sets[2] = 325;
    g_diag_cols = 3;
    g_diag_col_sets[0] = 247;
    g_diag_col_sets[1] = 85;
    g_diag_col_sets[2] = 139;
    put(0, 0, {cand(1, 1, 5), cand(1, 2, 5)});
    put(0, 1, {cand(1, 1, 5)});
    put(0, 2, {cand(1, 7, 5)});
    put(1, 1, {cand(4, 1, 5)});
    put(1, 2, {cand(4, 7, 5)});
    g_diag_labels[cand(1, 1, 5) + 1] = 'A';
    for (int c : {cand(1, 2, 5), cand(1, 7, 5), cand(4, 1, 5), cand(4, 7, 5)}) g_diag_labels[c + 1] = '*';
    memset(g_result_mark, 0, sizeof g_result_mark);
    g_result_mark[cand(2, 2, 5)] = 0x02;
    g_result_mark[cand(7, 1, 5)] = 0x01;
    g_result_mark[cand(2, 7, 5)] = 0x02;
    g_result_mark[cand(9, 7, 5)] = 0x04;
    g_result_mark[cand(5, 7, 5)] = 0x10;   // a member of the logic, neither eliminated nor assigned
    g_fake_windows.clear();
  }
  void put(int row, int col, std::initializer_list<int> cands) {
    int k = 0;
    for (int c : cands) g_diag_matrix[row][col][k++] = (i16)(c + 1);
  }
  std::string diagram(int layout) {
    memset(g_clip_text, 'x', 20);
    format_logic_diagram_text(layout);
    return g_clip_text;
  }
};

TEST_F(SetTexts, SetMatrixOfASmallDiagram) {
  format_set_matrix();
  EXPECT_EQ(std::string(g_clip_text),
            "\n    5b1 5c1 5c7 \n"
            "5R1  A*  A   *  \n"
            "5R4  .   *   *  \n"
            "2V1  .   .   .  \n"
            "\n\n");
}

TEST_F(SetTexts, LogicDiagramOfASmallDiagramInEachLayout) {
  EXPECT_EQ(diagram(DIAG_TEXT_SYMBOLS),
            "\n    5b1   5c7   \n       5c1\n"
            "5R1: A==A==*  \n"
            "     *  |  |  \n"
            "     |  |  |  \n"
            "5R4: |  *==*  \n"
            "     |  |  |  \n"
            "Elim *  *  *  \n"
            "           *  \n"
            "              \n"
            "              \n");
  EXPECT_EQ(diagram(DIAG_TEXT_NRC),
            "\n     (5b1)  (5c1)  (5c7) \n"
            "5R1: 5r1c1A=5r1c1A=5r1c7  \n"
            "     5r1c2    |      |    \n"
            "       |      |      |    \n"
            "5R4:   |    5r4c1==5r4c7  \n"
            "       |      |      |    \n"
            "Elim 5r2c2  5r7c1  5r2c7  \n"
            "                   5r9c7+ \n"
            "                          \n"
            "                          \n");
  EXPECT_EQ(diagram(DIAG_TEXT_RCN),
            "\n     5b1  5c1  5c7 \n"
            "5R1: 511A=511A=517  \n"
            "     512   |    |   \n"
            "      |    |    |   \n"
            "5R4:  |   541==547  \n"
            "      |    |    |   \n"
            "Elim 522  571  527  \n"
            "               597+ \n"
            "                    \n"
            "                    \n");
  EXPECT_TRUE(g_fake_windows.log.empty());
}

TEST_F(SetTexts, EmptyAndOversizedDiagrams) {
  // No rows: the head alone. No columns: the labels alone.
  g_diag_rows = 0;
  EXPECT_EQ(diagram(DIAG_TEXT_RCN), "\n     5b1  5c1  5c7 \n");
  g_diag_rows = 2;
  g_diag_cols = 0;
  EXPECT_EQ(diagram(DIAG_TEXT_RCN), "\n    \n5R1: \n     \n5R4: \n     \n");
  format_set_matrix();
  EXPECT_EQ(std::string(g_clip_text), "\n    \n5R1 \n5R4 \n\n\n");

  // 57 columns fit the page in layout 0, 58 do not; the text is then empty.
  g_diag_rows = 1;
  for (int cols : {57, 58}) {
    g_fake_windows.clear();
    g_diag_cols = cols;
    for (int j = 0; j < cols; j++) g_diag_col_sets[j] = (i16)(81 + j);
    std::string text = diagram(DIAG_TEXT_NRC);
    EXPECT_EQ(text.empty(), cols == 58) << cols;
    EXPECT_EQ(g_fake_windows.logged("format_logic_diagram_text: diagram > page\n", 3), cols == 58) << cols;
  }
  // A row without candidates takes two lines: 100 rows fill the page of 200 lines, 101 do not fit.
  memset(g_diag_matrix, 0, sizeof g_diag_matrix);
  g_diag_cols = 3;
  for (int rows : {100, 101}) {
    g_fake_windows.clear();
    g_diag_rows = rows;
    for (int i = 0; i < rows; i++) g_diag_row_sets[i] = (i16)i;
    std::string text = diagram(DIAG_TEXT_SYMBOLS);
    EXPECT_EQ(text.empty(), rows == 101) << rows;
    EXPECT_EQ(g_fake_windows.logged("format_logic_diagram_text: diagram > page\n", 3), rows == 101) << rows;
  }
  // A set matrix longer than the clipboard buffer leaves it empty and says so.
  g_diag_rows = DIAG_MAX_ROWS;
  g_diag_cols = DIAG_MAX_COLS;
  for (int i = 0; i < DIAG_MAX_ROWS; i++) g_diag_row_sets[i] = (i16)(i % 324);
  g_fake_windows.clear();
  format_set_matrix();
  EXPECT_EQ(g_clip_text[0], 0);
  EXPECT_TRUE(g_fake_windows.logged("add_cb:over\n", 3));
}

// Random diagrams, slots and counts out of range among them: every text stays inside its buffers.
TEST_F(SetTexts, RandomDiagramsStayInsideTheirBuffers) {
  std::mt19937 rng(3112);
  for (int round = 0; round < 300; round++) {
    g_diag_rows = (int)(rng() % (DIAG_MAX_ROWS + 20)) - 10;
    g_diag_cols = (int)(rng() % 70) - 5;
    if (rng() % 8 == 0) g_diag_cols = (int)(rng() % (DIAG_MAX_COLS + 20));
    for (int i = 0; i < DIAG_MAX_ROWS; i++) g_diag_row_sets[i] = (i16)(rng() % 4 ? rng() % 326 : rng() % 70000);
    for (int j = 0; j < DIAG_MAX_COLS; j++)
      g_diag_col_sets[j] = (i16)(rng() % 4 ? rng() % 326 : rng() % 5 ? (rng() % NCANDS) | DIAG_CAN_COLUMN : rng() % 70000);
    for (int n = 0; n < 400; n++)
      g_diag_matrix[rng() % DIAG_MAX_ROWS][rng() % DIAG_MAX_COLS][rng() % DIAG_SLOTS] = (i16)(rng() % 800) - 20;
    for (int n = 0; n < 200; n++) g_diag_labels[rng() % (NCANDS + 1)] = (char)(rng() % 256);
    for (int n = 0; n < 100; n++) g_result_mark[rng() % NCANDS] = (u8)rng();
    int kind = (int)(rng() % 5) - 1;
    if (kind < 0) {
      format_set_matrix();
    } else {
      format_logic_diagram_text(kind);
    }
    ASSERT_LT(strnlen(g_clip_text, CB_MAX), (size_t)CB_MAX);
  }
}

}  // namespace
