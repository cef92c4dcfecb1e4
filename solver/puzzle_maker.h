// The puzzle maker: fills a random solution grid, then moves givens about (one given, or a
// mirrored pair) while the puzzle keeps exactly one solution, rates the puzzles that come near
// the floor of givens, and climbs towards the target rating of the chosen level, keeping the
// best puzzle found. Runs on the worker as command 1001 until the target is reached or g_stop.
#pragma once

#include "engine/core_types.h"

// g_maker_type (engine/window_words.h): the target level in the low 16 bits (0-4, 5, 7, 9, or 20
// for "harder and harder", which only a stop ends), and the option bits.
constexpr int MAKER_TYPE_LEVEL = 0xffff;
constexpr int MAKER_SYMMETRIC = 0x10000;   // givens in pairs mirrored about the centre
constexpr int MAKER_MINIMAL = 0x40000;     // no given can be removed (plain moves only)

constexpr int MAKER_PLAIN_FLOOR = 22;      // plain moves add below and remove above this many givens
constexpr int MAKER_SYMMETRIC_FLOOR = 26;
constexpr int MAKER_RATE_MAX_GIVENS = 50;  // grids with more givens are never rated
constexpr int MAKER_DRAW_MAX_GIVENS = 47;  // grids with more givens are never drawn
constexpr int MAKER_MOVE_ATTEMPTS = 5;     // move attempts per try
constexpr int MAKER_MOVE_TRIES = 6;        // draws per move of a given or of a pair

extern int g_maker_mode;     // 0 plain moves, 1 symmetric moves
extern int g_nasa;           // givens of the maker's grid
extern int g_maker_tries;    // open candidates of the maker's grid
extern int g_maker_count;    // tries of the current round
extern int g_maker_best;     // puzzles accepted since the program started
extern double g_maker_rating;  // best accepted rating of the round, -1.0 at its start

// Per cell the digit (1-9) of each given of the grid being changed, 0 elsewhere, and a copy of
// it at each acceptance.
extern u8 g_maker_givens[NCELLS];
extern u8 g_maker_accepted_givens[NCELLS];
// Placed (state exactly 1) and open candidates, in candidate order; rebuilt with g_maker_givens.
extern i16 g_maker_placed[NCANDS];
extern int g_maker_nplaced;
extern i16 g_maker_open[NCANDS];
extern int g_maker_nopen;
// The cell a half-turn about the centre takes each cell to: (8 - row) * 9 + (8 - column).
extern i16 g_mirror_cell[NCELLS];

// The rating the maker asks for each puzzle (solution: its 81 digits): rate_puzzle, unless a
// test puts a fake here. A negative rating means the puzzle could not be rated.
extern double (*g_maker_rater)(const u8* solution);

// The maker run, seeded from the time-stamp timer.
void make_puzzle();
// The maker run from a given seed: the same seed and level make the same puzzle.
void make_puzzle_seeded(i32 seed);

// Removes givens in random order while the puzzle keeps one solution; returns how many. Expects
// g_nasa to hold the number of givens ("nones!=g_nasa\n" otherwise, and it goes on).
int make_minimal();

// mode 1 places the candidate as a given: the other candidates of its cell and its digit's
// candidates in its row, column and box become 0, then it becomes 1. mode 2 removes the given:
// the same candidates become open (2), the candidate too. The caller then runs eliminate_peers
// over the placed candidates. A candidate outside 0-728 or another mode does nothing.
void set_given(int candidate, int mode);

// What a rating r of the current grid means against the target level and the best rating of
// the round: accept it (and end the run when the target is reached), or reject it (and go back
// to the best grid when r falls below a third of the best rating). A negative r is never
// accepted.
enum MakerVerdict { MAKER_REJECT, MAKER_REJECT_TO_BEST, MAKER_ACCEPT, MAKER_ACCEPT_DONE };
MakerVerdict maker_judge(double r, int target, double best);

// Rates the current grid (a unique puzzle) and acts on the verdict: on acceptance the grid
// becomes the best grid (the maker's state slot), on a falling rejection the best grid comes
// back. The grid and g_solution are as before the rating otherwise. Returns the verdict; a grid
// that is not a unique puzzle is rejected without a rating.
MakerVerdict maker_rate_grid(int target);
