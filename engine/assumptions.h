// Candidates assumed true or false, honoured by every exact-cover evaluation. An assumption
// belongs to a node of the current numbering; the lists hold the candidates (729-index) and are
// rebuilt from the bitsets after every change. A node is never assumed both true and false.
#pragma once

#include "engine/core_types.h"

// Room of each assumption list: every node of the logic model may be assumed.
constexpr int MAX_ASSUMED = MAX_NODES;

// g_assume_flags bits.
constexpr int ASSUME_SOME_FALSE = 0x1;
constexpr int ASSUME_SOME_TRUE = 0x2;

// set_assumption operations besides the sign of op (> 0 true, < 0 false, 0 none).
constexpr int ASSUME_CYCLE = 8;   // none -> false -> true -> none

extern NodeBitset g_mark_on_bits;   // assumed true
extern NodeBitset g_mark_off_bits;  // assumed false
extern int g_assume_flags;          // ASSUME_SOME_FALSE | ASSUME_SOME_TRUE, 0 without assumptions
extern int g_assumed_false_list[MAX_ASSUMED];   // candidates of g_mark_off_bits in node order
extern int g_nassumed_false;
extern int g_assumed_true_list[MAX_ASSUMED];    // candidates of g_mark_on_bits in node order
extern int g_nassumed_true;

// Changes the assumption of one candidate (0..728). A candidate outside that range, not open, or
// numbered past what a NodeBitset holds is left alone.
void set_assumption(int candidate, int op);
// Both bitsets, the flags and both lists emptied.
void clear_assumptions();
// Ends assumption picking, clears every assumption and the hovered set.
void reset_assumptions();
// Cycles the assumption of the candidate (row, col, digit), each 0..8; out of range logs
// "toggle_assumption: out of range\n" in style 3 and changes nothing.
void toggle_assumption(int row, int col, int digit);
// Makes the bitsets disjoint (true wins), drops nodes past the current numbering, and rebuilds
// the flags and lists. The model rebuild calls it after renumbering the nodes.
void refresh_assumptions();
// bits := the selected candidates that are nodes and base candidates of the last evaluation.
// Returns 0x1 when every perm of the current generation holds one of them, | 0x4 when no perm
// holds all of them; 0x5 when the ring holds no perm.
int candidates_to_highlight(NodeBitset& bits);
