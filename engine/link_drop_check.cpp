#include "engine/link_drop_check.h"

#include <time.h>

#include <cstring>

#include "engine/assumptions.h"
#include "engine/bits.h"
#include "engine/candidate_nodes.h"
#include "engine/found_logics.h"
#include "engine/logic_eval.h"
#include "engine/window_words.h"
#include "platform/clock.h"
#include "solver/aur.h"

namespace {

// The base candidates of the variant, numbered 0..nbase-1 in node order, as bits of 64-bit words.
constexpr int BASE_WORDS = (MAX_NODES + 63) / 64;
struct BaseBits {
  u64 w[BASE_WORDS];
};

int s_words;                                  // words of BaseBits in use
int s_nbase;
int s_ntruths;
i16 s_base_of_node[MAX_NODES];                // base number of a node, -1 for no base candidate
BaseBits s_truth_mask[LINK_DROP_MAX_TRUTHS];  // base candidates of each truth
u64 s_truths_of[MAX_NODES];                   // truths of each base candidate
BaseBits s_conflict[MAX_NODES];               // candidates a true base candidate makes false, itself included
BaseBits s_all;

// The searches' budget: nodes visited, and the time of the thread's processor clock after which
// they give up. A search that gives up answers "found", so that every level above it returns at
// once; the check reads s_out_of_time before it trusts an answer. The processor clock is a system
// call, so the searches look at the steady clock every LINK_DROP_CLOCK_NODES nodes and read the
// processor clock only once the bound below says that it may have reached the deadline.
u64 s_nodes;
u64 s_deadline_ns;
u64 s_next_read_ns;   // steady-clock time at which the bound reaches the deadline
bool s_out_of_time;
u64 s_thread_clock_reads;
u64 s_checks_run_out;

// The latest reading of the calling thread's processor clock, with the steady clock read just
// before it. A thread runs no faster than the steady clock, so the processor clock stands at most
// as far past that reading as the steady clock does.
struct ClockAnchor {
  u64 cpu_ns = 0, steady_ns = 0;
};
thread_local ClockAnchor t_anchor;

// Steady-clock time at which the bound of the processor clock reaches the deadline (never, past
// the steady clock's range).
void plan_next_read() {
  if (s_deadline_ns == LINK_DROP_NO_LIMIT) {
    s_next_read_ns = ~0ull;
    return;
  }
  u64 left = s_deadline_ns > t_anchor.cpu_ns ? s_deadline_ns - t_anchor.cpu_ns : 0;
  s_next_read_ns = left > ~0ull - t_anchor.steady_ns ? ~0ull : t_anchor.steady_ns + left;
}

void look_at_clock() {
  if (process_clock_ns() < s_next_read_ns) return;
  if (thread_cpu_ns() > s_deadline_ns) {
    s_out_of_time = true;
    s_checks_run_out++;
  } else {
    plan_next_read();
  }
}

// Counts a search node; every LINK_DROP_CLOCK_NODES nodes, looks at the clock.
bool spend_node() {
  if (s_out_of_time) return false;
  if (++s_nodes % LINK_DROP_CLOCK_NODES == 0) look_at_clock();
  return !s_out_of_time;
}

int node_limit() { return g_inode < MAX_NODES ? g_inode : MAX_NODES; }

void clear(BaseBits& b) { memset(&b, 0, sizeof b); }
void set(BaseBits& b, int i) { b.w[i >> 6] |= 1ull << (i & 63); }
bool test(const BaseBits& b, int i) { return (b.w[i >> 6] >> (i & 63)) & 1u; }
int common(const BaseBits& a, const BaseBits& b) {
  int c = 0;
  for (int k = 0; k < s_words; k++) c += popcount64(a.w[k] & b.w[k]);
  return c;
}
void or_into(BaseBits& a, const BaseBits& b) {
  for (int k = 0; k < s_words; k++) a.w[k] |= b.w[k];
}
BaseBits without(const BaseBits& a, const BaseBits& b) {
  BaseBits r;
  for (int k = 0; k < s_words; k++) r.w[k] = a.w[k] & ~b.w[k];
  return r;
}

// The base candidates of a node bitset.
BaseBits base_part(const NodeBitset& nodes) {
  BaseBits b;
  clear(b);
  for (int n = first_bit(nodes); n >= 0 && n < node_limit(); n = next_bit_from(nodes, n + 1))
    if (s_base_of_node[n] >= 0) set(b, s_base_of_node[n]);
  return b;
}

// The open truth with the fewest available candidates, or -1 when one has none.
int narrowest_truth(const BaseBits& avail, u64 open, int* width) {
  int best = -1, fewest = MAX_NODES + 1;
  for (u64 o = open; o; o = clear_low_bit64(o)) {
    int t = lowest_bit_index64(o);
    int k = common(avail, s_truth_mask[t]);
    if (k == 0) return -1;
    if (k < fewest) fewest = k, best = t;
  }
  *width = fewest;
  return best;
}

// Whether some perm covers the open truths from the available candidates.
bool any_perm(const BaseBits& avail, u64 open) {
  if (!open || !spend_node()) return true;
  int width;
  int t = narrowest_truth(avail, open, &width);
  if (t < 0) return false;
  for (int k = 0; k < s_words; k++)
    for (u64 x = avail.w[k] & s_truth_mask[t].w[k]; x; x = clear_low_bit64(x)) {
      int n = k * 64 + lowest_bit_index64(x);
      if (any_perm(without(avail, s_conflict[n]), open & ~s_truths_of[n])) return true;
    }
  return false;
}

// Perms covering the open truths from the available candidates, counted up to past `limit`
// (past it too when the search gives up).
long long count_perms(const BaseBits& avail, u64 open, long long limit) {
  if (!open) return 1;
  int width;
  int t = narrowest_truth(avail, open, &width);
  if (t < 0) return 0;
  if (!(open & (open - 1))) return width;
  if (!spend_node()) return limit + 1;
  long long total = 0;
  for (int k = 0; k < s_words; k++)
    for (u64 x = avail.w[k] & s_truth_mask[t].w[k]; x; x = clear_low_bit64(x)) {
      int n = k * 64 + lowest_bit_index64(x);
      total += count_perms(without(avail, s_conflict[n]), open & ~s_truths_of[n], limit - total);
      if (total > limit) return total;
    }
  return total;
}

bool any_perm_from(const BaseBits& avail) { return any_perm(avail, s_ntruths == 64 ? ~0ull : (1ull << s_ntruths) - 1); }

int broken_verdict() { return s_out_of_time ? LINK_DROP_UNDECIDED : LINK_DROP_CHANGED; }

bool plain_evaluation() {
  bool vsets = (g_vset_mode & 0xf) && (g_logic_mode & LM_VIRTUAL_SETS);
  bool aurs = g_naurs > 0 && (g_logic_mode & LM_AURS);
  return !g_assume_flags && !vsets && !aurs && !(g_logic_mode & LM_STRONG_LINKS) && g_inode <= MAX_NODES;
}

}  // namespace

