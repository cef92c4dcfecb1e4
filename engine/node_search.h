// Node and set searches and their parameter block.
#pragma once

#include "engine/core_types.h"

// Parameter block of the node, set and Chaos searches, saved with every puzzle entry.
struct ChaosParams {
  u32 options;
  u32 max_perms;
  u32 retrace_kperms;
  u16 max_ms, retrace_ms, max_len, retrace_len, cand1, cand2, start_set, end_set;
  u8 truth_choice, trace_mode, trace_seed;
};
constexpr ChaosParams CHAOS_PARAMS_INITIAL = {127, 9999, 3500000, 999, 777, 100, 77, 626, 414, 162, 242, 1, 2, 255};

extern ChaosParams g_chaos_params;
extern int g_chaos_flag;   // choice mode in bits 0-1, Use Marks in bit 2
extern int g_chaos_cmd;
extern double g_search_limit, g_search_total, g_search_start;

constexpr u32 OPT_TIME = 0x1;
constexpr u32 OPT_LENGTH = 0x2;
constexpr u32 OPT_RETRACE_TIME = 0x8;
constexpr u32 OPT_RETRACE_LENGTH = 0x10;
constexpr u32 OPT_RETRACE_SIZE = 0x20;
constexpr u32 OPT_ONE_RESULT = 0x40;
constexpr u32 OPT_USE_CAND1 = 0x80;
constexpr u32 OPT_MANY_RESULTS = 0x100;
constexpr u32 OPT_USE_CAND2 = 0x200;
constexpr u32 OPT_NO_DUPLICATES = 0x400;
constexpr u32 OPT_NODES = 0x2000;
constexpr u32 OPT_RECHECK = 0x4000;
constexpr u32 OPT_SOLVE_TRUE = 0x8000;
constexpr u32 OPT_ALL_SETS = 0x20000;
bool candidate_matches_selector(int can, int selector);

extern char g_search_result[2];
extern int g_logic_len;
extern int g_len_limit;
extern int g_first_elim_step;
extern int g_first_assign_step;
extern int g_find_nres;
extern int g_find_first_elim;
extern int g_find_first_assign;
extern int g_find_nelims;
extern int g_find_nassigns;
extern int g_find_max;
extern int g_find_miss;
constexpr int TRACE_MAX_SEEDS = 64;
extern int g_trace_best;
extern int g_trace_last_ok;
extern u64 g_trace_ok_mask;
inline bool trace_seed_ok(int i) { return i >= 0 && i < TRACE_MAX_SEEDS && ((g_trace_ok_mask >> i) & 1); }

int node_search(int node, int mode, int flags);
int set_search(int set, int flags);
int marks_from_node();
int marks_from_set(int set);
int trace_logic(int n);
