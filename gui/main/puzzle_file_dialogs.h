// The puzzle-file commands of the main window and the explorer: load the selected entry, save,
// insert, resave and delete entries through their dialogs, store and retrieve the logic
// diagram, save the logic as a pattern; and the return to a puzzle file when the explorer
// closes.
#pragma once

class wxWindow;
class QelFrame;

constexpr int NOTE_TEXT_LEN = 200;        // g_note_text: the save dialogs' message
constexpr int URL_CHARS = 99;             // an entered URL is cut to this many characters
constexpr int PATTERN_MARK_MAX_TITLE = 86;  // longest pattern title that still gets " (S)"

extern char g_note_text[NOTE_TEXT_LEN];

// Runs the command id on behalf of parent: 194 takes the list's selection; 186/187 store and
// retrieve the logic diagram; 188, 189, 245 load the selected entry; 223 resaves at once; 224,
// 225 resave with a dialog; 217/17921 save over the selected entry; 218/17923 append; 219/17919
// insert after the selected entry, 220/17920 before it; 222 deletes the selected entry; 192,
// 193 save the logic as a pattern. Any other id does nothing. from_explorer is 1 when the
// explorer asks (its own ids already tell its commands apart). A row or entry number out of
// range makes the command do nothing; a failed file operation leaves the list, the selection,
// g_puzzle_num and g_hist_saved as they were.
void save_puzzle_dialog(wxWindow* parent, int id, int from_explorer = 0);

// Back from the explorer: restore 1 returns to the puzzle that was current when it opened and
// has the worker reload it from the backup; restore 0 keeps the puzzle last loaded there.
void open_puzzle_file(int restore);
// Asks for a file of the older cube-file type (".cbf"); on OK its directory and name become the
// current puzzle file's (refused with a log line when either does not fit). 1 when taken.
int save_cube_file_dialog(wxWindow* parent);

// Connects the puzzle list's selection, its widening click and the toolbar's load button (245)
// to the frame.
void bind_puzzle_list(QelFrame* frame);

// g_puzzle_num after entry deleted went from the file: one lower when the deleted entry lay
// before it, -1 (only in the buffer) when it was the current one, else unchanged.
int puzzle_num_after_delete(int deleted, int current);
