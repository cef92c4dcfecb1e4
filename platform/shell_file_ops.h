// Moves, copies and deletes of files and whole directories for the explorer, done the way a
// desktop shell does them: a delete "with undo" moves the item into the user's trash (the
// freedesktop trash under $XDG_DATA_HOME/Trash, where a file manager can restore it); a copy
// is built under a temporary name beside its destination and renamed into place only when every
// write and fsync succeeded, so no partial destination is ever left; an existing destination is
// replaced only after the user agreed (confirm_overwrite), the old one going to the trash while
// undo is allowed; nothing is replaced by a plain rename.
#pragma once
#include <string>

enum ShellOperation { SHELL_MOVE = 1, SHELL_COPY = 2, SHELL_DELETE = 3 };
constexpr int SHELL_SILENT = 8;    // flags: ask nothing; an existing destination is replaced
constexpr int SHELL_NO_UNDO = 16;  // flags: deleted and replaced items are removed for good
constexpr int SHELL_ABORTED = 1;   // result: the user declined; nothing changed
constexpr int SHELL_FAILED = 2;    // result: the operation failed; the source is whole

constexpr int TRASH_NAME_TRIES = 1000;  // "name", "name.2", ... tried for a free name in the trash

// State of the explorer's "No File Confirmation" check box: while set no operation asks.
extern int g_no_file_confirm;

// from and (for move and copy) to are single full paths; to names the destination itself, not
// the directory it goes into. Other flag bits have no effect.
// Returns 0 when done, else the result bits above. Moving or copying an item onto itself or into
// itself fails.
int shell_file_operation(const char* from, const char* to, int operation, int flags);

// Moves path into the trash as files/<name> with info/<name>.trashinfo holding the original path
// and the deletion time; <name> is the item's name made unique. 1 moved; 0 when the trash cannot
// take it (for example it lies on another file system), the item then left where it was.
int move_to_trash(const char* path);
// The trash directory: $XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash.
std::string trash_directory();
