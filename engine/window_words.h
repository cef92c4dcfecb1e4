// Words that the main window writes and the engine reads (mode words, display and show options,
// filters, maker type). Defined in the core so that the engine and its tests run without windows.
#pragma once
#include <atomic>

#include "engine/core_types.h"

// g_logic_mode bits.
constexpr int LM_LOG_EDITS = 0x10;
constexpr int LM_VIRTUAL_SETS = 0x200;
constexpr int LM_SHOW_ALS = 0x800;
constexpr int LM_LINK_BARS_ELIMS = 0x1000;
constexpr int LM_SET_EDIT = 0x8000;
constexpr int LM_STRONG_LINKS = 0x80000;
constexpr int LM_AURS = 0x400000;
constexpr int LM_FAVOUR_ELIMS = 0x1000000;
constexpr int LM_SKIP_BOX_LINE = 0x2000000;
constexpr int LM_CAND_EDIT = 0x4000000;
constexpr int LM_COVER_VIEW = 0x8000000;
constexpr int LM_IGNORE_SINGLES = 0x10000000;
constexpr int LM_AUTO_LINKS = 0x20000000;
constexpr int LM_MODE_CLEAR = (int)0xf3ff7fff;  // clears set-edit, candidate-edit and view mode

extern int g_logic_mode;
extern int g_cursor_mode;      // what a set-edit click toggles: 0 truth, 1 link
extern int g_display_flags;
extern int g_show_flags;
extern int g_show_flags2;
extern int g_filter;
extern int g_filter_digit;
extern const char* const g_filter_names[5];
extern int g_maker_type;
extern std::atomic<int> g_run_flag;   // the generator loop runs (the windows read it)
extern std::atomic<int> g_library_mode;   // the explorer's mode; the cube's face reads it
extern std::atomic<int> g_list_sel;   // the puzzle list's selected row (the worker steps it too)
extern char g_cmd_arg[260];
extern int g_new_puzzle_file;
extern int g_ui_level;
extern int g_vset_mode;      // virtual-set mode, low nibble 1 to 4
// The solver window's truth-size check boxes, bits 1 to 8. A load sets them from the entry; the
// window reads them while the worker runs.
extern std::atomic<u16> g_ncand_truth;
extern float g_slider_scale;   // the panel slider / 100 while it scales the search colour levels
extern std::atomic<int> g_solver_open;   // 1 while the solver window is open (handed over)
extern u16 g_engine_flags;     // option flags of the solver window's engine (0x4, 0x8, 0x10, 0x40, 0x80)
extern int g_unchecked_policy; // 1 "Unchecked Items: Don't Find": found logics of unchecked methods are dropped
extern int g_solver_sel;       // the solver list's selected step, -1 none
extern int g_solver_list_line;   // the solver list line selected, 0 none
