// Small scenes of the flat grid and the logic diagram, shared by the painter's tests, the
// golden pictures and their checks.
#pragma once

// A public puzzle with a few hundred open candidates (so the candidates are nodes).
extern const char* const kScenePuzzle;

// Loads kScenePuzzle, rebuilds the model.
void load_scene_puzzle();
// Two row truths of one digit that share two columns of open candidates (a third column holds
// a candidate of one of them), the two shared columns as links, and the other candidates of
// those columns (at least one) as eliminations: highlight codes, set outline marks, result
// marks, link flags, roles and virtual set 325 as the logic drawing and the evaluation leave
// them. Returns the digit (1-9); rows and columns through the pointers.
int set_up_two_truth_logic(int* row_a, int* row_b, int* col_a, int* col_b);
// kScenePuzzle loaded with that two-row logic as path 0 of the edit buffer: the two row truths
// and the two column links, the highlight codes cleared (the logic drawing sets its own).
void two_truth_path();
// Paints the flat grid into g_grid_image: grid lines with fills, then the picture.
void paint_scene();
