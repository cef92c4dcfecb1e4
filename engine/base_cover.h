// Base and cover set analysis: the links a logic's truths need.
#pragma once

// Adds as links every set that a base candidate of the path lies in, evaluates, and keeps only
// the links the result needs. with_assumptions 0 ignores the user's assumptions. Returns the
// rank found, 0 for the large-logic fallback, NONE_FOUND when nothing is found.
int analyse_base_sets(int path, int with_assumptions);