u64 thread_cpu_ns() {
  s_thread_clock_reads++;
  u64 steady = process_clock_ns();
  timespec t;
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  t_anchor.cpu_ns = (u64)t.tv_sec * 1000000000ull + (u64)t.tv_nsec;
  t_anchor.steady_ns = steady;
  return t_anchor.cpu_ns;
}

u64 thread_clock_reads() { return s_thread_clock_reads; }

u64 link_checks_run_out() { return s_checks_run_out; }

namespace {
int decide_links_left_out(const i16* sets, int nsets, int check_flags, int key) {
  if (!sets || nsets <= 0) return LINK_DROP_UNDECIDED;
  if (nsets > NSETS) nsets = NSETS;
  static i16 truths[NSETS], links[NSETS];
  static u8 seen[NSETS];
  memset(seen, 0, sizeof seen);
  int ntruths = 0, nlinks = 0;
  bool plain = plain_evaluation();
  NodeBitset base_nodes, link_nodes;
  memset(&base_nodes, 0, sizeof base_nodes);
  memset(&link_nodes, 0, sizeof link_nodes);
  for (int i = 0; i < nsets; i++) {
    int s = sets[i];
    if (s < 0 || s >= NSETS || seen[s]) continue;
    seen[s] = 1;
    u8& role = g_set_role[s];
    if (role & SR_LEFT_OUT) continue;
    if (s >= NCONSTRAINTS && (role & (SR_TRUTH | SR_LINK))) plain = false;
    if (role & SR_TRUTH) {
      truths[ntruths++] = (i16)s;
      for (int w = 0; w < NODE_WORDS; w++) base_nodes.w[w] |= g_set_bits[s].w[w];
    } else if (role & SR_LINK) {
      role |= SR_LINK_ROW;
      links[nlinks++] = (i16)s;
      for (int w = 0; w < NODE_WORDS; w++) link_nodes.w[w] |= g_set_bits[s].w[w];
    }
  }
  if (!plain || ntruths > LINK_DROP_MAX_TRUTHS || ntruths == 0) return LINK_DROP_UNDECIDED;
  if (check_flags & EVA_COVERED)
    for (int w = 0; w < NODE_WORDS; w++)
      if (base_nodes.w[w] & ~link_nodes.w[w]) return LINK_DROP_CHANGED;

  // Number the base candidates; every required assignment must be one.
  int limit = node_limit();
  s_nbase = 0;
  for (int n = 0; n < limit; n++) s_base_of_node[n] = bit_test(base_nodes, n) ? (i16)s_nbase++ : (i16)-1;
  s_words = (s_nbase + 63) / 64;
  if (s_words == 0) return LINK_DROP_UNDECIDED;
  for (int n = first_bit(g_req_true); n >= 0 && n < limit; n = next_bit_from(g_req_true, n + 1))
    if (s_base_of_node[n] < 0) return LINK_DROP_UNDECIDED;

  // A true candidate makes false the other candidates of its truths and of its links.
  s_ntruths = ntruths;
  clear(s_all);
  for (int b = 0; b < s_nbase; b++) {
    set(s_all, b);
    s_truths_of[b] = 0;
    clear(s_conflict[b]);
  }
  u64 product = 1;
  for (int t = 0; t < ntruths; t++) {
    s_truth_mask[t] = base_part(g_set_bits[truths[t]]);
    int width = common(s_truth_mask[t], s_all);
    product = product > (u64)EVAL_PERM_LIMIT ? product : product * (u64)width;
    for (int b = 0; b < s_nbase; b++)
      if (test(s_truth_mask[t], b)) {
        s_truths_of[b] |= 1ull << t;
        or_into(s_conflict[b], s_truth_mask[t]);
      }
  }
  static BaseBits link_mask[NSETS];
  for (int l = 0; l < nlinks; l++) {
    link_mask[l] = base_part(g_set_bits[links[l]]);
    for (int b = 0; b < s_nbase; b++)
      if (test(link_mask[l], b)) or_into(s_conflict[b], link_mask[l]);
  }

  // More perms than the evaluation may store end it with a limit, whatever they hold.
  u64 open_all = ntruths == 64 ? ~0ull : (1ull << ntruths) - 1;
  if (product > (u64)EVAL_PERM_LIMIT && count_perms(s_all, open_all, EVAL_PERM_LIMIT) > EVAL_PERM_LIMIT)
    return LINK_DROP_UNDECIDED;
  if (!any_perm_from(s_all) || s_out_of_time) return LINK_DROP_UNDECIDED;

  // A perm found breaks a required result, unless the search gave up on the way.
  int base_elims = 0, link_elims = 0;
  for (int n = first_bit(g_req_false); n >= 0 && n < limit; n = next_bit_from(g_req_false, n + 1)) {
    int b = s_base_of_node[n];
    if (b >= 0) {
      if (any_perm(without(s_all, s_conflict[b]), open_all & ~s_truths_of[b])) return broken_verdict();
      base_elims++;
      continue;
    }
    BaseBits freed;
    clear(freed);
    bool linked = false;
    for (int l = 0; l < nlinks; l++)
      if (bit_test(g_set_bits[links[l]], n)) {
        linked = true;
        or_into(freed, link_mask[l]);
      }
    if (!linked) continue;
    if (any_perm_from(without(s_all, freed))) return broken_verdict();
    link_elims++;
  }
  int assigns = 0;
  for (int n = first_bit(g_req_true); n >= 0 && n < limit; n = next_bit_from(g_req_true, n + 1)) {
    BaseBits self;
    clear(self);
    set(self, s_base_of_node[n]);
    if (any_perm_from(without(s_all, self))) return broken_verdict();
    assigns++;
  }
  int nelims = base_elims + link_elims;
  if (nelims > ELIM_LIST_SIZE) nelims = ELIM_LIST_SIZE;
  if (assigns > ASSIGN_LIST_SIZE) assigns = ASSIGN_LIST_SIZE;
  return nelims + 65536 * assigns == key ? LINK_DROP_SAME : LINK_DROP_CHANGED;
}
}  // namespace

int check_links_left_out(const i16* sets, int nsets, int check_flags, int key, u64 deadline_ns) {
  s_nodes = 0;
  s_deadline_ns = deadline_ns;
  s_out_of_time = false;
  plan_next_read();
  return decide_links_left_out(sets, nsets, check_flags, key);
}
