/*
 * Puts one fixed puzzle into the engine's global candidate tables and writes a small logic over it
 * by hand. The pattern is searched for among the open candidates, not hard-coded, so the puzzle
 * has to be loaded and the model rebuilt before the search. The path scene runs both steps and
 * then passes the sets it found to the edit buffer.
 */
#include "scenes.h"

#include <gtest/gtest.h>

#include "cube_support.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/status_texts.h"
#include "render/flat_painter.h"
#include "support/engine_reset.h"

const char* const kScenePuzzle =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

void load_scene_puzzle() {
  load_puzzle_candidates(kScenePuzzle);
  rebuild_candidate_model();
}

static int open_columns(int row, int digit) {
  int mask = 0;
  for (int c = 0; c < 9; c++)
    if (g_can_state[can_index(row, c, digit)] & CAN_OPEN) mask |= 1 << c;
  return mask;
}

static int open_rows(int col, int digit) {
  int mask = 0;
  for (int r = 0; r < 9; r++)
    if (g_can_state[can_index(r, col, digit)] & CAN_OPEN) mask |= 1 << r;
  return mask;
}

int set_up_two_truth_logic(int* row_a, int* row_b, int* col_a, int* col_b) {
  for (int d = 0; d < 9; d++)
    for (int a = 0; a < 9; a++)
      for (int b = a + 1; b < 9; b++) {
        // Two shared columns out of three mean that one row holds just the shared pair and the
        // other one candidate more: columns 1, 4 and 1, 4, 6 give masks 0x12 and 0x52, with 0x12
        // in common.
        int ma = open_columns(a, d), mb = open_columns(b, d), both = ma & mb;
        if (__builtin_popcount(both) != 2 || __builtin_popcount(ma | mb) != 3) continue;
        // Lowest and highest set bit; the test above rules out zero, for which both builtins are
        // undefined. 0x12 gives columns 1 and 4.
        int ca = __builtin_ctz(both), cb = 31 - __builtin_clz(both);
        // Rows a and b are open in both columns, so fewer than three rows means nothing to
        // eliminate.
        if (__builtin_popcount(open_rows(ca, d) | open_rows(cb, d)) < 3) continue;
        *row_a = a, *row_b = b, *col_a = ca, *col_b = cb;
        for (int r : {a, b}) {
          g_set_role[set_id_r(r, d)] = 0x01;
          g_set_rec[set_id_r(r, d)].flags = 0x04;
          for (int c = 0; c < 9; c++)
            if (g_can_state[can_index(r, c, d)] & CAN_OPEN) g_can_highlight[can_index(r, c, d)] = 1;
        }
        NodeBitset elims{};
        int n = 0;
        for (int c : {ca, cb}) {
          g_set_role[set_id_c(c, d)] = 0x0A;
          g_set_flags[set_id_c(c, d)] = 0x8000;
          for (int r = 0; r < 9; r++) {
            int can = can_index(r, c, d);
            if (r == a || r == b || !(g_can_state[can] & CAN_OPEN)) continue;
            g_can_highlight[can] = 5;
            g_result_mark[can] = 0x01;
            bit_set(elims, g_can_to_node[can]);
            n++;
          }
        }
        g_set_bits[VSET_ELIMS] = elims;
        g_set_rec[VSET_ELIMS].nopen = (i16)n;
        g_nelims = n;
        return d + 1;
      }
  ADD_FAILURE() << "the scene puzzle has no two-row pattern";
  return 0;
}

void paint_scene() {
  draw_grid_lines(1);
  paint_grid_2d();
}

void two_truth_path() {
  load_scene_puzzle();
  int ra, rb, ca, cb;
  int d = set_up_two_truth_logic(&ra, &rb, &ca, &cb) - 1;
  for (int c = 0; c < NCANDS; c++) g_can_highlight[c] = 0;
  set_path(0, {set_id_r(ra, d), set_id_r(rb, d)}, {set_id_c(ca, d), set_id_c(cb, d)});
}
