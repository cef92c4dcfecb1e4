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
