// Names of sets and candidates, the compact text of a set list, the parser of typed set names,
// and the reader of a shown perm. Every routine returns its own text:
// nothing here keeps a shared result buffer, so both threads may call them at once.
//
// Set names: plane letter of "RCNBV" (links "rcnbv") and two digits 1-9.
//   R35 = digit 5 in row 3    C35 = digit 5 in column 3    N35 = cell r3c5
//   B35 = digit 5 in box 3    V11 = set 324, V12 = set 325  "***" = no set
// Digit-first form: 5R3, 5C3, 5B3, cells 3N5 (row, N, column), 1V1 and 2V1.
// Candidates: p<row><column><digit> (p125 = digit 5 at r1c2) or 5r1c2.
#pragma once
#include "engine/core_types.h"

constexpr int SET_NAME_INVALID = 511;         // parse_set_name of text that is no set name
constexpr u32 SET_LOWER_FLAG = 0x80000000u;   // top bit of an id: print it with the link letter

// A short name returned by value; s is always NUL-terminated.
struct NameText {
  char s[8];
};

// Plane-letter-first name; lower case when the id carries SET_LOWER_FLAG. An id above 325 (after
// the flag is removed) or below 0 gives "***".
NameText set_name(int id);
NameText set_name_lower(int id);
// Digit-first name (5R3, 3N5, 1V1); letter case and "***" as set_name.
NameText set_name_digit_first(int id);
NameText set_name_digit_first_lower(int id);

// Candidate name flags.
constexpr int CN_NODE = 1;       // the index is a node number
constexpr int CN_PREFIX_A = 2;   // prefix "a" instead of "p"
constexpr int CN_NO_PREFIX = 4;  // no prefix

// "p125" (digit 5 at r1c2), "a125" or "125" by flags. An index outside 0..728, or with CN_NODE a
// node number that is not a current node (negative, at or past g_inode, or whose candidate entry
// is not a candidate), gives "pxxx". The bound 728 is tested before a node is turned into its
// candidate.
NameText candidate_name(int index, int flags);
// "5r1c2" (digit, row, column); CN_NODE and "pxxx" as candidate_name.
NameText candidate_name_drc(int index, int flags);

constexpr int WC_NODE = 0x1000;  // write_candidate: the index is a node number
// Writes one candidate into out without a terminator and returns the characters written:
// low twelve bits of mode 1 -> "512" + mark (4), 2 -> mark when it is a letter else '&', then '.'
// (2), anything else -> "5r1c2" + mark (6). An invalid index or node (as candidate_name) writes
// nothing and returns 0. out must hold 6 characters.
int write_candidate(char* out, int index, int mark, int mode);

// Reads a typed set name: at most 20 characters (earlier at the terminator), upper-cased; the
// first accepted character must be one of "RCNBV", every later one one of "RCNBV123456789", all
// others are skipped; reading stops after the third accepted character. Exactly three accepted
// characters, a plane letter and two digits, give plane base + (second - base) * 9 + (third -
// base), where base is the character that stands for digit 1 (callers pass '1'); anything else
// gives SET_NAME_INVALID. The result may pass 325 (V13 gives 326): callers refuse such ids.
// end_out (may be null) receives the position after the last character read. A null text gives
// SET_NAME_INVALID.
int parse_set_name(const char* text, const char** end_out, char base);

// Set-list text flags.
constexpr int SL_LOWER = 1;         // link letters
constexpr int SL_NO_POSITION = 2;   // leave out the position digit of each group
constexpr int SL_NO_BRACES = 4;
// Longest text set_list_text writes, terminator included: five planes of at most nine groups of
// eleven characters and a blank, plus the braces.
constexpr int SET_LIST_TEXT_MAX = 544;
// Writes the canonical text of a set list ("{2R13 5R1}") into out (SET_LIST_TEXT_MAX characters),
// terminated. Ids are read through the mask 0x1ff; ids of no plane (above 404) are left out; a
// negative count or a null list gives the empty list.
void set_list_text(const i16* ids, int count, char* out, int flags);

// Position (0-based, in node order among the set's open members) of the first member of set that
// is true in perm n of the current generation; -1 when none is, when n is not a perm of the
// current generation, or when set is not a set id.
int perm_candidate_of_set(int n, int set);
