// The puzzle list: the entries of the current puzzle file in the frame's read-only combo box,
// one row per entry and a last row for a new case.
//   row i:  "%-3d %s" (i + 1, title), "%-3d--> %s" for the current entry, "%-3d*%s" for every
//           row while the current puzzle lives only in the buffer; " &&" after a URL entry
//   last:   "<new case %d>" (count + 1)
#pragma once

// Refills the list and returns the entry count. Mode 1 and 9 keep the known count; 2 re-reads
// the index and makes the file's current entry the current puzzle; 13 re-reads and selects the
// new-case row; any other mode re-reads the index.
int fill_puzzle_list(int mode);
// Selects the current entry's row, else g_list_sel when it is a row, else the new-case row.
void select_current_in_puzzle_list();
// Grey while the selected row is the current puzzle, light orange while another is selected.
void update_combo_colour();
