/*
 * Gives the shared window words their start values, with set editing on and no solver step
 * selected; words without an initialiser start at zero because they have static storage.
 */
#include "engine/window_words.h"

int g_logic_mode = LM_SET_EDIT;
int g_cursor_mode;
int g_display_flags;
int g_show_flags;
int g_show_flags2;
int g_filter;
int g_filter_digit;
const char* const g_filter_names[5] = {"Cell", "Hatch", "Hide", "Truth", "None"};
int g_maker_type;
std::atomic<int> g_run_flag{0};
std::atomic<int> g_library_mode{0};
std::atomic<int> g_list_sel{0};
char g_cmd_arg[260];
int g_new_puzzle_file;
int g_ui_level = 2;
int g_vset_mode;
std::atomic<u16> g_ncand_truth;
float g_slider_scale = 1.0f;
std::atomic<int> g_solver_open;
u16 g_engine_flags;
int g_unchecked_policy;
int g_solver_sel = -1;
int g_solver_list_line;
