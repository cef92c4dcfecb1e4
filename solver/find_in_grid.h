// Find In Grid: the step solver's mode 0. It searches the current grid once, keeps the logics it
// finds as paths of the edit buffer (with their printed texts and compact eliminations), orders
// the first 100 for the solver window's list and makes the first of that order current. The
// candidate states are not changed.
#pragma once
#include "engine/core_types.h"

constexpr int PATH_CHOICE_MAX = 100;   // found paths the list orders and shows

struct PathChoice {
  u64 sort_key;   // ordering key (bits 32-63), name code (16-29), target + 0x8000 (0-15)
  i16 path;       // index in the edit buffer
  i16 target;     // the path's target candidate
  u16 state;      // state of the path's method in the active order: 0, 1, 2 preferred
};

extern PathChoice g_path_choice[PATH_CHOICE_MAX];
extern int g_path_choice_count;

// The find itself, run by solve_puzzle(0) after its common start. Leaves g_stop 1 and
// g_search_busy 0; returns the number of paths stored.
int find_in_grid();
// The find schedule of engine 0 without the Auto option.
void run_find_schedule();
// Orders paths 0..min(g_npaths, 100)-1: ordering key, then the first two letters of the class
// name (upper-cased, 128 x first + second), then the target as a signed 16-bit number.
void order_found_paths();
// The sort key of path k as the order uses it.
u64 path_choice_key(int path);
