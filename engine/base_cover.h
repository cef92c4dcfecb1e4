// Base and cover set analysis: which truths (base sets) a logic needs and which links (cover
// sets) its result needs. Every check is an evaluation of a set list (dlx_eval_assumption): the
// full logic is evaluated once with its result recorded as required, and each variant is checked
// against it; a variant that breaks a recorded elimination or assignment, or whose counts differ,
// changes the result.
//
// Roles (g_set_role) as the analyses use them:
//   0x01 truth            0x0a link that takes part (link, link row)
//   0x1a truth turned into a link by its test, or a link found needed by its test (0x10 tested)
//   0x11 truth tested that stays a truth       0x32 link left out after its test (0x20)
#pragma once

#include "engine/core_types.h"

struct LogicPath;

constexpr int EVAL_LIST_SIZE = 400;   // sets one analysis hands to dlx_eval_assumption
constexpr int LARGE_LOGIC_TRUTHS = 25;   // ordered logics above this take the cheap link rule

// The analysis context, set by select_path_lists and the entry points.
extern LogicPath* g_ana_path;
extern i16* g_ana_truths;            // the analysed path's truth list in the list pool
extern i16* g_ana_links;             // and its link list
extern int g_set_stamp[NSETS];       // visit stamp of the pass that marked the set as a truth
extern i16 g_eval_list[EVAL_LIST_SIZE];   // the set list of the last analysis, in test order
extern int g_eval_count;
extern int g_links_tested;           // links at the head of g_eval_list that find_needed_links tests

// Makes path the analysed path (a path outside the slots does nothing).
void select_path_lists(int path);
// Adds as links the sets that hold at least two marked candidates: the truths' open candidates
// and, when the last result has any, its eliminations and assignments.
void add_links_multi_cover();
// Mode 1: every set that a base candidate lies in becomes a link; mode 2: only the listed links
// holding at least two candidates of this pass take part; other modes do nothing. Returns 1.
int auto_links(int mode);
// Turns the truths that the result does not need into links, greedily in list order. Returns
// their number; 0 for a logic without eliminations or assignments; NONE_FOUND when an evaluation
// fails or the stop word is set.
int find_redundant_truths(int path);
// Leaves out the links that the result does not need, greedily in list order. Returns needed
// links minus truths; NONE_FOUND for a logic without eliminations or assignments, a failed
// evaluation or the stop word. The path's nused_links gets the needed count.
int find_needed_links(int path);
// Links every set a base candidate lies in, evaluates, and keeps the needed links. Returns the
// rank of find_needed_links, 0 for the large-logic fallback, NONE_FOUND when nothing is found
// (also for a path without truths or outside the slots). With with_assumptions 0 the user's
// assumptions are set aside for the analysis.
int analyse_base_sets(int path, int with_assumptions);
// Candidate-edit mode: the sets whose open candidates all lie in the path's candidates become
// truths, the sets partly in them links; then the logic is reduced. Returns 0 when no set
// qualifies as a truth (a path outside the slots too), else 1.
int truths_from_candidates(int path);
