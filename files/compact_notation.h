// The compact candidate notation: a set of marked candidates (the eliminations and assignments
// of a logic) written in as few groups as possible, each group one row-digit set, column-digit
// set or cell:
//   r1c23<>5   digit 5 removed from r1c2 and r1c3      (row-digit set: the columns listed)
//   r129c4<>7  digit 7 removed from r1c4, r2c4, r9c4   (column-digit set: the rows listed)
//   r3c6<>18   digits 1 and 8 removed from r3c6        (cell: the digits listed)
//   r5c5=9     digit 9 placed in r5c5                   (assignments: "=" for "<>")
// Groups are separated by ", "; the last group's comma becomes a blank. Boxes form no groups.
//
// Every call keeps its work state on its own stack: both threads may write notations at once.
#pragma once
#include "engine/core_types.h"

// Flags of format_compact_candidates.
constexpr int COMPACT_ELIMS = 0x01;         // write the eliminated candidates (mark bits 0x03)
constexpr int COMPACT_ASSIGNS = 0x02;       // write the assigned candidates (mark bit 0x04)
constexpr int COMPACT_LINE_BREAKS = 0x04;   // break long lines, end with "\n"
constexpr int COMPACT_LINE_WIDTH = 65;      // a line longer than this is broken before the next group
constexpr int COMPACT_INDENT = 5;           // blanks that start a continued line
// Characters a step record or a found logic keeps of the notation.
constexpr int COMPACT_RECORD_CHARS = 148;

// Writes the candidates whose mark (one byte per candidate, the layout of the result marks) the
// flags select and that are open in g_can_state, eliminations first, then assignments. Each pass
// writes the group (row-digit sets 0-80, column-digit sets 81-161, cells 162-242) holding the most
// remaining candidates, the lowest index on equal counts. With COMPACT_LINE_BREAKS, more than five
// eliminations put the assignments on a new indented line.
// dest receives at most dest_size characters with the NUL: a group that would not fit (with the
// closing line feed) ends the text there. A null marks, a null dest or dest_size < 2 writes
// nothing (dest gets "" when it has room). Returns the number of candidates written.
int format_compact_candidates(const u8* marks, char* dest, int dest_size, int flags);
