// The second command dispatcher: check, radio and reset items of the view and style settings,
// the draw-mode commands and the toolbar's mode and Hide/Show buttons. Each writes bits of the
// settings words, which the renderer, the engine and the settings files read.
#pragma once

// The words a settings item writes.
enum SettingWord { WORD_DISPLAY, WORD_LOGIC_MODE, WORD_SHOW, WORD_SHOW2, WORD_MAKER, WORD_OPTIONS, WORD_OPTIONS_720 };

int read_setting_word(SettingWord word);
void write_setting_word(SettingWord word, int value);

// Runs the settings command id; checked is the item's new mark for a check item. Ids of other
// commands do nothing.
void run_setting_command(int id, bool checked);

void apply_default_views(int);
void apply_default_styles(int);
void apply_default_settings();
