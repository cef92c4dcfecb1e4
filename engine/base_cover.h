// Base and cover set analysis of a logic.
#pragma once

// Marks the path's base candidates, adds automatic links and runs the exact-cover analysis.
int analyse_base_sets(int path, int mode);
// Candidate-edit mode: derives the path's truths and links from its candidates and analyses them.
int truths_from_candidates(int path);
