// The edits the user makes on the grid itself (the grid's context menu and the Assumptions
// menu): placing a digit, putting a candidate back, removing candidates, user marks, AUR
// corners, the virtual set, assumptions, cell colour marks and the removal of what the current
// logic eliminates; and the check of the grid against the known solution.
//
// The candidate commands work on the cursor candidate (g_cursor_row, g_cursor_col,
// g_cursor_digit, set by the click that opened the menu) or on the selections of picking.h.
// A cursor outside 0..8 makes every cursor command do nothing. Commands that change the grid or
// the logic take an undo checkpoint first (where the routine says so) and end with g_job =
// JOB_EDITED, so that the worker rebuilds its model. All but check_against_solution run on the
// GUI thread and take the engine exclusion.
//
// In the user-mark view (display flag 0x8000000) of the flat grid, the candidate, assumption,
// virtual-set and AUR commands do nothing; in the 3D view they work as usual.
#pragma once

// g_check_mark values (per cell, row * 9 + column).
constexpr int CHECK_SOLUTION_GONE = 0x46;   // the cell's solution digit is no longer possible
constexpr int CHECK_WRONG_DIGIT = 0x87;     // a digit other than the solution is placed

extern int g_check_result;   // OR of every mark of the last check

// Places the cursor digit. A candidate that is not open does nothing ("Impossible Digit\n" in
// the user-mark view). Logs "Assign r%dc%d=%d\n" and, with the solution check option on and a
// digit other than the known solution, "Wrong Digit...\n" (the digit is placed all the same).
void assign_digit();
// Makes a removed or placed cursor candidate open again (state 2), with a checkpoint and a job;
// in the user-mark view only the state changes. An open candidate is left alone.
void add_candidate();
// Removes the open cursor candidate (its accumulated mark and selection too); logs "Clear
// Candidate %dr%dc%d\n" and, when it is the known solution digit with the check on, "Wrong
// Candidate...\n". The argument is not used.
void clear_candidate(int unused);
// For every selected candidate, while the cursor candidate is open: op 0 removes it (checkpoint,
// job, deselected), op 1 toggles its "X" mark (state bit 0x40; no checkpoint, no job), op 2
// toggles its AUR corner (bit 0x10; checkpoint, job). Ops 1 and 2 keep the selection. Another
// op does nothing.
void apply_to_selected_candidates(int op);
// While the cursor candidate is open: op 0 toggles it in the virtual set (bit 0x20), op 1 makes
// the selected candidates the virtual set (and deselects them), op 2 empties the virtual set,
// op 3 clears every AUR corner. Checkpoint and job; another op does nothing.
void toggle_user_mark(int op);
// op 9 ends every assumption and deselects all candidates; 1, -1 and 0 assume every selected
// candidate true, false or neither and deselect it. No checkpoint; job.
void assume_selected_candidates(int op);
// When the cursor candidate is open and eliminated by the current logic (result mark & 3):
// counts every open candidate the logic eliminates and, with remove non-zero, removes them all
// after one checkpoint and writes the job. The count-only call (remove 0) changes nothing and
// writes no job. Returns the count, 0 when the cursor candidate does not qualify.
int clear_eliminations(int remove);
// Cell colour marks (the low four bits of g_cell_colour; the upper bits are kept). No checkpoint
// and no job; the caller redraws. A colour outside 1..15 does nothing.
void set_cell_colour(int colour);
void clear_cell_colour();
// With v the cursor cell's mark: every cell marked v loses its mark (nothing when v is 0).
void remove_cell_colour_everywhere();
// Every cell of the row, column and box of each selected cell gets the colour when it has no
// mark or that mark, and mark 9 when it carries another colour.
void mark_houses_of_selection(int colour);
// Cells whose whole colour byte equals value.
int count_cells_with_mark(int value);

// Only while the solution is known (g_solution_known 1): clears the check marks and, with the
// solution check option (bit 0x0010 of the main option flags), marks each cell whose solution
// digit is gone (CHECK_SOLUTION_GONE) or that holds another placed digit (CHECK_WRONG_DIGIT),
// the later digit's finding winning. g_check_result = the OR of the marks written; g_dirty when
// it is not 0. Runs on the worker after every rebuild, which holds the exclusion. The argument
// is not used.
void check_against_solution(int unused);
