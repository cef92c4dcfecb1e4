// The request words that the GUI writes and the worker polls, their bit layouts, the command
// codes of the wait step, and the routines that turn requests into codes.
#pragma once
#include <atomic>

// Job bits of g_job (the GUI writes the whole word; the engine ORs in JOB_NO_SINGLES).
constexpr int JOB_PASTE_NICE_LOOP = 0x1;
constexpr int JOB_BACKTRACK_SAVE = 0x2;
constexpr int JOB_SOLVE = 0x4;
constexpr int JOB_COVER_GROUPS = 0x8;
constexpr int JOB_NO_SINGLES = 0x10;
constexpr int JOB_PASTE_SETS = 0x20;
constexpr int JOB_PASTE_RIBBON = 0x40;
constexpr int JOB_PASTE_NRCZT = 0x80;
constexpr int JOB_ENTRY_EDIT = 0x100;
constexpr int JOB_ENTRY_NEW = 0x200;
constexpr int JOB_ENTRY_SAVE = 0x400;
constexpr int JOB_ENTRY_ABORT = 0x800;
constexpr int JOB_EDITED = 0x1000;
constexpr int JOB_PASTE_EUREKA = 0x4000;  // 0x4000, 0x8000, 0x10000, 0x20000: flags 0 to 3
constexpr int JOB_SOLVE_MODE2 = 0x40000;
constexpr int JOB_ASSUME_PICK = 0x80000;
constexpr int JOB_PASTE_GRID = 0x100000;
constexpr int JOB_ENTRY_ADD_CANDIDATES = 0x1000000;
constexpr int JOB_CONVERT_TRUTHS = 0x2000000;
constexpr int JOB_BACKTRACK_SAVE_ALL = 0x4000000;
constexpr int JOB_FIND = 0x8000000;
constexpr int JOB_CHAOS = 0x40000000;

// Pending-command bits of g_pending_cmd.
constexpr int PENDING_RECOMPUTE = 0x1;
constexpr int PENDING_GENERATE = 0x2;
constexpr int PENDING_UNDO = 0x20;
constexpr int PENDING_CLEAR_CELL_COLOURS = 0x40;
constexpr int PENDING_GENERATOR_LOOP = 0x80;
constexpr int PENDING_SINGLES = 0x100;
constexpr int PENDING_REDO = 0x200;
constexpr int PENDING_CLEAR_MARKED = 0x400;
constexpr int PENDING_APPLY_COVER_GROUP = 0x800;
constexpr int PENDING_SET_EDIT_MODE = 0x1000;
constexpr int PENDING_APPLY_COVER_GROUPS = 0x2000;
constexpr int PENDING_REMOVE_EXCESS_LINKS = 0x4000;
constexpr int PENDING_FIND_BASE_COVER = 0x8000;
constexpr int PENDING_FIND_ALL_ELIMINATIONS = 0x40000;
constexpr int PENDING_CLEANUP_BUFFER = 0x80000;
constexpr int PENDING_MASK_STATES = 0x200000;
constexpr int PENDING_RESTORE_ORIGINAL = 0x400000;

// Command codes of the wait step; 0 means nothing to dispatch.
constexpr int CMD_ASSUME_AT_CURSOR = 6;
constexpr int CMD_ESCAPE = 27;
constexpr int CMD_ENTRY_NEW = 69;
constexpr int CMD_ENTRY_EDIT = 101;
constexpr int CMD_QUIT = 113;
constexpr int CMD_RECOMPUTE = 1000;
constexpr int CMD_GENERATE = 1001;
constexpr int CMD_WAIT = 1005;
constexpr int CMD_EXIT = 1006;
constexpr int CMD_RELOAD = 1007;
constexpr int CMD_REBUILD = 1008;
constexpr int CMD_PASTE_GRID = 1009;
constexpr int CMD_SINGLES = 1010;
constexpr int CMD_PASTE_NRCZT = 1013;
constexpr int CMD_PASTE_SETS = 1014;
constexpr int CMD_PASTE_NICE_LOOP = 1016;
constexpr int CMD_PASTE_EUREKA = 1017;  // 1017 to 1020
constexpr int CMD_PASTE_RIBBON = 1021;

// Key codes posted to the worker (the GUI translates its toolkit's codes to these).
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_LEFT = 316, KEY_UP = 317, KEY_RIGHT = 318, KEY_DOWN = 319;
constexpr int KEY_MOD_SHIFT = 0x1, KEY_MOD_ALT = 0x2, KEY_MOD_CTRL = 0x4;

extern std::atomic<int> g_job;
extern std::atomic<int> g_pending_cmd;
extern std::atomic<int> g_pending_arg;
extern std::atomic<int> g_reload;
extern std::atomic<int> g_posted_key;
extern std::atomic<int> g_key_mods;
// The modifier keys held with the key in g_posted_key, written before it from that key's own
// event: the key-up events that follow (Shift let go) do not change what the key meant.
extern std::atomic<int> g_posted_key_mods;
// The modifier keys held with the command that asked for a load, written with g_reload from that
// command's own event: later input events do not change it. The load takes it and sets it to 0.
extern std::atomic<int> g_load_key_mods;
extern std::atomic<int> g_mouse_buttons;
extern std::atomic<int> g_mouse_x, g_mouse_y;   // pointer position in panel pixels
extern std::atomic<int> g_assume_pick;
extern std::atomic<int> g_last_request;
// The stop word: 0 while a run goes on, nonzero once it is to end (or none runs). The windows
// stop a run with request_stop; the worker starts a run or its next phase with clear_stop, which
// keeps a stop the windows asked for during that run.
extern std::atomic<int> g_stop;
void request_stop();
void clear_stop();
extern std::atomic<int> g_dirty;
extern std::atomic<int> g_paint_request;
extern std::atomic<int> g_morph_state;
extern std::atomic<int> g_clear_frame_request;
extern int g_view_item;   // perm or cover group shown, stepped by the view keys

int map_request_word();
int run_pending_command();
int handle_view_key(int key);
// Waits for a posted key and takes it, with the exclusion released for the wait. At shutdown
// (g_quit) it returns Esc so that every caller's loop ends.
int wait_posted_key();
int poll_morph_drag();
// The endless puzzle-maker loop of PENDING_GENERATOR_LOOP; it ends on shutdown or a posted Esc.
void run_generator_loop();
