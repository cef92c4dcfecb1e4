/*
 * Moves the whole candidate grid between live state and slots, and thins it to a selection built
 * in a side buffer.
 */
#include "solver/state_slots.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/logic_editing.h"
#include "engine/logic_eval.h"

u8 g_state_slots[STATE_SLOTS][NCANDS];

void save_state_slot(int n) {
  if (n < 0 || n >= STATE_SLOTS) return;
  memcpy(g_state_slots[n], g_can_state, NCANDS);
}

void restore_state_slot(int n) {
  if (n < 0 || n >= STATE_SLOTS) return;
  memcpy(g_can_state, g_state_slots[n], NCANDS);
}

void reduce_to_selected(int key) {
  if (key != 'O' && key != 'P') return;
  // Built aside because set_open_candidates below still reads the full grid; thinning g_can_state
  // in the first loop would hide open truth candidates from it.
  u8 kept[NCANDS];
  for (int can = 0; can < NCANDS; can++) {
    u8 st = g_can_state[can];
    bool keep = (st & CAN_IN_PATH) || (key == 'O' && (st & CAN_OPEN) && (g_result_mark[can] & 3));
    kept[can] = keep ? st : 0;
  }
  save_path_candidates(g_cur_path);
  i16 members[NCANDS];
  for (int s = 0; s < NSETS; s++) {
    if (!set_bit_test(*g_truth_bits, s)) continue;
    int n = set_open_candidates(s, members);
    for (int k = 0; k < n; k++) kept[members[k]] = g_can_state[members[k]];
  }
  memcpy(g_can_state, kept, NCANDS);
}
