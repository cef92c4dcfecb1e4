/*
 * Keeps the successful searches of a Chaos scan in g_found, decides the order in which they are
 * taken up again, and tracks the best reduced result. The search globals (g_logic_sets and the
 * g_find_ fields) are the exchange point: store_found_logic copies them into a record and
 * load_found_logic copies a record back. order_found_logics has to run in between, because loading
 * goes through g_found_order. After a loaded find has been reduced, record_subset_find turns the
 * result into a path, adds it to the accumulated bits and compares it with g_best_find, which
 * report_found_logic prints.
 */
#include "engine/found_logics.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/subset_search.h"
#include "engine/window_ops.h"

FoundLogic g_found[MAX_CHAOS_FINDS];
int g_found_len;
i16 g_found_order[MAX_CHAOS_FINDS];
int g_found_order_len;
int g_find_value;
// The starting length of 999 makes the first real find count as shorter than the best, so an empty
// best needs no special case.
BestFind g_best_find = {0, 0, BEST_LEN_NONE, 0, 0, 0};
NodeBitset g_best_elims, g_best_assigns;
NodeBitset g_acc_elims, g_acc_assigns;
int g_chaos_round;
int g_scan_set;

static bool same_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++)
    if (a.w[w] != b.w[w]) return false;
  return true;
}

// Neither the start value nor the set ids are compared, so one result reached from two starts
// counts as a duplicate. Sense 0 is judged by its eliminations alone, senses 1 and 2 by their
// assignments alone.
static bool duplicate_of(const FoundLogic& a, const FoundLogic& b) {
  if (a.nsets != b.nsets || a.max != b.max || a.sense != b.sense) return false;
  return a.sense == 0 ? same_bits(a.elims, b.elims) : same_bits(a.assigns, b.assigns);
}

int store_found_logic(int nsets, int value) {
  if (nsets < 1 || nsets > FOUND_SETS_MAX) return 0;
  if (g_found_len < 0 || g_found_len >= MAX_CHAOS_FINDS) {
    log_message("store_found_logic:finds> MAX_CHAOS_FINDS\n", 3);
    return 0;
  }
  FoundLogic& f = g_found[g_found_len];
  for (int i = 0; i < nsets; i++) f.sets[i] = g_logic_sets[i];
  f.value = (i16)value;
  f.ordered = 0;
  f.nsets = (i16)nsets;
  f.sense = (u8)g_find_sense;
  f.nres = (u8)g_find_nres;
  f.first_elim = (i16)g_find_first_elim;
  f.first_assign = (i16)g_find_first_assign;
  f.nelims = (i16)g_find_nelims;
  f.nassigns = (i16)g_find_nassigns;
  f.max = g_find_max;
  f.elims = g_find_elims;
  f.assigns = g_find_assigns;
  // The new record sits at index g_found_len, so it is not compared with itself. On a duplicate
  // the length stays as it is and the next store overwrites the slot.
  for (int i = 0; i < g_found_len; i++)
    if (duplicate_of(g_found[i], f)) return 1;
  g_found_len++;
  return 1;
}

int load_found_logic(int i) {
  if (i < 0 || i >= g_found_order_len) return 0;
  int k = g_found_order[i];
  if (k < 0 || k >= g_found_len) return 0;
  const FoundLogic& f = g_found[k];
  for (int j = 0; j < f.nsets; j++) g_logic_sets[j] = f.sets[j];
  g_logic_len = f.nsets;
  g_find_value = f.value;
  g_find_sense = f.sense;
  g_find_nres = f.nres;
  g_find_first_elim = f.first_elim;
  g_find_first_assign = f.first_assign;
  g_find_nelims = f.nelims;
  g_find_nassigns = f.nassigns;
  g_find_max = f.max;
  g_find_elims = f.elims;
  g_find_assigns = f.assigns;
  return 1;
}

// Whether the record's first eliminated candidate matches a selector.
static bool first_elim_matches(const FoundLogic& f, int selector) {
  // The range test has to come first because first_elim indexes g_node_to_can; a record without a
  // valid first elimination matches no selector.
  return f.first_elim >= 0 && f.first_elim < g_inode && candidate_matches_selector(g_node_to_can[f.first_elim], selector);
}

// The unordered record with the fewest sets among those with one result (one_result) or with
// any other count, as the options allow; -1 when none qualifies.
static int smallest_unordered(bool one_result) {
  const ChaosParams& p = g_chaos_params;
  u32 allow = one_result ? OPT_ONE_RESULT : OPT_MANY_RESULTS;
  u32 restrict = one_result ? OPT_USE_CAND1 : OPT_USE_CAND2;
  int selector = one_result ? p.cand1 : p.cand2;
  if (!(p.options & allow)) return -1;
  int best = -1;
  for (int i = 0; i < g_found_len; i++) {
    const FoundLogic& f = g_found[i];
    // For senses 1 and 2 nres counts assignments, so a find with one assignment and several
    // eliminations belongs to the one-result group.
    if (f.ordered || (f.nres == 1) != one_result) continue;
    if ((p.options & restrict) && !first_elim_matches(f, selector)) continue;
    // The strict comparison leaves a tie with the lower index, the find stored earlier.
    if (best < 0 || f.nsets < g_found[best].nsets) best = i;
  }
  return best;
}

