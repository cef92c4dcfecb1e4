// Almost locked and almost hidden sets of the grid, enumerated on every pass.
//
// An entry is a group of n (2..6) sets of one unit whose open candidates, seen as positions in
// the unit's other dimension, occupy exactly n + 1 positions: n cells with n + 1 digits (an almost
// locked set), or n digits confined to n + 1 cells (an almost hidden set). Units, 6 groups of 9:
//
//   group  unit      member sets (position in the unit)
//     0    row r     cells 162 + r*9 + c                    (c)
//     1    column c  cells 162 + r*9 + c                    (r)
//     2    box b     cells of box b, row by row             (k)
//     3    row r     row-digit sets r*9 + d                 (d)
//     4    column c  column-digit sets 81 + c*9 + d         (d)
//     5    box b     box-digit sets 243 + b*9 + d           (d)
#pragma once
#include "engine/core_types.h"

constexpr int MAX_ALS = 799;          // entries of the ALS table
constexpr int ALS_UNITS = 54;
constexpr int ALS_MIN_OPEN = 2;       // a member set holds 2..7 open candidates
constexpr int ALS_MAX_OPEN = 7;
constexpr int ALS_MIN_SIZE = 2;       // an entry has 2..6 members
constexpr int ALS_MAX_SIZE = 6;
constexpr int ALS_MAX_LOCKED = 8;     // a unit with this many locked subsets yields no entry

// Where a unit's entries lie in the table (they are contiguous).
struct AlsUnit {
  i16 first;   // index of the unit's first entry
  u16 count;   // entries found for the unit (a unit may hold more than 255)
  u8 flag;     // cleared before the unit is enumerated
};

extern i16 g_als_list[MAX_ALS][9];   // member set ids in increasing position order
extern u8 g_als_size[MAX_ALS];       // members n (2..6)
extern u8 g_als_cand[MAX_ALS][4];    // group, unit, members, open candidates of the members
extern NodeBitset g_als_bits[MAX_ALS];   // the entry's candidates
extern u16 g_als_cells[MAX_ALS];     // union of the members' open positions: the n + 1 values
extern u16 g_als_digits[MAX_ALS];    // the members' positions in the unit
extern AlsUnit g_als_unit[ALS_UNITS];
extern int g_nals;

// Empties the table and enumerates every unit; returns g_nals. The table stays empty while the
// logic model is (more than MAX_NODES open candidates). A full table ends the enumeration with
// "limit %d als found\n" (style 1).
int find_all_als();
// Appends the entries of unit (0..53) whose m (at most 9) member sets are listed with their
// positions; group is unit / 9. A unit or m out of range adds nothing.
void enumerate_als_in_unit(int unit, const int* sets, const int* positions, int m, int group);
// Logs every entry unit by unit (its members' link names, each followed by a blank, in the style
// of the unit's index within its group & 3, then "\n") and stores its members as the truths of a
// new path without links. Does nothing when the table is empty.
void list_als_as_paths();
