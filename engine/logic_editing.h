// Logic editing: the drawing modes of the current path, the candidate masks of paths, the truth,
// link and candidate toggles of grid clicks, the grid context menu's set commands, and
// clean_busets, which keeps the truths and links consistent with the grid.
#pragma once

#include "engine/core_types.h"

// Open candidates of a set: constraint sets from the candidate states, the virtual sets from
// their node bitsets (the first g_set_count entries). out needs room for NCANDS entries.
// A set id outside 0..325 has none.
int set_open_candidates(int set, i16* out);
int set_open_count(int set);

// Mode switches, called after the main window changed the mode bits, with the mode word as it
// was before. Each sets g_cursor_mode to 0 and refreshes the panel cursor.
void enter_candidate_mode(int previous_mode);
void enter_set_mode(int previous_mode);
void enter_view_mode(int previous_mode);
// Non-zero in set-edit or candidate-edit mode.
int edit_mode_active();

// Candidate masks of paths and the grid's path marks (state bit 0x80); a path outside the slots
// does nothing.
void load_path_candidates(int path);
void save_path_candidates(int path);
void path_candidates_from_truths(int path);

// Toggles the candidate in the current mask after a checkpoint; 0 for a candidate outside
// 0..728, else 1.
int toggle_path_candidate(int candidate);
// Cuts (more than half of its open candidates are in the current mask) or puts all the set's
// open candidates, or with picked_only only the hovered and the last selected one. 1 cut, 0 put
// (also for a set without open candidates or outside 0..325).
int cut_put_set_candidates(int set, int picked_only);
// Bit 2 clears the current links, bit 1 the current truths.
void clear_current_sets(int which);

// kind 0 toggles the set as a truth, 1 as a link (in candidate-edit mode: cut or put its
// candidates). Non-zero when the set now holds the toggled role. A set outside 0..325 does
// nothing.
int toggle_truth_or_link(int set, int kind);
int toggle_set_and_clean(int set, int kind);
// Toggles, for every selected candidate, its set of the plane (0 row-digit, 1 column-digit,
// 2 cell, 3 box-digit); another plane does nothing.
void toggle_selected_sets(int plane, int kind);
void drop_candidate_sets(int candidate);
void select_path_sets(int path);
void clear_set_flag_bits(int mask);
// Drops empty sets, links that are also truths, and links that share no open candidate with
// the truths.
void clean_busets();
// The grid context menu's set items: type = code % 5 (row, column, cell, box, clear all),
// action = code / 5 (truth, link, user mark, -, plane). A code outside 0..24 does nothing.
void edit_sets_at_cursor(int code);
