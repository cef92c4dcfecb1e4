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
// A puzzle file of the library: its file name and the title stem of its entries ("<stem> no. k"),
// made from a text of puzzles, one a line.
struct LibrarySet {
  const char* file_name;
  const char* title_stem;
  const char* source;   // the text file under the data directory
};
constexpr int LIBRARY_SETS = 3;
extern const LibrarySet g_library_sets[LIBRARY_SETS];
constexpr int LIBRARY_MAX_PUZZLES = 2000;   // puzzles one library file takes (a file's entry limit)

// Writes home/library/<file> for each set from data_dir/<source> (replacing earlier ones; the
// "library" directory must exist). Lines that are not 81 cells of digits and '.' are skipped.
// Returns 1, or 0 with the failed step in *failure.
int write_library_files(const char* home, const char* data_dir, const char** failure);

// Writes home/morva.dfs and home/puzzle/__mnew__.su_ (replacing earlier ones; the "puzzle"
// directory must exist). Returns 1, or 0 with a message for the step that failed in *failure.
int write_home_data(const char* home, const char** failure);
