/*
 * Keeps the record behind the search diagram: counters per step, plus a log of membership changes
 * in two node sets. record_search_step stores the counters, then append_changes compares each live
 * set with its snapshot from the previous record. The snapshots must start empty, so
 * reset_search_trace belongs before a new search; its first record then lists every member as a
 * change.
 */
#include "engine/search_trace.h"

#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"

int g_step_count;
i32 g_step_new[TRACE_STEPS];
u8 g_step_false[TRACE_STEPS];
u8 g_step_true[TRACE_STEPS];
TraceEntry g_step_false_list[TRACE_STEPS + 1];
TraceEntry g_step_true_list[TRACE_STEPS + 1];
int g_step_false_count;
int g_step_true_count;

static NodeBitset g_prev_false;   // g_elim_base_bits at the previous record
static NodeBitset g_prev_true;    // g_result_inter at the previous record

static u8 clamp_u8(int v) { return (u8)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Appends the nodes whose membership differs between now and before to list, then copies now.
static void append_changes(const NodeBitset& now, NodeBitset& before, TraceEntry* list, int& count, int step) {
  int limit = g_inode < MAX_NODES ? g_inode : MAX_NODES;
  for (int w = 0; w < g_bitset_words; w++) {
    // A set bit means the node joined or left; the entry does not say which. Bit 3 of word 1 is
    // node 35.
    u32 changed = now.w[w] ^ before.w[w];
    for (int b = 0; changed && b < 32; b++, changed >>= 1) {
      int node = w * 32 + b;
      if (!(changed & 1) || node >= limit || count >= TRACE_STEPS) continue;
      list[count].can = g_node_to_can[node];
      list[count].step = (u16)step;
      count++;
    }
    // The snapshot advances even when the list is full, so a dropped change is not reported at a
    // later step.
    before.w[w] = now.w[w];
  }
}

void record_search_step(int step) {
  if (g_step_count < TRACE_STEPS && step >= 0 && step < TRACE_STEPS) {
    g_step_false[step] = clamp_u8(g_false_count);
    g_step_new[step] = g_new_perms;
    g_step_true[step] = clamp_u8(g_true_count);
    g_step_count++;
  }
  append_changes(g_elim_base_bits, g_prev_false, g_step_false_list, g_step_false_count, step);
  append_changes(g_result_inter, g_prev_true, g_step_true_list, g_step_true_count, step);
}

void reset_search_trace() {
  g_step_count = g_step_false_count = g_step_true_count = 0;
  memset(&g_prev_false, 0, sizeof g_prev_false);
  memset(&g_prev_true, 0, sizeof g_prev_true);
  memset(g_step_false_list, 0, sizeof g_step_false_list);
  memset(g_step_true_list, 0, sizeof g_step_true_list);
}
