// The set solution: the clipboard report of a path of the edit buffer, its truths and links as
// set lists, its AUR marks, the count of its eliminations and assignments and the candidates
// themselves, in the compact notation or one by one with the sets that hold each:
//
//   Puzz [21,143] 12 Candidates,
//        4 Truths = {2R13 5R1 7N4}
//        4 Links = {2c1 5c2 ...}
//        3 Eliminations --> r1c23<>5, r4c3<>5
//
// The long form lists "(5R1*5c2) => r1c2<>5, " per elimination and "[7N3*7c3] => r3c3=7, " per
// assignment, a line break before every sixth entry of each kind.
#pragma once
#include "engine/core_types.h"

constexpr int SOLUTION_TEXT_MAX = 3000;     // each of the report's two working texts, NUL included
constexpr int SOLUTION_ELIMS_STOP = 1912;   // the elimination listing stops past this length
constexpr int SOLUTION_ASSIGNS_STOP = 2912; // the assignment listing stops past this length
constexpr int SOLUTION_ENTRIES_PER_LINE = 5;

// Writes "(" (bracket 0) or "[" (bracket 1), the digit-first name and "*" of every truth, then of
// every link (lower case), whose open members hold the candidate, the last "*" turned into ")" or
// "]", then " => ". Writes at most dest_size characters with the NUL (cut there) and returns the
// new end of the text. Ids outside the 326 sets, negative counts and null lists hold nothing; a
// candidate outside 0..728 is in no set. A null dest or dest_size below 1 writes nothing.
char* format_sets_with_candidate(char* dest, int dest_size, const i16* links, int nlinks, const i16* truths,
                                 int ntruths, int candidate, int bracket);

// GUI thread only (the copy commands, under the engine exclusion): the working texts are static.
// Builds the set solution of path (its truths from the edit buffer, the links given) into
// g_clip_text through add_cb, from its start; detailed 0 the compact form, 1 the long form. A path
// outside the edit buffer writes nothing. A link count below 0 counts as 0.
void format_set_solution(int path, const i16* links, int nlinks, int detailed);
