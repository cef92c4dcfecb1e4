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

extern ChaosParams g_chaos_params;
extern int g_chaos_flag;   // choice mode in bits 0-1, Use Marks in bit 2
extern int g_chaos_cmd;
extern double g_search_limit, g_search_total, g_search_start;
extern int g_find_nres;   // result count of the found logic being traced
