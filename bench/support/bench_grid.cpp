/*
 * Turns puzzle text into the engine's global candidate model, so each load replaces the previous
 * puzzle. Digits and candidate states are set first, then the model is rebuilt from them; the
 * library loader deletes its extra candidates between these two stages.
 */
#include "bench_grid.h"

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"

const char* const g_bench_puzzles[] = {
    "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........",
    "7.8...3.....2.1...5.........4.....263...8.......1...9..9.6....4....7.5...........",
    "98.7..6..75..4......3..8.7.5....7.3...94.........2.1..3.......1.9...5.8...52....6",
    "3.7.4...........918........4.....7.....16.......25..........38..9....5...2.6.....",
};
const int g_bench_puzzle_count = 4;

// The givens placed and their peers' candidates removed.
static void place_givens(const char* puzzle) {
  // Reads NCELLS characters without looking for a terminator, so load_library_position can pass
  // its unterminated array.
  for (int cell = 0; cell < NCELLS; cell++) {
    char ch = puzzle[cell];
    g_digit_grid[cell] = (ch >= '1' && ch <= '9') ? (u8)(ch - '0') : 0;
  }
  load_grid_states();
  for (int cell = 0; cell < NCELLS; cell++) {
    int g = g_digit_grid[cell];
    if (!g) continue;
    int row = cell / 9, col = cell % 9, box = cell_box(row, col);
    for (int other = 0; other < NCELLS; other++) {
      int r = other / 9, c = other % 9;
      // Cells with a given are skipped, keeping the states load_grid_states left them.
      if (other == cell || g_digit_grid[other]) continue;
      if (r == row || c == col || cell_box(r, c) == box) g_can_state[can_index(r, c, g - 1)] = 0;
    }
  }
}

static void rebuild_model() {
  init_candidate_nodes();
  build_set_records();
  make_all_links();
  prepare_candidates();
}

void load_bench_puzzle(const char* puzzle) {
  place_givens(puzzle);
  rebuild_model();
}

void load_library_position(const char* givens, const char* deleted) {
  char puzzle[NCELLS];
  int n = 0;
  for (const char* p = givens; *p && n < NCELLS; p++)
    if (*p != '+') puzzle[n++] = *p;
  while (n < NCELLS) puzzle[n++] = '.';
  place_givens(puzzle);
  // A triple advances p by three in all, anything else by one, which skips spaces: "921 657"
  // clears digit 9 at row 2, column 1, then 6 at row 5, column 7.
  for (const char* p = deleted; p[0] && p[1] && p[2]; p++) {
    if (p[0] < '1' || p[0] > '9' || p[1] < '1' || p[1] > '9' || p[2] < '1' || p[2] > '9') continue;
    int c = can_index(p[1] - '1', p[2] - '1', p[0] - '1');
    if (g_can_state[c] & CAN_OPEN) g_can_state[c] = 0;
    p += 2;
  }
  rebuild_model();
}

int most_open_bench_puzzle() {
  int best = 0, most = -1;
  for (int i = 0; i < g_bench_puzzle_count; i++) {
    load_bench_puzzle(g_bench_puzzles[i]);
    // On a tie the earlier puzzle stays.
    if (g_inode > most) most = g_inode, best = i;
  }
  return best;
}
