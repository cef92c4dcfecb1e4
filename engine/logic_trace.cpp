// The retrace's measure of a found logic: rebuild its perms from the result candidates as seeds.
#include "engine/log_format.h"
#include "engine/node_search.h"
#include "engine/perm_ring.h"
#include "engine/set_notation.h"
#include "platform/clock.h"

// -2 means no seed has succeeded; trace_logic restores it on entry, so a failed trace never shows
// an earlier one's seed.
int g_trace_best = -2;
int g_trace_last_ok = -2;
u64 g_trace_ok_mask;

// A trace can try 64 seeds, so indices from 26 up, like the -2 of no success, print as '?'.
static char seed_letter(int i) { return i >= 0 && i < 26 ? (char)('a' + i) : '?'; }

// "\nR11a  12.5  30a" : first set, seed letter, sets, sense, truths expanded, peak, outcome.
static void log_trace_line(int n, char letter, int code) {
  // Code 0 prints the best seed so far, which need not be the seed of this line.
  char outcome = code != 0 ? (char)code : seed_letter(g_trace_best);
  log_printf(5, "\n%s%c %3d%c%-3d %d%c", set_name(g_logic_sets[0]).s, letter, n, g_find_sense == 0 ? '.' : ':',
             g_truth_order_len, g_peak_perms, outcome);
}

int trace_logic(int n) {
  ChaosParams& p = g_chaos_params;
  timer_a_start();
  g_trace_last_ok = g_trace_best = -2;
  g_trace_ok_mask = 0;
  int nres = g_find_nres < 0 ? 0 : g_find_nres;
  // Shifting a 64-bit value by 64 is undefined, so 64 or more results take the full mask directly;
  // 3 results give binary 111.
  u64 seed_bits = nres >= TRACE_MAX_SEEDS ? ~0ull : (1ull << nres) - 1;
  p.trace_seed = (u8)(p.trace_seed & seed_bits);
  int result;
  if (p.trace_mode == 0) {
    result = build_logic_perms(n, p.trace_seed);
    if (result == 0) {
      g_trace_best = 0;
      g_trace_last_ok = p.trace_seed;
      g_trace_ok_mask = p.trace_seed;
    }
    log_trace_line(n, 'x', result);
  } else if (p.trace_mode == 1) {
    result = build_logic_perms(n, 0);
    if (result == 0) {
      g_trace_ok_mask = 1;
      g_trace_best = 0;
      g_trace_last_ok = p.trace_seed;
    }
    log_trace_line(n, seed_letter(p.trace_seed), result);
  } else {
    // Stays '&' unless a seed becomes the best; the codes of single failed seeds reach only the
    // log.
    result = '&';
    long long best_key = 0x1FFFFFFF;
    int seeds = nres < TRACE_MAX_SEEDS ? nres : TRACE_MAX_SEEDS;
    for (int i = 0; i < seeds; i++) {
      int r = build_logic_perms(n, i);
      if (r == 0) {
        g_trace_last_ok = i;
        g_trace_ok_mask |= 1ull << i;
        long long key = g_truth_order_len;
        // Widened before multiplying so the product cannot overflow int. 12 truths at peak 30 give
        // 360 and beat 10 truths at peak 40, which give 400.
        if (p.options & OPT_BEST_AVERAGE) key = (long long)g_truth_order_len * g_peak_perms;
        else if (p.options & OPT_BEST_PERMS) key = g_peak_perms;
        // Strictly less, so on a tie the lower seed stays best.
        if (key < best_key) {
          best_key = key;
          g_trace_best = i;
          result = 0;
        }
      }
      log_trace_line(n, seed_letter(i), r);
    }
  }
  if (result == 0) return 0;
  // Reached only on failure; a success leaves the previous result character in place.
  g_search_result[0] = (char)result;
  g_search_result[1] = 0;
  log_printf(2, "Trace(%c)>\n", result);
  return result;
}
