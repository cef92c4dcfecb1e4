// Moves, copies and deletes of files and whole directories for the explorer, done the way a
// desktop shell does them: a delete "with undo" moves the item into the trash of its own file
// system (files/trash.h), where a file manager can restore it; a copy is built under a
// temporary name beside its destination and renamed into place only when every write and fsync
// succeeded, so no partial destination is ever left; an existing destination is replaced only
// after the user agreed, the old one going to the trash while undo is allowed; nothing is
// replaced by a plain rename.
//
// Unless flags say silent or "No File Confirmation" is checked, the operation asks first
// (confirm_file_operation, parent the explorer) before a delete, a move, and a copy or move onto
// an existing item. An item that no trash can take is removed for good only after the user
// agreed, whatever the flags and the check box, unless flags hold SHELL_DISCARD.
//
// The program's own copies of a user's items (the explorer's copy buffer) carry the place the
// user knows them by: the questions name the item so, and its trash info records it as the
// item's original path.
#pragma once

enum ShellOperation { SHELL_MOVE = 1, SHELL_COPY = 2, SHELL_DELETE = 3 };
constexpr int SHELL_SILENT = 8;    // flags: ask nothing; an existing destination is replaced
constexpr int SHELL_NO_UNDO = 16;  // flags: deleted and replaced items are removed for good
constexpr int SHELL_DISCARD = 32;  // flags: the item is the program's own copy: a delete removes
                                   // it for good unasked, never into the trash
constexpr int SHELL_INTO_BUFFER = 64;  // flags: a move into the program's copy buffer; its question
                                       // names no destination
constexpr int SHELL_ABORTED = 1;   // result: the user declined; nothing changed
constexpr int SHELL_FAILED = 2;    // result: the operation failed; the source is whole
constexpr int SHELL_NO_TRASH = 4;  // result, with SHELL_ABORTED: what the user declined was removing
                                   // for good an item no trash takes (the deleted item or the
                                   // destination to be replaced); it stays

// State of the explorer's "No File Confirmation" check box: while set no operation asks.
extern int g_no_file_confirm;

// from and (for move and copy) to are single full paths; to names the destination itself, not
// the directory it goes into. known_as, when given, is the path the user knows from by. Other
// flag bits have no effect.
// Returns 0 when done, else the result bits above. Moving or copying an item onto itself or into
// itself fails.
int shell_file_operation(const char* from, const char* to, int operation, int flags, const char* known_as = nullptr);
