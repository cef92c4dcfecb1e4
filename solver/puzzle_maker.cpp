/*
 * Makes puzzles by a random walk over grids of givens that keep exactly one solution. A round
 * starts from a full random grid; a try then saves the grid, removes, adds or moves givens, singly
 * or in pairs of opposite cells, and rates the result once few enough givens are left. The rating
 * is judged against the target and the best of the round, whose grid waits in SLOT_MAKER_BEST
 * until finish_run brings it back. g_can_state is the grid itself; the moves that test on
 * g_maker_givens rebuild that array from it first.
 */
#include "solver/puzzle_maker.h"

#include <cstring>

#include "engine/candidate_model.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/requests.h"
#include "engine/status_texts.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "engine/worker_thread.h"
#include "files/entry_ops.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/engine_lock.h"
#include "render/flat_painter.h"
#include "render/picture_handover.h"
#include "render/view_loop.h"
#include "solver/backtracker.h"
#include "solver/grid_eval.h"
#include "solver/random_grid.h"
#include "solver/search_schedule.h"
#include "solver/single_set_naming.h"
#include "solver/state_slots.h"
#include "solver/undo_history.h"

int g_maker_mode;
// Number of true candidates as last counted, 81 for a full grid.
int g_nasa;
// count_grid_states puts the number of open candidates here.
int g_maker_tries;
int g_maker_count;
int g_maker_best;
// Rating of the best grid of the round, -1 until one is accepted.
double g_maker_rating;
u8 g_maker_givens[NCELLS];
u8 g_maker_accepted_givens[NCELLS];
i16 g_maker_placed[NCANDS];
int g_maker_nplaced;
i16 g_maker_open[NCANDS];
int g_maker_nopen;
i16 g_mirror_cell[NCELLS];
double (*g_maker_rater)(const u8* solution) = rate_puzzle;

constexpr int CENTRE_CELL = 40;
constexpr int DISPLAY_MAKER_HIDDEN = 0x800000;   // display flag cleared while the maker draws
constexpr int NEW_PUZZLE_BUTTON = 11;
constexpr int REFRESH_EVERY = 30;    // tries between status refreshes
constexpr int YIELD_EVERY = 500;     // tries between 1 ms yields of the worker
constexpr int DRAW_EVERY = 80;       // tries between pictures until one was drawn
constexpr int RESTART_UNRATED = 800;     // tries of a round with nothing rated ...
constexpr int RESTART_UNRAISED = 1600;   // ... or nothing rated above 0, before a new grid

static bool s_drawn;   // a picture was drawn in this run

static inline int can_cell(int can) { return can / 9; }

// ---- the grid of givens ----

void set_given(int candidate, int mode) {
  if (candidate < 0 || candidate >= NCANDS || (mode != 1 && mode != 2)) return;
  // Mode 1 places the candidate and clears its peers. Mode 2 takes it back and opens all its
  // peers, even those another given excludes, so settle_givens has to follow before the open
  // candidates can be relied on.
  u8 value = mode == 1 ? 0 : CAN_OPEN;
  int row = can_row(candidate), col = can_col(candidate), digit = can_digit(candidate);
  int first = cell_index(row / 3 * 3, col / 3 * 3);
  for (int k = 0; k < 9; k++) {
    g_can_state[can_index(row, col, k)] = value;
    g_can_state[can_index(row, k, digit)] = value;
    g_can_state[can_index(k, col, digit)] = value;
    g_can_state[(first + (int)g_box_offset[k]) * 9 + digit] = value;
  }
  // Written last, since the loop also passes over the candidate itself.
  g_can_state[candidate] = mode == 1 ? CAN_TRUE : CAN_OPEN;
}

// Every given takes its peers out; a full grid is marked solved.
static void settle_givens() {
  int placed = 0;
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] == CAN_TRUE) {
      eliminate_peers(can);
      placed++;
    }
  if (placed == NCELLS) g_grid_status = SOLVE_SOLVED;
}

static void count_grid_states() {
  g_maker_tries = g_nasa = 0;
  for (int can = 0; can < NCANDS; can++) {
    if (g_can_state[can] == CAN_TRUE) g_nasa++;
    else if (g_can_state[can] & CAN_OPEN) g_maker_tries++;
  }
}

static void rebuild_givens_and_lists() {
  memset(g_maker_givens, 0, sizeof g_maker_givens);
  g_maker_nplaced = g_maker_nopen = 0;
  for (int can = 0; can < NCANDS; can++) {
    u8 state = g_can_state[can];
    if (state == CAN_TRUE) {
      g_maker_placed[g_maker_nplaced++] = (i16)can;
      if (!g_maker_givens[can_cell(can)]) g_maker_givens[can_cell(can)] = (u8)(can_digit(can) + 1);
    } else if (state & CAN_OPEN) {
      g_maker_open[g_maker_nopen++] = (i16)can;
    }
  }
}

