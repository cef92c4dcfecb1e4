// Paste of set lists and UR marks.
//
// A set list is a run of groups in braces; each token of a group is digits, a plane letter and
// digits, upper case "RCNB" for truths and lower case "rcnb" for links:
//   5R3      digit 5 in row 3            12c34   digits 1, 2 in columns 3, 4 (four links)
//   37N18    cells r3c1 r7c1 r3c8 r7c8   9B5     digit 9 in box 5
// ids: R post*9 + pre, C 81 + post*9 + pre, N 162 + pre*9 + post, B 243 + post*9 + pre (pre =
// the digits before the letter, post = the digits after it, 1-9 taken as 0-8).
// A group that holds the word AUR (any case) lists UR points instead: {AUR 5r3c4 5r3c6 5r7c4}.
#pragma once
#include "engine/core_types.h"

constexpr int SET_TEXT_MAX = 323;         // longest group accepted, its two braces included
constexpr int PASTE_SET_LIST_MAX = 328;   // entries of each of the truth and link lists
constexpr int UR_POINTS_MAX = 104;        // UR points read from one group
constexpr int UR_TEXT_MAX = 3000;         // characters of a UR group kept for reading its points

// Working copy of the candidate states during a paste (AUR-marker bit 0x10 cleared at its start,
// the pasted UR marks set); copied over g_can_state when the paste installs a path.
extern u8 g_paste_grid[NCANDS];

// The paste command over g_paste_text: reads every group into one truth list and one link list
// and makes them the one path of the edit buffer (the set edit mode on, the pasted UR marks on
// the grid). all_truths non-zero takes every set as a truth. Sets that repeat are kept once, and
// a set pasted as truth and as link stays a truth. Returns 1 after "\nTruths %d, Links %d\n"
// (style 4). Returns 0 with the grid and the edit buffer unchanged after "No sets to paste\n"
// (fewer than 4 characters), "No end of set: [ } ] \n" (a '{' without '}'), "No Sets \n" (no set
// read, or the user refused a list with empty sets). A group over SET_TEXT_MAX characters
// ("Too many sets in {..}\n") or a group that fails to parse ends the reading; the sets read
// before it are installed.
int paste_sets(int all_truths);

// Parses one group, the text from its '{' up to its '}' or the end of the text, appending the
// sets to the truth list and link list (PASTE_SET_LIST_MAX entries each) and their counts; a set
// already in its list is not appended again. A group holding "AUR" goes to paste_ur_marks.
// Logs the group as "add { 5R3 6r3 }\n". Returns 1, or 0 after "Bad set syntax \n" (no '{'),
// "Bad token (%c)\n", "Too many digits for set\n" (a tenth digit before the letter) or
// "parse_set_list: sets > PASTE_SET_LIST_MAX\n" (a full list); sets made before the error stay
// appended. Null arguments give 0; a count below 0 is taken as 0.
int parse_set_list(const char* group, i16* truths, int* ntruths, i16* links, int* nlinks, int all_truths);

// Reads the UR points (digit r row c column: 5r3c4) of a group after its '{' up to '}' and sets
// bit 0x10 in g_paste_grid for every point whose candidate is open there. A point without a
// digit, row or column ("bad UR\n") or with two digits in one part ("bad aur point\n") is
// dropped. Returns 1 after "%d UR points\n" or "%d UR points, %d bad\n" (points read, points not
// open), or 0 after "bad syntax \n" (no '{') or "no points \n" (none read). Only the first
// UR_TEXT_MAX characters of the group and the first UR_POINTS_MAX points are read
// ("paste_ur_marks: points > UR_POINTS_MAX\n" past it). A null text gives 0.
int paste_ur_marks(const char* group);

// Empties the edit buffer for a pasted logic: no path held, the set edit mode on (candidate edit,
// cover view and automatic links off) and the maker's drawing flag cleared.
void empty_buffer_for_paste();

// Position of the first "AUR" (any case) in text, or -1 (also for a null text).
int find_aur(const char* text);
