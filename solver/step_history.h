// The solver's step history.
#pragma once

extern int g_nsteps;

// Kind of step i of the history.
int step_kind(int i);
// Makes step n the current and the top step and n the step count.
void step_set_index(int n);
