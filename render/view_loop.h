// The worker's wait step: polls the request words, redraws when anything shown changed, and
// returns the next command code.
#pragma once
#include <atomic>

extern int g_view3d;                 // 1 while the cube is shown tilted, 0 for the flat view
extern std::atomic<int> g_steering;  // 1 while the tilt follows the pointer

// Mode 0 waits for a command; modes 1 and 3 draw one picture and return 0.
int run_view_loop(int mode);
void reset_after_load();

// The progress bar over the grid: n steps (n below 1 starts none), colour 0-8.
void start_progress_bar(int colour, int n);
void set_progress_count(int k);
void stop_progress_bar();