// Each round takes the smallest record of both groups, one-result first. With sizes 5, 4 and 3 at
// indices 0, 1 and 2, where index 1 alone has several results and the options allow both kinds
// unrestricted, the order becomes 2, 1, 0. When one group runs out, the other continues alone.
void order_found_logics() {
  for (int i = 0; i < g_found_len; i++) g_found[i].ordered = 0;
  g_found_order_len = 0;
  // A round can append two entries, so it starts only while two places are free: at length 98 it
  // may fill places 98 and 99.
  while (g_found_order_len <= MAX_CHAOS_FINDS - 2) {
    int a = smallest_unordered(true);
    if (a >= 0) g_found[a].ordered = 1;
    int b = smallest_unordered(false);
    if (b >= 0) g_found[b].ordered = 1;
    if (a < 0 && b < 0) break;
    if (a >= 0) g_found_order[g_found_order_len++] = (i16)a;
    if (b >= 0) g_found_order[g_found_order_len++] = (i16)b;
  }
}

NameText found_start_name(int value) {
  // The offset of one keeps set 0 and node 0 apart from the value 0: -1 names set 0, -325 names
  // set 324, and 1 names node 0.
  if (value < 0) return set_name_lower(-value - 1);
  if (value == 0) return set_name(-1);
  return candidate_name(value - 1, CN_NODE);
}

// ---- recording the reduced finds ----

// Whether a reduced find of len sets, e eliminations and a assignments replaces the best.
static bool better_than_best(int len, int e, int a) {
  const BestFind& b = g_best_find;
  bool sense_rule = b.sense <= g_true_count;  // an assignment find keeps a best of larger sense
  if (len < b.len) return g_find_sense == 0 || sense_rule;
  // One set more than the best is tolerated for a richer result. Against a best of 5 sets with 2
  // eliminations and no assignments, an elimination find of 6 sets with 3 eliminations wins, one
  // with 2 loses, and one of 7 sets is refused here.
  if (len > b.len + 1) return false;
  if (g_find_sense != 0) return sense_rule;
  return b.nassigns <= a && b.nelims < e;
}

void record_subset_find(int first_set) {
  if (g_true_count == 0 && g_false_count == 0) return;
  int sense = g_true_count != 0 ? g_find_sense : 0;
  // The path comes first: if it cannot be added, the function leaves before the accumulated bits
  // and the best are touched.
  if (add_path_from_lists(g_reduced_sets, nullptr, g_reduced_len, 0, 1) != 0) {
    log_message("-D", 3);
    return;
  }
  int e = popcount_bits(g_elim_base_bits);
  int a = popcount_bits(g_result_inter);
  for (int w = 0; w < g_bitset_words; w++) {
    g_acc_assigns.w[w] |= g_result_inter.w[w];
    g_acc_elims.w[w] |= g_elim_base_bits.w[w];
  }
  if (!better_than_best(g_reduced_len, e, a)) return;
  g_best_find = {(i16)sense, (i16)first_set, (i16)g_reduced_len, (i16)g_find_value, (i16)a, (i16)e};
  g_best_elims = g_elim_base_bits;
  g_best_assigns = g_result_inter;
}

// ---- reports ----

void append_node_names(char* text, char prefix, int n, const NodeBitset& bits) {
  size_t len = strlen(text);
  for (int node = first_bit(bits); node >= 0 && node < g_inode && n > 0; node = next_bit_from(bits, node + 1), n--) {
    int c = g_node_to_can[node];
    // A name takes five characters plus the terminator, so it is written whole or not at all.
    if (len + 6 > REPORT_TEXT_MAX) return;
    // c is (row * 9 + column) * 9 + digit, counted from 0: 100 gives row 2, column 3, digit 2,
    // printed as 232 after the prefix.
    len += (size_t)snprintf(text + len, REPORT_TEXT_MAX - len, "%c%d%d%d ", prefix, c / 81 + 1, c / 9 % 9 + 1, c % 9 + 1);
  }
}

// Appends formatted text while it fits.
static void append_text(char* text, const char* format, int a, int b) {
  size_t len = strlen(text);
  if (len < REPORT_TEXT_MAX) snprintf(text + len, REPORT_TEXT_MAX - len, format, a, b);
}

void report_set_search(char* text) {
  snprintf(text, REPORT_TEXT_MAX, "\n%s", set_name(g_scan_set).s);
  if (g_true_count != 0) {
    append_text(text, "%2d.%-3d ", g_true_count, g_first_assign_step);
    append_node_names(text, 'a', 1, g_result_inter);
  } else if (g_false_count != 0) {
    append_text(text, "%2d.%-3d ", g_false_count, g_first_elim_step);
    append_node_names(text, 'p', 1, g_elim_base_bits);
  }
  append_text(text, "%d", g_find_max, 0);
  log_message(text, g_find_miss);
}

void report_found_logic() {
  const BestFind& b = g_best_find;
  if (b.len == BEST_LEN_NONE) return;
  log_printf(1, "[%02d.%03d]%s %d sets s%d:%d ", g_nplaced, g_inode, found_start_name(b.value).s, b.len, b.nelims,
             b.nassigns);
  log_message("\n", 0);
  rebuild_set_members();
}
