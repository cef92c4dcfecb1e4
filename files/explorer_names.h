// Texts of the puzzle file explorer that need no window: the names its trees show, the depth of
// a tree entry, the lines of its puzzle lists and their current-puzzle marker, the split of a
// chosen file into directory and name, and the list's scrolling and line-height arithmetic.
//
//   list line k (puzzle k + 1):  "%-3d %s"  plain     "12  Title"
//                                "%-3d==>%s" current  "12 ==>Title"    "1000==>Title"
//                                "%-3d*%s"  the puzzle is only in the buffer
//   a title gets " &&" when the entry has a URL and the interface level is not 0
#pragma once

constexpr int EXPLORER_MAX_PATH_DEPTH = 8;   // path_depth counts at most this many separators
constexpr int EXPLORER_LONG_PATH = 597;      // a pane root and a path under it together, at most

// Paths under a root are joined with '/', the one separator here ('\\' is a character of a name).
//
// The text after the last '/', or the whole path, into out. With
// library 1 up to four leading digits or '_' are skipped and every other '_' becomes a blank.
void explorer_display_name(char* out, int size, const char* path, int library);
// The number of '/' in a relative path, at most EXPLORER_MAX_PATH_DEPTH.
int path_depth(const char* path);
// 1 when a path names a puzzle file: it holds ".sud" anywhere.
int is_puzzle_file_path(const char* path);

// Line k of a list into out (cut to size): current is g_puzzle_num (-1: in the buffer only),
// marked 1 when the list shows the file of the last remembered puzzle, url the entry's URL flag
// and ui_level the interface level.
void format_explorer_line(char* out, int size, int k, const char* title, int current, int marked, int url,
                          int ui_level);
// The closing line: "<new case %d>" of count + 1 with a file open, else "<no puzzle file selected>".
void format_explorer_last_line(char* out, int size, int count, int file_open);
// The offset of the current-puzzle marker "==>" of a list line (after its number and the
// number's padding), or -1 when the line carries none. Holds for every line number, 1 to 2000.
int explorer_marker_at(const char* line);
// The line without its marker, as a "%-3d %s" line; a line without one stays as it is.
void explorer_unmark_line(char* out, int size, const char* line);

// root + '/' + rel split at its last separator into dir and file. 0, with nothing written, when
// root and rel together are longer than EXPLORER_LONG_PATH characters, when the path has no
// separator, or when a part does not fit its buffer.
int split_explorer_path(const char* root, const char* rel, char* dir, int dir_size, char* file, int file_size);

// The first visible line that shows line, page lines to a page: when line lies outside
// top..top + page, line - page / 2 (centre 1) or line - page (centre 0), never below 0; else top.
int explorer_first_line(int line, int top, int page, int centre);
// The list's line height and lines per page from its client height and the height of one line:
// page lines are the lines a page shows at least in part, (line_height + client_height - 1) /
// line_height. Nothing measured (a height of 0 or less) gives 13 pixels and 35 lines.
void explorer_line_metrics(int client_height, int line_height, int* height, int* page_lines);

// Typed names of files and directories (UTF-8 bytes).
//
// 1 when name may name a new item in a directory: not empty, no '/', and no leading '.' (which
// would make it "." or "..", or a hidden item the explorer then refuses to touch).
int explorer_name_allowed(const char* name);
// Why name cannot be a typed name, as the log line to write, or nullptr when it can: it must be
// allowed (explorer_name_allowed), hold no control character (a newline among them) and be
// valid UTF-8.
const char* explorer_typed_name_fault(const char* name);
// The length of the longest start of name of at most max bytes that ends on a character
// boundary, so a cut never splits a UTF-8 sequence.
int explorer_name_cut(const char* name, int max);
