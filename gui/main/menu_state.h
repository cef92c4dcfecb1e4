// The menu bar's marks and enables and the state pictures of the Apply and Hide/Show buttons,
// derived again from the settings words (sync_menu_state is a window operation of the engine).
#pragma once
#include "gui/main/menu_state_table.h"

// The shared words as the derivation reads them, copied under the engine exclusion.
MenuStateWords current_menu_state_words();
// Puts the marks derived from words on the frame's menu bar and buttons (GUI thread); without
// words, from the words as they stand.
void apply_menu_state(int quick);
void apply_menu_state(int quick, const MenuStateWords& words);
// The words the marks were last derived from (GUI thread): what a press may read while the
// worker runs.
const MenuStateWords& applied_menu_state_words();
// A setting the user gives: counted when given (GUI thread), and when carried out (with the
// exclusion held), so that no copy of the words older than it is put on the marks.
void note_setting_given();
void note_setting_done();
// Apply button: enabled with its picture, or disabled.
void update_apply_button(const MenuStateWords& words);
// Check mark of "Ignore Singles in Patterns".
void sync_ignore_singles_item();
// Hide state of candidates and logic: kind 0 shows it, 1 toggles hiding the candidates, 2 hides
// or shows candidates and logic together.
void set_toolbar_mode_tips(int kind);
