// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/node_search.h"

ChaosParams g_chaos_params;
int g_chaos_flag;
int g_chaos_cmd;
double g_search_limit, g_search_total, g_search_start;
char g_search_result[2] = "-";
int g_logic_len, g_len_limit, g_first_elim_step, g_first_assign_step;
int g_find_nres, g_find_first_elim, g_find_first_assign, g_find_nelims, g_find_nassigns, g_find_max, g_find_miss;
int g_trace_best = -2, g_trace_last_ok = -2;
u64 g_trace_ok_mask;

// A selector from 0 to 728 matches that one candidate; -1 to -9 match the candidates whose index
// has remainder 0 to 8 modulo 9. So -3 matches 2, 11 and 20, while -10 or 729 matches nothing.
bool candidate_matches_selector(int can, int selector) {
  if (selector >= 0 && selector < 729) return can == selector;
  return selector >= -9 && selector <= -1 && can % 9 == -selector - 1;
}
int node_search(int, int, int) { return '['; }
int set_search(int, int) { return ']'; }
int marks_from_node() { return 1; }
int marks_from_set(int) { return 1; }
int trace_logic(int) { return '&'; }