static bool givens_unique() { return count_solutions_grid(2, g_maker_givens) == 1; }
static bool states_unique() { return count_solutions(2, 0) == 1; }

static void build_mirror_cells() {
  static bool built = false;
  if (built) return;
  // A half turn of the grid: cell 10 (row 1, column 1) maps to cell 70 (row 7, column 7), and cell
  // 40 to itself.
  for (int cell = 0; cell < NCELLS; cell++) g_mirror_cell[cell] = (i16)((8 - cell / 9) * 9 + (8 - cell % 9));
  built = true;
}

// ---- the checkpoint of a try ----

// The undo ring holds the grid of the try as its one entry.
static void checkpoint_try() {
  history_reset(0);
  history_save(0, 1);
}

// Takes back the states and the solution, but not g_maker_givens or g_nasa, which
// plain_add_or_remove leaves alone.
static void undo_move() {
  const HistoryEntry& entry = g_history[g_hist_oldest];
  memcpy(g_can_state, entry.states, NCANDS);
  memcpy(g_solution, entry.solution, NCELLS);
}

// ---- plain moves ----

static int draw_candidate_with(bool placed) {
  // These are blind draws over all 729 candidates: with 81 givens five draws find one in about 45
  // of 100 calls, with 25 givens in about 16, so a failure is common and says nothing about the
  // grid.
  for (int k = 0; k < 5; k++) {
    int can = rng_below(NCANDS);
    u8 state = g_can_state[can];
    if (placed ? state == CAN_TRUE : (state & CAN_OPEN) != 0) return can;
  }
  return -1;
}

// A random open candidate other than p, in at most three draws; -1 when none came.
static int draw_open_other_than(int p) {
  for (int k = 0; k < 3; k++) {
    int q = g_maker_open[rng_below(g_maker_nopen)];
    if (q != p) return q;
  }
  return -1;
}

// Works directly on the states. An added digit can leave no solution and a removed given can allow
// several; in both cases the checkpoint of the try comes back.
static bool plain_add_or_remove(int mode) {
  int can = draw_candidate_with(mode == 2);
  if (can < 0) return false;
  set_given(can, mode);
  settle_givens();
  if (states_unique()) return true;
  undo_move();
  return false;
}

// Tests the exchange on g_maker_givens and touches the states only once it has passed, so a failed
// draw has just two cells to put back. The states still need settle_givens afterwards, which the
// main loop runs.
static bool plain_move_given() {
  rebuild_givens_and_lists();
  if (g_maker_nplaced == 0 || g_maker_nopen == 0) return false;
  for (int t = 0; t < MAKER_MOVE_TRIES; t++) {
    int p = g_maker_placed[rng_below(g_maker_nplaced)];
    int q = draw_open_other_than(p);
    if (q < 0) return false;
    int kp = can_cell(p), kq = can_cell(q);
    u8 dp = g_maker_givens[kp], dq = g_maker_givens[kq];
    g_maker_givens[kp] = 0;
    g_maker_givens[kq] = (u8)(can_digit(q) + 1);
    if (givens_unique()) {
      set_given(p, 2);
      set_given(q, 1);
      return true;
    }
    g_maker_givens[kq] = dq;
    g_maker_givens[kp] = dp;
  }
  return false;
}

// Pulls the number of givens towards the floor. At the floor, or when the draw or the uniqueness
// test fails, a given is moved instead, which keeps the number.
static bool plain_move(int floor) {
  if (g_nasa < floor && plain_add_or_remove(1)) return true;
  if (g_nasa > floor && plain_add_or_remove(2)) return true;
  return plain_move_given();
}

// ---- symmetric moves ----

static int given_candidate(int cell) { return cell * 9 + g_maker_givens[cell] - 1; }

