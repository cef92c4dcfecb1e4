// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/step_solver.h"

#include "engine/edit_buffer.h"

int g_search_busy;

int solve_puzzle(int) { return 0; }
void clear_path_text(int) {}

// Counts the path as stored; the edit buffer holds at most 4999 paths.
int save_found_path(int, int, int, int, int, int) {
  if (g_npaths >= 4999) return 0;
  g_cur_path = g_npaths++;
  return 1;
}

void set_path_order_key(int) {}

StepInfo g_step_info[STEP_INFO_SLOTS];
int g_found_count;
double g_solve_time;
char g_path_results[PATH_TEXT_SLOTS][PATH_RESULT_LEN];

double mean_top_sizes(const int* histogram, int n) {
  double sum = 0;
  int taken = 0;
  for (int k = 31; k >= 1 && taken < n; k--)
    for (int c = 0; c < histogram[k] && taken < n; c++, taken++) sum += k;
  return taken ? sum / taken : 0.0;
}
