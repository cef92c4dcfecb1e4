// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/search_schedule.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "solver/grid_eval.h"

int g_paths_engine;
int g_paths_step;

// 0.0 when singles alone solve the grid, else the could-not-rate value.
double rate_puzzle(const u8*) {
  if (g_solution_known != 1) return -1.0;
  u8 saved[NCANDS];
  memcpy(saved, g_can_state, NCANDS);
  while (apply_singles(15)) {
  }
  bool solved = g_grid_status == SOLVE_SOLVED;
  memcpy(g_can_state, saved, NCANDS);
  g_grid_status = 0;
  return solved ? 0.0 : -1.0;
}