static bool remove_pair() {
  rebuild_givens_and_lists();
  for (int t = 0; t < MAKER_MOVE_TRIES && g_maker_nplaced > 0; t++) {
    int p = g_maker_placed[rng_below(g_maker_nplaced)];
    int k = can_cell(p), m = g_mirror_cell[k];
    u8 dk = g_maker_givens[k];
    if (m == k) {
      g_maker_givens[k] = 0;
      if (givens_unique()) {
        set_given(p, 2);
        return true;
      }
      g_maker_givens[k] = dk;
      continue;
    }
    if (!g_maker_givens[m]) {
      log_message("error3\n", 2);
      continue;
    }
    // Read before the cells are cleared, because given_candidate takes the digit from
    // g_maker_givens and is meaningless for an empty cell.
    int mirror_given = given_candidate(m);
    u8 dm = g_maker_givens[m];
    g_maker_givens[k] = g_maker_givens[m] = 0;
    if (givens_unique()) {
      set_given(p, 2);
      set_given(mirror_given, 2);
      return true;
    }
    g_maker_givens[k] = dk;
    g_maker_givens[m] = dm;
  }
  return false;
}

static bool add_pair() {
  rebuild_givens_and_lists();
  for (int t = 0; t < MAKER_MOVE_TRIES && g_maker_nopen > 0; t++) {
    int q = g_maker_open[rng_below(g_maker_nopen)];
    int k = can_cell(q), m = g_mirror_cell[k];
    u8 dq = (u8)(can_digit(q) + 1);
    if (m == k) {
      g_maker_givens[k] = dq;
      if (givens_unique()) {
        set_given(q, 1);
        return true;
      }
      // 0 is the old value: in settled states a cell with a given has no open candidate, so the
      // cell of q was empty.
      g_maker_givens[k] = 0;
      continue;
    }
    if (g_maker_givens[m]) {
      log_message("error2\n", 2);
      continue;
    }
    int e = -1;
    for (int i = 0; i < 3 && e < 0; i++) {
      int d = rng_below(9);
      // The digit is open in the present grid, which does not yet know q. If both are the same
      // digit in cells 36 and 44, which share a row, the count below finds no solution and the
      // pair is dropped.
      if (g_can_state[m * 9 + d] & CAN_OPEN) e = d;
    }
    // Ends the whole move, not only this draw.
    if (e < 0) return false;
    g_maker_givens[k] = dq;
    g_maker_givens[m] = (u8)(e + 1);
    if (givens_unique()) {
      set_given(q, 1);
      set_given(m * 9 + e, 1);
      return true;
    }
    g_maker_givens[k] = g_maker_givens[m] = 0;
  }
  return false;
}

static bool move_pair() {
  rebuild_givens_and_lists();
  if (g_nasa >= 44 || g_maker_nplaced < 2 || g_maker_nopen < 2) return false;
  for (int t = 0; t < MAKER_MOVE_TRIES; t++) {
    int p = g_maker_placed[rng_below(g_maker_nplaced)];
    int k = can_cell(p);
    // The centre is its own mirror, so a pair move from it or to it would write one cell twice.
    if (k == CENTRE_CELL) continue;
    int q = draw_open_other_than(p);
    if (q < 0) return false;
    int k2 = can_cell(q);
    if (k2 == CENTRE_CELL) continue;
    int mk = g_mirror_cell[k], mk2 = g_mirror_cell[k2];
    // The given must have a partner to move along, and the new place an empty mirror. Together
    // with q being open this makes the four cells distinct, which the writes and their undoing
    // below rely on.
    if (!g_maker_givens[mk] || g_maker_givens[mk2]) continue;
    int e = -1;
    // Takes the lowest open digit, where add_pair draws one at random.
    for (int d = 0; d < 9 && e < 0; d++)
      if (g_can_state[mk2 * 9 + d] & CAN_OPEN) e = d;
    if (e < 0) {
      log_message("bad here\n", 3);
      continue;
    }
    int mirror_given = given_candidate(mk);
    u8 was[4] = {g_maker_givens[k], g_maker_givens[k2], g_maker_givens[mk], g_maker_givens[mk2]};
    g_maker_givens[k] = 0;
    g_maker_givens[k2] = (u8)(can_digit(q) + 1);
    g_maker_givens[mk] = 0;
    g_maker_givens[mk2] = (u8)(e + 1);
    if (givens_unique()) {
      set_given(p, 2);
      set_given(q, 1);
      set_given(mirror_given, 2);
      set_given(mk2 * 9 + e, 1);
      return true;
    }
    g_maker_givens[mk2] = was[3];
    g_maker_givens[mk] = was[2];
    g_maker_givens[k2] = was[1];
    g_maker_givens[k] = was[0];
  }
  return false;
}

// Removing comes first, so the grid shrinks until no drawn pair can go; a pair is added only then,
// and moved only when adding fails too.
static bool symmetric_move() { return remove_pair() || add_pair() || move_pair(); }

// ---- minimal puzzles ----

