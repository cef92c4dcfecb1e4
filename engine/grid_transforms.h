// Grid transforms that keep the stored paths consistent: the transpose, and the row, column,
// band and stack swaps of the morph drag. Each transform moves the candidate states (and, unless
// it is being replayed over the solver's steps, the solution and the per-cell mark grids) and
// is expressed as a permutation of the 324 constraint sets, which is applied to every path.
//
// All routines change engine data: the caller holds the engine exclusion.
#pragma once
#include "engine/core_types.h"

// Entry s (0..323) is the set that set s becomes under the current transform; entries 324 and
// 325 (the virtual sets) are not used.
extern u16 g_set_perm[NSETS];
// 1 while a transform is repeated over the stored solver steps: the solution, the per-cell mark
// grids and the AUR records (not kept per step) are then left alone.
extern int g_replaying;

// The main window's transpose command. With the solver window closed an undo checkpoint comes
// first; with the solver window open every stored step is transposed as well. The undo ring is
// emptied when more than one path is held or the solver window is open. Ends with the job
// JOB_EDITED | JOB_NO_SINGLES.
void transpose_all();
// Finishes a row/column drag (the view loop, when the drag ends; flag is not used). Returns what
// morph_swap_rows_cols returned: 0 when nothing was swapped, and then nothing else happens.
int morph_all(int flag);
// Transposes the candidate states ((r, c, d) and (c, r, d) exchange), unless replaying the
// solution and the per-cell grids, builds g_set_perm for it and remaps every path.
void transpose_grid();
// Swaps the cursor row with the drag's start row (g_drag_from) and the cursor column with the
// drag's start column (g_drag_to): two rows (columns) of one band (stack) exchange, rows
// (columns) of different bands (stacks) exchange their whole bands (stacks). With log and the
// verbose edit bit it logs "Morph (r%d,r%d) (c%d,c%d) \n". Returns 1 when something was swapped.
// A row or column outside 0..8 changes nothing and logs "Morph: drag outside the grid\n" (3).
int morph_swap_rows_cols(int log);
// Repeats the transform (transpose non-zero: the transpose, else the swap of the drag) over the
// stored solver steps, then shows the step that was current again. Nothing while the solver
// window is closed or the history holds no step.
void transform_solver_paths(int transpose);
// Applies g_set_perm to the truths and links of every path (virtual sets are dropped; the
// virtual-set rule puts set 324 back when the path is next selected), and to the working and the
// saved "Swap path/base" pairs; rebuilds each path's candidate mask from its new truths and marks
// its ordered truth list invalid. The current path's mask is then taken from the grid's marks.
void remap_all_paths();
