// Grids and logics for the tests of the logic evaluation and the base and cover analysis.
#pragma once
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/logic_oracle.h"

// A puzzle of 81 characters loaded as the engine's grid (givens placed, the rest open where no
// given sees it), model rebuilt, edit buffer empty, stop word clear.
void load_logic_grid(const std::string& puzzle);
// A grid of exactly the listed open candidates (everything else eliminated), model rebuilt.
void load_open_candidates(const std::vector<int>& open);
// A grid in the technique-library form: givens with '+' before placed digits, and a list of
// "<digit><row><column>" candidates deleted afterwards.
void load_technique_grid(const std::string& givens, const std::string& deleted);

// Set ids of a text of set names ("R35 c12 B81", either case).
std::vector<int> parse_set_names(const std::string& text);
// Candidates of "<digit><row><column>" triples ("193 198").
std::set<int> parse_drc_list(const std::string& text);

// A picture of the worker's view loop on the current path. With after_pass the worker's pass
// comes first, after which the view starts anew (the path is analysed again).
void view_picture(bool after_pass);
// A code from the worker's poll ends the view loop: the worker's pass follows when it is not 0.
inline void view_picture_after(int code) { view_picture(code != 0); }

// A fresh path (the buffer emptied first) holding the truths and the links, its lists built and
// its links marked as taking part. Returns its slot.
int make_logic_path(const std::vector<int>& truths, const std::vector<int>& links);
// Roles for a set-list evaluation: truths 0x01, links 0x0a; the list is truths then links.
std::vector<short> role_list(const std::vector<int>& truths, const std::vector<int>& links);

// The open candidates of a constraint set in the grid the loaders made (empty for other ids);
// a test that changes candidate states itself calls refresh_open_members.
const std::vector<int>& open_members(int set_id);
void refresh_open_members();
// The oracle's view of the same logic, with the current assumptions.
OracleLogic oracle_logic(const std::vector<int>& truths, const std::vector<int>& links, bool strong_links);

// The engine's result as candidate sets.
std::set<int> engine_eliminations();   // g_elim_list
std::set<int> engine_assignments();    // g_assign_list
std::set<int> marked_eliminated();     // candidates with mark & 3
std::set<int> marked_assigned();       // candidates with mark & 4
// The perms of the ring's current generation, each as a set of candidates.
std::set<std::set<int>> engine_perms();
std::string describe(const std::set<int>& cands);

// A random logic of the current grid: truths grown from one set by sets that share a candidate
// with the logic or lie one link away from it (the shapes of fish, wings and chains), and links
// among the sets the base candidates lie in, sets holding two or more of them more often. With
// sparse, the logic is larger, thinly linked, with a few truths anywhere on the grid.
struct RandomLogic {
  std::vector<int> truths, links;
  bool strong = false;
};
RandomLogic random_logic(std::mt19937& rng, int max_truths, bool sparse = false);
// The four sets of a candidate: R, C, N, B.
std::vector<int> sets_of_candidate(int c);

// A named pattern of tests/data/logic_techniques.txt: its truths and links, the library grid
// (givens and deleted candidates) and the eliminations the library gives.
struct Technique {
  std::string name;
  std::vector<int> truths, links;
  std::string givens, deleted;
  std::set<int> eliminations;
};
std::vector<Technique> read_techniques();