int make_minimal() {
  i16 givens[NCANDS];
  int n = 0;
  for (int can = 0; can < NCANDS; can++)
    if (g_can_state[can] == CAN_TRUE) givens[n++] = (i16)can;
  if (n != g_nasa) log_message("nones!=g_nasa\n", 3);
  int left = n, removed = 0;
  // One pass is enough: a given that was needed while others were still present is needed all the
  // more after they are gone. The random order lets the same grid end in different minimal
  // puzzles.
  for (int i = 0; i < n; i++) {
    int k = rng_below(left);
    int can = givens[k];
    // The last untested entry fills the gap, so each given is drawn exactly once.
    givens[k] = givens[--left];
    set_given(can, 2);
    settle_givens();
    if (states_unique()) {
      g_nasa--;
      removed++;
    } else {
      // The other givens are settled already, so placing this one again and clearing its peers
      // gives back the grid from before the test.
      set_given(can, 1);
    }
  }
  if (left != 0) log_message("left!=0\n", 3);
  return removed;
}

// ---- rating and acceptance ----

MakerVerdict maker_judge(double r, int target, double best) {
  // A rating equal to the best passes, so the walk can move sideways. With target 3 and best 2.0,
  // a rating of 3.4 overshoots and is rejected, 2.0 is accepted and 3.0 ends the run. Targets from
  // 5 up have no upper limit.
  bool reject = r < 0 || (target < 5 && r > target) || r < best;
  if (reject) {
    double fell_to = r < 0 ? 0.0 : r;   // an unrateable grid falls as far as one rated 0
    // With best 2.0 the bound is 0.67: a rating of 1.0 is a plain reject, 0.5 sends the walk back
    // to the best grid. While best is 0 or -1 this cannot happen, as fell_to is at least 0.
    return fell_to < 0.335 * best ? MAKER_REJECT_TO_BEST : MAKER_REJECT;
  }
  return r >= target ? MAKER_ACCEPT_DONE : MAKER_ACCEPT;
}

static void draw_maker_grid() {
  int flags = g_display_flags;
  g_display_flags &= ~DISPLAY_MAKER_HIDDEN;
  draw_grid_lines(1);
  paint_grid_2d();
  publish_grid_image();
  g_display_flags = flags;
  s_drawn = true;
}

static void refresh_status() {
  format_status_texts(2);
  gui_notify(104, 1);
}

MakerVerdict maker_rate_grid(int target) {
  if (!states_unique()) return MAKER_REJECT;
  u8 solution[NCELLS];
  memcpy(solution, g_bt_solutions[0], NCELLS);
  // Has to precede the write to g_solution, because a history entry holds the solution as well as
  // the states.
  history_save(0, 1);
  int known = g_solution_known;
  u16 flags = g_options.main_flags;
  memcpy(g_solution, solution, NCELLS);
  g_solution_known = 1;
  g_options.main_flags &= (u16)~OPT_VISUALIZER;
  double r = g_maker_rater(solution);
  // Comes before the slot is saved below, so the best slot gets the puzzle as it was made and not
  // what the rating turned it into.
  history_restore(0, 1);
  g_options.main_flags = flags;
  g_solution_known = known;
  g_maker_last_rating = r;

  MakerVerdict verdict = maker_judge(r, target, g_maker_rating);
  // After a plain reject the grid stays as it is, and the next try walks on from it.
  if (verdict == MAKER_REJECT_TO_BEST) restore_state_slot(SLOT_MAKER_BEST);
  if (verdict == MAKER_ACCEPT || verdict == MAKER_ACCEPT_DONE) {
    g_maker_rating = r;
    save_state_slot(SLOT_MAKER_BEST);
    g_maker_best++;
    memcpy(g_maker_accepted_givens, g_maker_givens, NCELLS);
    if (!g_run_flag) {
      refresh_status();
      if (g_nasa <= MAKER_DRAW_MAX_GIVENS && g_paint_request == 0) draw_maker_grid();
    }
  }
  return verdict;
}

// ---- the run ----

static void start_run() {
  select_draw_target(1);
  clear_stop();
  g_view3d = 0;
  clear_candidate_highlights();
  clear_marked_candidates();
  clear_cell_colours();
  clear_class_marks();
  reset_current_path(0);
  g_npaths = 1;
  g_cur_path = 0;
  if (!g_run_flag) {
    set_toolbar_button_image(NEW_PUZZLE_BUTTON, 2, 2);
    set_stats_labels(2);
  }
  g_paint_request = 0;
  build_mirror_cells();
  g_maker_mode = 0;
  s_drawn = false;
}

