/*
 * Defines the shared search parameters, the Chaos command word and the option labels, and tests
 * candidates against the selectors kept in those parameters.
 */
#include "engine/chaos_params.h"

ChaosParams g_chaos_params = CHAOS_PARAMS_INITIAL;
int g_chaos_flag;
std::atomic<int> g_chaos_cmd;

// Some labels repeat, such as the time limits of search and retrace, so a row is identified by its
// bit and not by its text.
const ChaosOption CHAOS_OPTIONS[NCHAOS_OPTIONS] = {
    {OPT_TIME, "Time, ms."},
    {OPT_LENGTH, "Length, sets"},
    {OPT_SIZE, "Logic Size, P"},
    {OPT_RETRACE_TIME, "Time, ms."},
    {OPT_RETRACE_LENGTH, "Length, sets"},
    {OPT_RETRACE_SIZE, "Logic size, kP"},
    {OPT_ONE_RESULT, "Allow 1 cand."},
    {OPT_USE_CAND1, "Use only p"},
    {OPT_MANY_RESULTS, "Allow N cand."},
    {OPT_USE_CAND2, "Use only p"},
    {OPT_NO_DUPLICATES, "No Duplicates"},
    {OPT_FIND_ASSIGN, "Find Assign"},
    {OPT_NODES, "Nodes"},
    {OPT_RECHECK, "Do Recheck"},
    {OPT_SOLVE_TRUE, "Solve True"},
    {OPT_SOLVE_FALSE, "Solve False"},
    {OPT_ALL_SETS, "All Sets"},
    {OPT_MARKS_2X, "Marks 2X"},
    {OPT_BEST_MINIMUM, "Best Minimum"},
    {OPT_MATRIX, "Matrix"},
    {OPT_BEST_LENGTH, "Best Length"},
    {OPT_BEST_PERMS, "Best Perms"},
    {OPT_BEST_AVERAGE, "Best Average"},
};

// Selector -5 means digit 4, so it matches candidate 13 (13 % 9 is 4), while selector 13 matches
// that candidate alone.
bool candidate_matches_selector(int can, int selector) {
  if (can < 0 || can >= NCANDS) return false;
  if (selector >= 0) return selector == can;
  return selector >= -9 && can % 9 == -selector - 1;
}
