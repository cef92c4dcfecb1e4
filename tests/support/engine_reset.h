// One helper that puts the global engine state back to a fresh start, and grid fixtures.
#pragma once

// Clears the candidate model, the request words, the mode words and the recorded window calls.
void reset_engine_state();
// Loads an 81-character puzzle ('1'-'9' givens, anything else empty): givens become true, and an
// empty cell keeps as open candidates the digits that no given in its row, column or box holds.
void load_puzzle_candidates(const char* puzzle);
// Rebuilds the model as an engine pass does: nodes, set records, links, numbering.
void rebuild_candidate_model();
