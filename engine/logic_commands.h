// The logic-panel commands: reshape the current path with the base and cover analysis. The GUI
// posts them as request bits; the worker runs them through logic_command.
#pragma once

// Command codes of logic_command.
constexpr int LC_CONVERT_TRUTHS = 1;     // "Convert Unused Truths" (Shift: reversed set order)
constexpr int LC_FIND_BASE_COVER = 2;    // "Find Base/Cover Sets" (Shift: reversed set order)
constexpr int LC_REMOVE_LINKS = 4;       // "Remove Excess Links"
constexpr int LC_COVER_GROUPS = 5;       // "Get Cover Set Groups"
constexpr int LC_FIND_ALL_ELIMS = 7;     // "Find All Eliminations"

constexpr int BUSY_CURSOR_TRUTHS = 12;   // a path with more truths shows the busy cursor

// Runs command code on the current path; nothing when the buffer holds no path (or the current
// path is outside the held slots). Any other code only points the current sets at the path,
// marks it for a new evaluation and asks for a redraw. The commands set the stop word to 0 for
// their run and to 1 at the end; an analysis that fails or is stopped leaves the path (record,
// lists, bitsets) and the set flags as they were. Returns the command's analysis result
// (NONE_FOUND when it failed), 0 for the other codes.
int logic_command(int code);

// Codes 7, 4 and 5 on a held path (logic_command runs them on the current one, whose undo
// checkpoints they take); a path outside the held slots gives NONE_FOUND and changes nothing.
int find_all_eliminations(int path);
int remove_excess_links(int path);
int get_cover_set_groups(int path);

// Analyses the path's base sets (with the user's assumptions when with_assumptions), then
// reduces by the bits of reduce: 0x1 turns redundant truths into links, 0x2 drops unneeded links.
// Returns the result of the last reduction run, 0 when reduce is 0; NONE_FOUND for a path outside
// the slots.
int find_logic_eliminations(int path, int reduce, int with_assumptions);

// A logic read with a puzzle: one stored with links keeps them as the user last had them (a
// cover group chosen, links edited by hand), its lists rebuilt from its sets with the links
// flagged as taking part; one stored with truths alone gets its links from
// find_logic_eliminations (path, reduce, 0). Returns that result, or 0.
int analyse_loaded_logic(int path, int reduce);

// Roles as the commands set them: every truth of the path's lists 0x01, every link 0x0a, every
// other set 0. A path outside the slots does nothing.
void set_path_roles(int path);
// Appends the path's links to its truth list as truths (role 0x01); its link count becomes 0.
// A path outside the slots does nothing.
void links_to_truths(int path);
