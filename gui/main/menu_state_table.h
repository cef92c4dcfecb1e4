// The menu bar's marks and enables derived from the settings words and the engine's counters, as
// plain data: the menu state routines apply the list to the bar. Display-free.
#pragma once

constexpr int MENU_MARKS_MAX = 128;   // bounds the entries one derivation yields
constexpr int MARK_KEEP = -1;         // a check or enable the derivation leaves as it is

// Everything the derivation, the mode buttons and the panel cursor read, copied out of the shared
// words first.
struct MenuStateWords {
  int display_flags, logic_mode, show_flags, show_flags2, vset_mode, maker_type;
  int keep_logic, chaining, cursor_mode, key_mods, assume_pick;
  int inode, nplaced;       // open candidates and placed digits after the pass
  int option_flags;         // the options record's main flag word
  int menu_options;         // the options word at settings offset 720
  int picture_background;   // the options byte at offset 732
  int nelims, nassigns, npaths, vset_count, assume_flags, solution_known, solver_open;
  int saved_diag_state, file_version, puzzle_has_url;
  float logic_visibility, slider_scale;
  int chaos_cmd;
  int ncand_truth;           // the solver's truth sizes, which a puzzle load sets
};

struct MenuMark {
  int id;
  int checked;   // 0, 1 or MARK_KEEP
  int enabled;   // 0, 1 or MARK_KEEP
};

struct MenuState {
  MenuMark marks[MENU_MARKS_MAX];
  int count;
  int no_mode;          // no draw mode bit is set: the caller logs it
  int cat_modes_on;     // the three draw modes and their buttons enabled
  int apply_picture;    // Apply button: 0 disabled, else its picture (69, 90 or 91)
  int slider;           // -1 with quick, else the panel slider's value
};

// Derives the marks. With quick non-zero only the part that follows every worker pass (modes,
// logic items, virtual set, assumptions, AURs, URL); the rest (maker, sizes, view and style
// checks) follows with quick 0. A later entry for the same id overrides an earlier one.
void derive_menu_state(const MenuStateWords& words, int quick, MenuState* out);
// The Apply button's picture: 0 (disabled) with the solver window open or nothing to apply, 69
// eliminations only, 90 assignments only, 91 both.
int apply_button_picture(int solver_open, int nelims, int nassigns);
