// The worker's wait step and the place where every ordinary picture is made. It polls the words
// the GUI writes (there is no message queue), in this order: posted key, assumption pick,
// reload, job word, pending-command word; it returns the next command code, and whenever
// anything shown has changed it draws the grid into g_frame and hands it to the main window.
#pragma once
#include <atomic>

extern int g_view3d;                 // 1 while the cube is shown tilted, 0 for the flat view
extern std::atomic<int> g_steering;  // 1 while the tilt follows the pointer

// Tilt magnitudes (g_angle_a² + g_angle_b²): below SPIN_STOP the view is flat; from SPIN_KEEP on
// it is tilted unless a flat view is requested; in between it stays as it was.
constexpr float SPIN_STOP = 0.003f;
constexpr float SPIN_KEEP = 0.006f;
constexpr int VIEW_FLAT_REQUEST = 0x1;        // bit of g_view_options and g_view_flags
constexpr int BLINK_BIT = 0x80000;            // half period of the 3D markers: 524,288 us
constexpr int IDLE_SLEEP_MS = 50;             // a polling pass without a picture
constexpr int PICTURE_SLEEP_MS = 10;          // after a picture (none while steering)
constexpr int PROGRESS_COLOURS = 9;

extern std::atomic<int> g_view_options;  // view flags the menus request; copied every pass
extern float g_tilt_sq;                  // g_angle_a² + g_angle_b²
extern float g_logic_visibility;         // 0.0-1.0, the panel's slider / 100; initially 0.9
extern float g_light_dir[3];
extern int g_grip_x, g_grip_y;           // panel position at which the tilt is zero
extern std::atomic<int> g_blink_restart;
extern int g_blink_on, g_blink_phase;
extern int g_blink_redraw;               // the elimination marks want the blink redrawn
extern int g_last_path_drawn, g_last_view_flags;
extern int g_filter_drawn;
extern int g_cand_box_size, g_set_box_size, g_box_scale;   // 3D sizes of the painters
extern std::atomic<int> g_list_pos;      // wheel stepping: 1 next path, -1 previous, 2 done
extern std::atomic<int> g_explorer_preview;   // 1 a 3D preview, 2 a flat preview of a loaded entry
extern const int g_progress_colours[PROGRESS_COLOURS];
extern int g_progress_on, g_progress_steps, g_progress_colour, g_progress_step, g_progress_len,
    g_progress_count;

// Mode 0 waits for a command and returns its code (0 when the program quits); mode 1 draws one
// picture and records it as the last one (image export); mode 3 draws one picture and returns
// at once after the hand-over. Both return 0; any mode but 0 skips the polling.
int run_view_loop(int mode);
// Fault seam for tests: when set, called by the worker at the entry of the wait step (mode 0),
// before the step takes the exclusion and drops the request words a pass left.
extern void (*g_wait_step_entry)();
// After a load, paste or new puzzle: undo ring emptied, solver list reset, cursor mode 0.
void reset_after_load();

// The tilt test on the current angles (see SPIN_STOP); a change of g_view3d sets g_dirty.
void apply_tilt_test();
// light 0: the tilt angles from the pointer's offset from the grid centre; light 1: the light
// direction instead. The pointer x is limited to the panel's grid columns first.
void spin_from_mouse(int light);
// The 3D size parameters from the view and the display flags.
void compute_box_sizes();
// While the chain recorder is on: up to CHAIN_TEXT_LINES lines of its text at the path label's
// place, CHAIN_LINE_STEP pixels apart, font 2, "()=-|" in 0xB00003 and the rest in 0x000003. A
// line ends before a '-' or '=' at parenthesis depth 0 once it holds more than
// CHAIN_LINE_SOFT characters, after CHAIN_LINE_HARD characters, or at the text's end; the next
// line starts with the character that ended it. Draws nothing while the recorder is off or its
// text is empty.
constexpr int CHAIN_TEXT_LINES = 3, CHAIN_LINE_STEP = 18, CHAIN_LINE_SOFT = 90, CHAIN_LINE_HARD = 110;
void draw_chain_text();
// The progress bar over the grid: n steps (n below 1 starts none), colour 0-8.
void start_progress_bar(int colour, int n);
void set_progress_count(int k);
void stop_progress_bar();
