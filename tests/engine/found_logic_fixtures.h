// Fixtures of the subset-search and Chaos tests: a grid with its search state reset, a found
// logic made the way a node search makes one, and the brute-force check of what a truth list
// eliminates.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core_types.h"

// Loads the puzzle, rebuilds the model, sets the known solution from the test oracle and puts
// the search parameters, filters and ring words back to their start values.
void load_search_grid(const std::string& puzzle);
// Refutes node the way a node search does (seed true, least-growth sets until no perm is left),
// leaving its sets in g_logic_sets. Returns the number of sets, 0 when the refutation failed,
// took more than max_sets sets or a step passed max_perms.
int refute_node(int node, int max_sets, int max_perms);
// Stages a found elimination of node for trace and reduction (sense 0, one result).
void stage_elimination(int node);
// Candidates (0..728) of a node bitset.
std::set<int> candidates_of(const NodeBitset& bits);
// Candidates that the sets, taken as truths over their open members, make false in every
// assignment: enumerated by the test oracle.
std::set<int> oracle_truth_eliminations(const i16* sets, int n);
// Whether a candidate is the solution digit of its cell (g_solution as load_search_grid set it).
bool true_in_solution(int can);
