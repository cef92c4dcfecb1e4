// The worker's wait step: polls the request words, redraws when anything shown changed, and
// returns the next command code.
#pragma once
#include <atomic>

extern int g_view3d;                 // 1 while the cube is shown tilted, 0 for the flat view
extern std::atomic<int> g_steering;  // 1 while the tilt follows the pointer

constexpr int VIEW_FLAT_REQUEST = 0x1;        // bit of g_view_options and g_view_flags

extern std::atomic<int> g_view_options;  // view flags the menus request; copied every pass
extern int g_grip_x, g_grip_y;           // panel position at which the tilt is zero
extern std::atomic<int> g_blink_restart;
extern std::atomic<int> g_list_pos;      // wheel stepping: 1 next path, -1 previous, 2 done

// Mode 0 waits for a command; modes 1 and 3 draw one picture and return 0.
int run_view_loop(int mode);
void reset_after_load();
