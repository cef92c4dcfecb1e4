// Diagnostic bit rows in the dump file: one character per node of a bitset, for looking at sets,
// perms and coverage by eye. Nothing in the program calls them; they are kept for debugging.
#pragma once

#include "engine/core_types.h"

// flags of print_bit_matrix.
constexpr int BM_POSITION_DIGITS = 0x1;   // a node in bits prints its (position mod 9) + 1, not '1'
constexpr int BM_ALL_NODES = 0x2;         // every node prints, not only those of the print filter

extern NodeBitset g_print_filter;   // nodes that print without BM_ALL_NODES

// Appends "<label> <row> <tail>\n": per node from..to-1 (at most g_inode, MAX_NODES), fill when
// the node is not in mask, else '1' (or the position digit) when it is in bits, else '0'. Null
// texts print as empty; a range outside the numbering is cut to it.
void print_bit_matrix(const char* label, const NodeBitset& bits, const NodeBitset& mask, int from, int to,
                      const char* tail, char fill, int flags);
// The truths and links of path (their set bitsets) and the perms of the current generation (at
// most 1000) as rows. filtered 1 first takes the print filter from filter_bits (or keeps the
// current one when it is null) and prints only its nodes; else every node prints. path -1 prints
// the perms alone; a path outside the buffer prints nothing.
void dump_path_matrix(int path, int filtered, const NodeBitset* filter_bits);
// Six rows for one set: b, c, a, the nodes the perm builder covered twice, and the set's own
// nodes twice. A set outside 0..325 prints nothing.
void dump_set_rows(int set, const NodeBitset& a, const NodeBitset& b, const NodeBitset& c, int flags);
