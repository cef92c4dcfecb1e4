// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/puzzle_maker.h"

int g_maker_count, g_maker_best, g_maker_tries, g_nasa;
double g_maker_rating;

void rng_seed64(u64) {}
int make_puzzle() { return 0; }
