/*
 * Keeps the user's true and false marks as node bitsets and derives candidate lists and flags from
 * them. Edits go through set_assumption, which changes the bits and then calls refresh_assumptions
 * to rebuild the rest, so the bitsets are the source and the lists are never edited singly.
 * candidates_to_highlight is separate: it compares the selected candidates with the current perms.
 */
#include "engine/assumptions.h"

#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/logic_eval.h"
#include "engine/perm_ring.h"
#include "engine/requests.h"
#include "engine/window_ops.h"
#include "render/picking.h"

NodeBitset g_mark_on_bits;
NodeBitset g_mark_off_bits;
int g_assume_flags;
int g_assumed_false_list[MAX_ASSUMED];
int g_nassumed_false;
int g_assumed_true_list[MAX_ASSUMED];
int g_nassumed_true;

static int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }

void refresh_assumptions() {
  int limit = node_limit();
  for (int w = 0; w < NODE_WORDS; w++) {
    // Bits past the current numbering name no node.
    u32 keep = 0;
    // With limit 40, word 0 keeps all its bits, word 1 its low 8 and later words none. Testing for
    // a full word first avoids a shift by 32, which is undefined.
    if (limit >= (w + 1) * 32) keep = ~0u;
    else if (limit > w * 32) keep = (1u << (limit - w * 32)) - 1;
    g_mark_on_bits.w[w] &= keep;
    // A node marked both ways counts as true only, so the two lists cannot share a candidate.
    g_mark_off_bits.w[w] = g_mark_off_bits.w[w] & ~g_mark_on_bits.w[w] & keep;
  }
  g_nassumed_false = g_nassumed_true = 0;
  for (int n = 0; n < limit; n++) {
    if (bit_test(g_mark_off_bits, n)) g_assumed_false_list[g_nassumed_false++] = g_node_to_can[n];
    if (bit_test(g_mark_on_bits, n)) g_assumed_true_list[g_nassumed_true++] = g_node_to_can[n];
  }
  g_assume_flags = (g_nassumed_false ? ASSUME_SOME_FALSE : 0) | (g_nassumed_true ? ASSUME_SOME_TRUE : 0);
}

void set_assumption(int candidate, int op) {
  if (candidate < 0 || candidate >= NCANDS) return;
  int n = g_can_to_node[candidate];
  if (n < 0 || n >= node_limit()) return;
  // Repeated cycling takes an unmarked candidate to false, then true, then back to unmarked.
  if (op == ASSUME_CYCLE) {
    if (bit_test(g_mark_off_bits, n)) op = 1;
    else if (bit_test(g_mark_on_bits, n)) op = 0;
    else op = -1;
  }
  if (op == 0) {
    bit_clear(g_mark_on_bits, n);
    bit_clear(g_mark_off_bits, n);
  } else if (op > 0) {
    bit_set(g_mark_on_bits, n);
    bit_clear(g_mark_off_bits, n);
  } else {
    bit_set(g_mark_off_bits, n);
    bit_clear(g_mark_on_bits, n);
  }
  refresh_assumptions();
}

void clear_assumptions() {
  memset(&g_mark_on_bits, 0, sizeof g_mark_on_bits);
  memset(&g_mark_off_bits, 0, sizeof g_mark_off_bits);
  g_assume_flags = 0;
  g_nassumed_false = g_nassumed_true = 0;
}

void reset_assumptions() {
  g_assume_pick = 0;
  g_last_request = 0;
  clear_assumptions();
  g_hover_set = 0;
}

void toggle_assumption(int row, int col, int digit) {
  if (row < 0 || row > 8 || col < 0 || col > 8 || digit < 0 || digit > 8) {
    log_message("toggle_assumption: out of range\n", 3);
    return;
  }
  // Row 1, column 2, digit 3, all counted from 0, give candidate 81 + 18 + 3 = 102.
  set_assumption(row * 81 + col * 9 + digit, ASSUME_CYCLE);
  g_hover_set = 0;
}

// Starts with both bits set and clears each at the first perm that contradicts it. With perms {a,
// b} and {a, c}, selecting b and c returns 0x5, while selecting a alone returns 0x1.
int candidates_to_highlight(NodeBitset& bits) {
  memset(&bits, 0, sizeof bits);
  int limit = node_limit();
  for (int can = 0; can < NCANDS; can++) {
    if (!g_can_sel[can]) continue;
    int n = g_can_to_node[can];
    if (n >= 0 && n < limit) bit_set(bits, n);
  }
  for (int w = 0; w < NODE_WORDS; w++) bits.w[w] &= g_perm_mask.w[w];
  int size = current_generation_size();
  // Without perms nothing can contradict either statement, so both bits stay set.
  if (size == 0) return 0x5;
  int result = 0x5;
  int nw = g_bitset_words;
  for (int i = g_gen_start, left = size; left > 0; i = ring_advance(i), left--) {
    bool any = false;
    for (int w = 0; w < nw && !any; w++) any = (g_perms[i].w[w] & bits.w[w]) != 0;
    if (!any) {
      result &= ~0x1;
      break;
    }
  }
  // An empty selection counts as wholly held by the first perm, so with perms present it returns
  // 0.
  for (int i = g_gen_start, left = size; left > 0; i = ring_advance(i), left--) {
    bool all = true;
    for (int w = 0; w < nw && all; w++) all = (bits.w[w] & ~g_perms[i].w[w]) == 0;
    if (all) {
      result &= ~0x4;
      break;
    }
  }
  return result;
}
