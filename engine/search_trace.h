// The step trace of a node or set search, read by the search diagram: per step the perms made and
// the counts of candidates false and true in every perm, and the candidates whose status changed.
#pragma once

#include "engine/core_types.h"

constexpr int TRACE_STEPS = 299;   // steps, and entries of each change list, one trace records

struct TraceEntry {
  i16 can;   // candidate
  u16 step;   // a byte would wrap past step 255 of the 299
};

extern int g_step_count;
extern i32 g_step_new[TRACE_STEPS];     // perms made
extern u8 g_step_false[TRACE_STEPS];    // g_false_count
extern u8 g_step_true[TRACE_STEPS];     // g_true_count
extern TraceEntry g_step_false_list[TRACE_STEPS + 1];   // became (or stopped being) false in every perm
extern TraceEntry g_step_true_list[TRACE_STEPS + 1];    // the same for true in every perm
extern int g_step_false_count;
extern int g_step_true_count;

// Records the counters of the current expansion at index step (nothing past TRACE_STEPS - 1),
// then appends the candidates whose membership of g_elim_base_bits or g_result_inter changed
// since the previous record (each list at most TRACE_STEPS entries).
void record_search_step(int step);
// Empties the trace.
void reset_search_trace();
