// The worker's wait step: polls the request words, redraws when anything shown changed, and
// returns the next command code.
#pragma once
#include <atomic>

extern int g_view3d;                 // 1 while the cube is shown tilted, 0 for the flat view
extern std::atomic<int> g_steering;  // 1 while the tilt follows the pointer

// Mode 0 waits for a command; modes 1 and 3 draw one picture and return 0.
int run_view_loop(int mode);
void reset_after_load();

// View state that the painters of the cube, the logic and the legend read.
extern float g_logic_visibility;   // 0.0 to 1.0: how much of the logic shows through the board face
extern float g_tilt_sq;            // g_angle_a squared + g_angle_b squared
extern int g_cand_box_size;        // half size of a candidate box in the 3D view
extern int g_set_box_size;         // width of the set bars
extern int g_box_scale;            // z step of the link stubs
extern int g_blink_on;             // 1 in the on phase of the 3D markers' blink
extern int g_blink_redraw;         // 1 once a blinking candidate was drawn: redraw at every blink
extern float g_light_dir[3];       // light direction; the face brightness reads values 1 and 2
extern int g_last_path_drawn;      // path of the last picture, -1 after entry
extern int g_filter_drawn;         // 1 when the count filter drew a set in this picture
