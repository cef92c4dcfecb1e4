// The explorer's puzzle-list commands without their windows: copy, cut, delete and paste of the
// entries of the current puzzle file, and the edits of an entry's title and URL. The lines are
// the selected list lines (entry numbers); the list is refilled by the caller after a change.
#pragma once
#include "engine/core_types.h"

constexpr int EXPLORER_MAX_COPY = 500;  // list lines one copy, cut or delete takes

extern u16 g_puzzle_copy_lines[EXPLORER_MAX_COPY];
extern int g_puzzle_copy_count;  // 0: nothing to paste

// The question before a delete: 1 to go on. holds_current is set when the current puzzle's line
// is among the count lines. Null agrees to everything.
using DeleteQuestion = int (*)(int count, int holds_current);

// Copies the lines (the first 500, "Limit 500 Items\n" logged when there are more) into the copy
// file and the copy list. 1 copied; 0 when nothing was selected or the copy file could not be
// written (the copy list is then empty, so nothing stale is pasted).
int explorer_copy_lines(const int* lines, int n);
// Deletes the lines (the first 500, "Limit: 500 Deletes 3\n" logged when there are more) after
// ask agreed; current_line is the list line of the current puzzle (-1 none). Updates
// g_puzzle_num (-1 when the current puzzle was deleted) and g_list_sel. 1 when the file changed.
int explorer_delete_lines(const int* lines, int n, int current_line, DeleteQuestion ask);
// Copy, then delete the same lines only when the copy succeeded.
int explorer_cut_lines(const int* lines, int n, int current_line, DeleteQuestion ask);
// Pastes the copied entries before line + after (after 0 or 1; past the last entry they are
// appended); selected is the number of selected lines. The first pasted entry becomes the
// selected line, and the current puzzle when current_line is -1. Returns the number pasted.
int explorer_paste_lines(int selected, int line, int after, int current_line);

// The title part of a list line: after the number (padded to three columns) and its marker
// ("==>", or one blank or '*'); for lines 1 to 999 from the 7th character when the 4th is '=',
// else from the 5th. With has_url the " &&" mark is cut off after its blank.
void explorer_line_title(const char* line, int has_url, char* out, int size);
// Stores typed as the title of entry line unless it equals the title the line shows. 1 stored.
int explorer_store_title(int line, const char* shown_title, const char* typed);
// Stores typed, without its blanks, as the URL of entry line unless it equals the stored one;
// 100 characters or more log "URL len > 100, not saved\n" (3). 1 stored.
int explorer_store_url(int line, const char* typed);