// A new round: a full grid as the best grid; returns the floor of givens.
static int start_round() {
  while (!gen_random_grid()) {
  }
  int floor = MAKER_PLAIN_FLOOR;
  if (g_maker_type & MAKER_SYMMETRIC) {
    floor = MAKER_SYMMETRIC_FLOOR;
    g_maker_mode = 1;
  }
  // Nothing of an earlier round or run may decide what this one rates.
  rebuild_givens_and_lists();
  memset(g_maker_accepted_givens, 0, NCELLS);
  g_nasa = NCELLS;
  // Until a grid is accepted the best one is this full grid, which is also what a stop would bring
  // back.
  save_state_slot(SLOT_MAKER_BEST);
  // Lies below every rating maker_judge lets through, and lets the restart tests tell "nothing
  // accepted" from "accepted with 0".
  g_maker_rating = -1.0;
  g_maker_last_rating = 0.0;
  if (count_solutions(2, 0) != 1) log_message("backtrack>1\n", 3);
  return floor;
}

static void finish_run(int filter) {
  restore_state_slot(SLOT_MAKER_BEST);
  g_maker_last_rating = g_maker_rating;
  // make_minimal counts g_nasa down, so the restored grid must be counted first.
  count_grid_states();
  // Taking out single givens would break the symmetry, so mode 1 is left out.
  if ((g_maker_type & MAKER_MINIMAL) && g_maker_mode == 0) make_minimal();
  g_grid_status = 0;
  evaluate_grid(EVAL_MADE);
  g_view3d = 0;
  g_filter = filter;
  g_stop = 1;
  if (!g_run_flag) {
    // The New button's own tooltip again (its alternate one, to accept, holds only while the
    // maker runs), then its picture of the maker level.
    set_toolbar_button_image(NEW_PUZZLE_BUTTON, 2, 1);
    update_type_indicator();
  }
  select_draw_target(0);
  reset_after_load();
  puzzle_in_buffer();
}

// The end of a try: counters, stop, refreshes, yields and pictures. Returns false on a stop.
static bool bottom_of_try(int n) {
  g_maker_count = n;
  if (g_stop) return false;
  if (g_run_flag) return true;
  if (n % REFRESH_EVERY == 0) refresh_status();
  if (n % YIELD_EVERY == 0) {
    // The engine lock is given up only within these braces, for the length of the sleep.
    EngineUnlockScope yielding;
    sleep_ms(1);
  }
  if (n % DRAW_EVERY == 0 && !s_drawn && g_nasa <= MAKER_DRAW_MAX_GIVENS && g_paint_request == 0) draw_maker_grid();
  return true;
}

void make_puzzle_seeded(i32 seed) {
  start_run();
  int filter = g_filter;
  // Stays 0 for the whole run; finish_run puts the saved value back.
  g_filter = 0;
  int target = g_maker_type & MAKER_TYPE_LEVEL;
  rng_seed(seed);
  bool plain_minimal = (g_maker_type & MAKER_MINIMAL) != 0;
  for (;;) {
    int floor = start_round();
    bool restart = false;
    for (int n = 0; !restart; n++) {
      g_maker_count = n;
      // Needed besides the check in bottom_of_try, which the continue statements below bypass.
      if (g_stop) return finish_run(filter);
      checkpoint_try();
      bool moved = false;
      for (int a = 0; a < MAKER_MOVE_ATTEMPTS && !moved; a++) moved = g_maker_mode ? symmetric_move() : plain_move(floor);
      if (moved) {
        settle_givens();
        count_grid_states();
        if (memcmp(g_maker_givens, g_maker_accepted_givens, NCELLS) == 0) continue;
        if (g_maker_mode == 0) {
          // Reached only after a successful move in plain mode, so a round can run somewhat past
          // these limits before it is given up for a new full grid.
          if ((n > RESTART_UNRATED && g_maker_rating < 0) || (n > RESTART_UNRAISED && g_maker_rating <= 0)) {
            restart = true;
            continue;
          }
          // Too many givens to be worth a rating, but the grid is kept, so the next try goes on
          // removing from here.
          if (g_nasa > floor + 1) continue;
          if (plain_minimal) make_minimal();
        }
        if (g_nasa <= MAKER_RATE_MAX_GIVENS && maker_rate_grid(target) == MAKER_ACCEPT_DONE) return finish_run(filter);
      }
      if (!bottom_of_try(n)) return finish_run(filter);
    }
  }
}

void make_puzzle() {
  u64 timer = timer_a_elapsed();
  rng_seed64(timer);
  // The low 32 bits of the timer become the seed of the run.
  make_puzzle_seeded((i32)(u32)timer);
}
