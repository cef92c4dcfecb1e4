// Writes the data a fresh home directory starts from: the settings file "morva.dfs" with sound
// defaults, and the template puzzle file "puzzle/__mnew__.su_" with a few well-known public
// puzzles. Everything goes through the program's own writers.
#pragma once

struct TemplatePuzzle {
  const char* title;
  const char* givens;   // 81 characters, '.' for an empty cell
};
constexpr int TEMPLATE_PUZZLES = 4;
extern const TemplatePuzzle g_template_puzzles[TEMPLATE_PUZZLES];

// Sets the options record and the per-puzzle settings to the defaults a new home starts with.
void set_default_options();
void set_default_puzzle_settings();
// Writes home/morva.dfs and home/puzzle/__mnew__.su_ (replacing earlier ones; the "puzzle"
// directory must exist). Returns 1, or 0 with a message for the step that failed in *failure.
int write_home_data(const char* home, const char** failure);
