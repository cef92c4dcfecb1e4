// Ten whole copies of the 729 candidate states, and the reduction of the grid to the selected
// candidates that the puzzle-save dialog stores.
#pragma once

#include "engine/core_types.h"

// Who owns which slot. The save dialog runs on the GUI thread and may take the engine exclusion
// while the maker yields it in the middle of a run, so it keeps a slot of its own. The grid
// evaluation and the maker share slot 9: the maker evaluates only after it has taken its best
// grid back.
constexpr int STATE_SLOTS = 10;       // slots 0-5 free
constexpr int SLOT_SAVE_DIALOG = 6;   // the whole grid around the puzzle-save dialog's reduction
constexpr int SLOT_PASTE_EVAL = 7;    // the grid around the evaluation of a pasted grid
constexpr int SLOT_PASTE = 8;         // the grid from before a parse
constexpr int SLOT_SCRATCH = 9;       // the grid evaluation's scratch copy
constexpr int SLOT_MAKER_BEST = 9;    // the maker's best grid (the full grid at a round's start)
static_assert(SLOT_SAVE_DIALOG != SLOT_MAKER_BEST && SLOT_SAVE_DIALOG != SLOT_SCRATCH);

extern u8 g_state_slots[STATE_SLOTS][NCANDS];

// Copy g_can_state into slot n and back; a slot outside 0..9 does nothing.
void save_state_slot(int n);
void restore_state_slot(int n);

// Keys 'O' and 'P' only (any other does nothing): every candidate becomes 0 except, with 'O',
// the open candidates with a result mark (& 3) and, with both keys, the candidates of the current
// path's mask (state bit 0x80) and the open candidates of the current truths, which keep their
// state bytes. The current path's mask is stored from the grid first.
void reduce_to_selected(int key);
