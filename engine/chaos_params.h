// The parameter block of the node, set and Chaos searches, its option bits and the choice word.
// The search navigator writes them; every puzzle entry stores them (fields in the block's order).
#pragma once

#include <atomic>

#include "engine/core_types.h"

struct ChaosParams {
  u32 options;          // option bits below
  u32 max_perms;        // most perms of one search step
  u32 retrace_kperms;   // most perms of one retrace step, in thousands
  u16 max_ms;           // time limit of a search
  u16 retrace_ms;       // time limit of a retrace
  u16 max_len;          // most steps of a search
  u16 retrace_len;      // most sets of a retraced logic
  i16 cand1;            // first candidate selector
  i16 cand2;            // second candidate selector
  u16 start_set;        // first set of the search range
  u16 end_set;          // last set of the search range
  u8 truth_choice;      // choice mode of choose_next_truth
  u8 trace_mode;        // 0 all seeds together, 1 the first, 2 each with the best kept, 3 each retraced
  u8 trace_seed;        // seed used by trace modes 0 and 1
};

// The values at start.
constexpr ChaosParams CHAOS_PARAMS_INITIAL = {127, 9999, 3500000, 999, 777, 100, 77, 626, 414, 162, 242, 1, 2, 255};

extern ChaosParams g_chaos_params;
extern int g_chaos_flag;   // choice mode of choose_next_set in bits 0-1, "Use Marks" in bit 2
extern std::atomic<int> g_chaos_cmd;   // sub-command of the Chaos search (the navigator's buttons)

constexpr int CHAOS_FLAG_USE_MARKS = 0x4;

// Option bits of g_chaos_params.options.
constexpr u32 OPT_TIME = 0x1;                // a step past max_ms stops the search
constexpr u32 OPT_LENGTH = 0x2;              // a step index past max_len stops the search
constexpr u32 OPT_SIZE = 0x4;                // a step of more than max_perms perms stops the search
constexpr u32 OPT_RETRACE_TIME = 0x8;        // retrace steps stop after retrace_ms
constexpr u32 OPT_RETRACE_LENGTH = 0x10;     // a retraced logic holds at most retrace_len sets
constexpr u32 OPT_RETRACE_SIZE = 0x20;       // a retrace step makes at most retrace_kperms x 1000
constexpr u32 OPT_ONE_RESULT = 0x40;         // finds with one result are retraced
constexpr u32 OPT_USE_CAND1 = 0x80;          // cand1 restricts the finds
constexpr u32 OPT_MANY_RESULTS = 0x100;      // finds with several results are retraced
constexpr u32 OPT_USE_CAND2 = 0x200;         // cand2 restricts the finds with several results
constexpr u32 OPT_NO_DUPLICATES = 0x400;     // start_perms drops duplicate perms
constexpr u32 OPT_FIND_ASSIGN = 0x800;       // the set search does not count eliminations
constexpr u32 OPT_NODES = 0x2000;            // scans and the path listing go over candidates
constexpr u32 OPT_RECHECK = 0x4000;          // the subset search rechecks a reduced logic that misses
constexpr u32 OPT_SOLVE_TRUE = 0x8000;       // search candidates true in the solution too
constexpr u32 OPT_SOLVE_FALSE = 0x10000;     // with OPT_SOLVE_TRUE: assume the start false
constexpr u32 OPT_ALL_SETS = 0x20000;        // the set scan covers sets 0..323
constexpr u32 OPT_MARKS_2X = 0x40000;        // a mark stays only when it saves two sets
constexpr u32 OPT_BEST_MINIMUM = 0x80000;    // a step index past g_len_limit stops the search
constexpr u32 OPT_MATRIX = 0x100000;         // no effect on the engine
constexpr u32 OPT_BEST_LENGTH = 0x10000000;  // trace criterion: smallest length (the default)
constexpr u32 OPT_BEST_PERMS = 0x20000000;   // trace criterion: smallest peak generation
constexpr u32 OPT_BEST_AVERAGE = 0x40000000; // trace criterion: smallest length x peak

// The navigator's label of every option bit; the last three are its radio buttons.
struct ChaosOption {
  u32 bit;
  const char* label;
};
constexpr int NCHAOS_OPTIONS = 23;
extern const ChaosOption CHAOS_OPTIONS[NCHAOS_OPTIONS];

// Whether a candidate (0..728) matches a selector: the candidate itself, or a digit d stored as
// -d - 1 (d 0..8) that is the candidate's digit. Any other selector (999 for none) matches nothing.
bool candidate_matches_selector(int can, int selector);
