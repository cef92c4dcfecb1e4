// The solver's step history.
#pragma once

extern int g_nsteps;

// Kind of step i of the history.
int step_kind(int i);
// Makes step n the current and the top step and n the step count.
void step_set_index(int n);

extern int g_step_cur;                       // the current step (0 the start)
extern int g_solver_engine;                  // the solver's engine, 0 to 3
extern const char* const g_path_kind_names[4];   // search kind name of each engine

// Stores the current grid, record and path as step g_step_cur (only while the solver window is
// open); advance 1 makes the next step the top.
void step_push(int advance);
// Non-zero when the current path's set bits (n = 1 the truths, 2 truths and links) equal those
// of the current step.
int step_same_bitmaps(int n);
// Writes the name of the current step record (cut to its 99 characters).
void set_step_record_name(const char* name);

#include "engine/core_types.h"

constexpr int STEP_NAME_LEN = 100;       // "%s[%d] %s. " of kind, truth count and class name
constexpr int STEP_TEXT_LEN = 160;       // notation and elimination texts of one step

// One recorded solver step (the record past the last is the step not yet recorded).
struct StepRecord {
  i32 perm_count;      // permutations the step's logic needed
  u16 flags;           // STEP_NOT_SCORED, STEP_SOLVED
  u16 step_number;     // 0-based
  u16 method_state;    // state of the step's method in the active order; 2 preferred
  u16 truth_count;     // 0 for a step of singles
  u16 open_cands;
  u16 placed;
  char notation[STEP_TEXT_LEN];
  char name[STEP_NAME_LEN];
  char elims[STEP_TEXT_LEN];
};
constexpr u16 STEP_NOT_SCORED = 0x1;
constexpr u16 STEP_SOLVED = 0x2;

// Record i of the history, 0..g_nsteps; nullptr outside that range.
StepRecord* step_record(int i);
// Previous step (at the top the current grid is stored first) and next step (not past the top).
void step_back();
void step_forward();
// Loads step n (clamped to 0..g_nsteps), makes it current, rebuilds the solver list.
void step_goto(int n);
// Keeps the current step's path bitsets for step_same_bitmaps.
void step_keep_bitmaps();
// Records the current path as the next step and applies its result to the grid.
void record_step_from_path(int flags);
