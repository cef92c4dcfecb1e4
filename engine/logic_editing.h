// Logic editing modes and set toggles.
#pragma once

void clean_busets();
void clear_current_sets(int which);

// Makes the path's truth and link sets the current sets and cleans them.
void select_path_sets(int path);
// Candidate-edit mode: copies the path's candidate mask into the candidate states.
void load_path_candidates(int path);
