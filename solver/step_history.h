// The solver's step history.
#pragma once

extern int g_nsteps;

// Kind of step i of the history.
int step_kind(int i);
