// Path and whip searches on the path engine's node layer, and the report of a found path.
//
// A path for a target t is a list of sets s0..sk: assume t true; each si (i < k), less the
// candidates already known false, holds one candidate (a single, made true) or two or three in
// one box-line intersection (a group); what the new true candidates see becomes false; sk is left
// empty, so t is false. In a path no set holds a node of an earlier set; a whip allows the
// eliminated ones but no forced one, and obeys the left-link rule instead. The pair engine also
// takes a set of two candidates and keeps, at the next set, the eliminations common to every
// compatible choice.
#pragma once
#include "engine/core_types.h"

// Levels of the search stack (index = sets chosen so far); a search of more sets returns 0.
constexpr int PATHS_MAX_LEVELS = 60;
// Sets a reported path keeps ("nQ=MAXQ\n" when a path is longer).
constexpr int MAXQ = 59;
// Characters of g_path_text.
constexpr int PATH_TEXT_MAX = 1591;
// Words of the tried-set bitset of a level: 352 bits over the 324 set ids.
constexpr int TRIED_SET_WORDS = 22;

// Path flags a report hands on to save_found_path.
constexpr int PATH_FLAG_LISTS_FILLED = 0x4000;  // the elimination and assignment lists are set
constexpr int PATH_FLAG_MANY_PERMS = 0x1000;    // a large logic: many perms
constexpr int PATH_FLAG_TARGET_ONLY = 0x2000;   // the lists fell back to the target alone

// The state of one depth of a search.
struct PathLevel {
  NodeBitset true_nodes;     // nodes no later set may hold
  NodeBitset left_links;     // whips: left links recorded so far
  NodeBitset eliminated;     // nodes known false here
  NodeBitset forced;         // the node(s) the step that opened this level made true
  NodeBitset frontier;       // nodes whose sets are tried here
  NodeBitset pair_frontier;  // pair engine, pending pair: the frontier the pair built
  u16 tried_sets[TRIED_SET_WORDS];
  i16 node, node2, node3;    // the true node(s); node2 -2 marks a group of the pair engine
  int scan_node;             // frontier node whose sets are tried, -1 before the first
  int scan_set;              // next of its four sets; 4 takes the next frontier node
  int pair_state;            // pair engine: 1 while a pair is pending; perm engine: perms - 1
};

extern PathLevel g_paths_levels[PATHS_MAX_LEVELS];
extern int g_paths_depth;                             // level of the path being reported
extern i16 g_paths_set_list[PATHS_MAX_LEVELS + 1];   // s0..sk, then the target once reported
extern int g_paths_found_size;                        // sets of the longest path reported
extern int g_paths_expansions;                        // levels pushed since the last report
extern int g_paths_text_mode;                         // 1 path engines, 2 perm engine
extern char g_path_text[PATH_TEXT_MAX + 1];

// Search paths of exactly `size` sets for the target = the candidate of `start`, reporting each
// through print_path, until `max_found` reports were accepted (0: no limit) or the stop word is
// set. Return g_paths_found_size (0 when nothing was reported). A start outside the node layer or
// a size outside 1..PATHS_MAX_LEVELS returns 0 at once.
int paths_search_c(int start, int size, int max_found);
// The same with pair steps, and every step must eliminate something new.
int paths_search_b(int start, int size, int max_found);

// Reports the path s0..s(g_paths_depth) of g_paths_set_list for the target: writes its text and
// hands it to save_found_path. Flag PATH_FLAG_LISTS_FILLED: g_elim_list and g_assign_list are
// already set. Returns 0 when the path was refused, else 1 (measured in rating mode, stored, or
// dropped for a pending stop request). A depth outside 0..PATHS_MAX_LEVELS-1 or a target outside
// 0..728 is refused with 0.
int print_path(int target, int flags);
