// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/entry_ops.h"

#include "engine/candidate_model.h"

u32 g_givens_rows[9];

void remember_last_puzzle(int) {}

void restore_givens_rows() {
  for (int r = 0; r < 9; r++) {
    u32 row = g_givens_rows[r];
    for (int c = 0; c < 9; c++, row /= 10) {
      int g = (int)(row % 10);
      for (int d = 0; d < 9; d++) g_can_state[can_index(r, c, d)] = g ? (d == g - 1 ? CAN_TRUE : 0) : CAN_OPEN;
    }
  }
}
