// The undo ring: snapshots of the grid and of the current path's logic, taken before every
// change, and the return to the original puzzle.
#pragma once
#include <atomic>

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

constexpr int HISTORY_SIZE = 256;   // entries of the ring; at most HISTORY_SIZE - 1 undos

struct HistoryEntry {
  u8 states[NCANDS];                  // g_can_state
  u8 check_marks[NCELLS];             // g_check_mark
  u8 solution[NCELLS];                // g_solution
  u8 cell_colours[NCELLS];            // g_cell_colour
  u32 path_flags;                     // the current path's flags
  i16 nordered;                       // the current path's nordered, cut to MAX_ORDERED
  i16 ordered_truths[MAX_ORDERED];
  SetBitset set_bits[2];              // the current path's truths and links (84 bytes)
};

extern HistoryEntry g_history[HISTORY_SIZE];
extern int g_hist_oldest;   // oldest entry still held
extern int g_hist_cur;      // after a checkpoint one past it; after an undo the entry restored
extern int g_hist_newest;   // how far redo may go
extern std::atomic<int> g_hist_count;   // checkpoints behind the current position (the close reads it)
extern int g_hist_pos;      // (newest - oldest) mod HISTORY_SIZE
extern std::atomic<int> g_hist_saved;   // g_hist_count when the puzzle was last stored

// Takes a snapshot at the current position; with advance (a checkpoint) steps past it, unless
// the grid and the current sets equal the previous entry. Returns 1 when an entry was written.
int history_save(int update_buttons, int advance);
// With back steps back one entry first; then restores the entry at the current position.
// Nothing happens when the ring is empty.
void history_restore(int update_buttons, int back);
void history_undo();
void history_redo();
void history_reset(int update_buttons);
// Puts back the ring indexes from before the last checkpoint (a cancel after history_restore).
void history_restore_indexes();
// Whether the entry before the current position holds the current grid and sets.
bool same_as_previous_state();
// 1 when the original puzzle was restored, 0 when the grid stayed as it was.
int restore_original_puzzle();
