// The path engine's own copy of the grid: a cell layer of 9-bit candidate masks on which
// placements and singles run, and a node layer of bitsets over the open candidates on which the
// path searches run. Both are independent of the logic model and rebuilt from the cell masks by
// paths_load_grid; an elimination patches both in place.
//
// Candidates are numbered row*81 + column*9 + digit; set ids 0..323 as in the logic model:
//   R   0- 80  row*9+digit      C  81-161  81+col*9+digit
//   N 162-242  162+row*9+col    B 243-323  243+box*9+digit
// Nodes are the set bits of the cell masks in candidate order; a node bitset (NodeBitset) has
// bit k of word k/32 for node k, and only the first g_paths_words words are read or written. It
// holds MAX_NODES (320) nodes: a grid with more open candidates loads an empty node layer and
// reports "paths_load_grid:nodes> MAX_NODES\n".
#pragma once
#include "engine/core_types.h"

// Entries of the per-node set lists g_paths_node_list, all nodes together ("Limit nodes\n").
constexpr int PATHS_MAX_NODES = 89998;
constexpr int PATHS_NO_NODE = 730;   // g_paths_can_node of a candidate that is no node
constexpr int PATHS_PAIR_DIM = 730;  // g_paths_pair is 730 x 730; row and column 729 are 0

// Bits of a g_paths_pair entry for two candidates.
constexpr u8 PAIR_R = 0x10;        // same row-digit set
constexpr u8 PAIR_C = 0x20;        // same column-digit set
constexpr u8 PAIR_N = 0x40;        // same cell
constexpr u8 PAIR_B = 0x80;        // same box-digit set
constexpr u8 PAIR_MINIROW = 0x05;  // low three bits: same digit, box and row
constexpr u8 PAIR_MINICOL = 0x06;  // low three bits: same digit, box and column, other row
constexpr u8 PAIR_LINE_MASK = 0x07;

// paths_singles results besides the count of solved cells.
constexpr int PATHS_REFUSED = -1;        // a placement was refused (the stop word was set)
constexpr int PATHS_CONTRADICTION = -2;  // a cell or unit can no longer be completed

// Cell layer.
extern i16 g_paths_cell_mask[NCELLS];   // open digits, bit d = digit d+1; 0 for a solved cell
extern u8 g_paths_cell_digit[NCELLS];   // digit 1..9, 0 for an empty cell
extern int g_paths_nsolved;             // cells that hold a digit

// Node layer.
extern int g_paths_nnodes;
extern int g_paths_words;                          // (nnodes+31)/32; 10 before the first load
extern i16 g_paths_node_can[MAX_NODES];            // candidate of each node
extern i16 g_paths_can_node[NCANDS];               // node of each candidate, PATHS_NO_NODE if none
extern NodeBitset g_paths_set_bits[NCONSTRAINTS];  // nodes of each set
extern i8 g_paths_set_count[NCONSTRAINTS];
extern i32 g_paths_set_members[NCONSTRAINTS][9];   // nodes of each set, ascending
// Per candidate (not per node): the nodes sharing a set with it, its own node excluded.
extern NodeBitset g_paths_peers[NCANDS];

// Constant tables built by paths_init.
extern i32 g_paths_can_sets[NCANDS][4];            // R, C, N, B set ids of each candidate
extern u8 g_paths_pair[PATHS_PAIR_DIM * PATHS_PAIR_DIM];
extern u8 g_paths_bitcount9[512];                  // set bits of a 9-bit value
extern u8 g_paths_lowdigit9[512];                  // lowest set digit 1..9, 0 for none
extern u8 g_paths_bitcount16[65536];
extern u8 g_paths_lowbit16[65536];                 // lowest set bit, 99 for none
extern u8 g_paths_highbit16[65536];                // highest set bit, 0 for none
extern i32 g_paths_cell_box[NCELLS];               // box of each cell
extern i32 g_paths_cell_box_start[NCELLS];         // top-left cell of each cell's box
extern i32 g_paths_box_start[9];                   // top-left cell of each box
extern const i32 g_paths_box_offset[9];            // 0 1 2 9 10 11 18 19 20

// Per-node set lists for the perm-counting search (paths_build_nodes).
extern i32 g_paths_node_first[MAX_NODES];
extern i16 g_paths_node_nsets[MAX_NODES];
extern i16 g_paths_node_list[PATHS_MAX_NODES];
extern int g_paths_nlist;
extern u8 g_paths_box_is_line[81];  // per box-digit set: its nodes are exactly one line's
// The same lists as masks over set ids, bit s of word s/64, so that a search can intersect a
// node's list with other sets of sets; a list is ascending, so its mask gives it back in order.
constexpr int SET_MASK_WORDS = 6;  // 64-bit words for the 324 set ids
struct SetMask {
  u64 w[SET_MASK_WORDS];
};
extern SetMask g_paths_node_set_mask[MAX_NODES];
// Raised whenever the node layer or the node lists change (a load, an elimination, node lists
// that come out different), so a search can tell that what it remembers still holds.
extern u32 g_paths_generation;

// Engine parameters, set by the solver before a search.
extern int g_paths_size_mask;       // bit k: sets of exactly k nodes may be used
extern int g_paths_plane_skip;      // bit p: sets of plane p (set id / 81) are not used
extern int g_paths_one_digit;       // only sets whose id % 9 is the target's digit
extern int g_paths_groups;          // 2-3 nodes in one box-line intersection act as a group
extern int g_paths_whip;            // whips instead of paths
extern int g_paths_revisit;         // expand from every node a new true node sees
extern int g_paths_skip_box_lines;  // node lists leave out box sets that equal a line
extern int g_paths_no_single_sets;  // node lists leave out sets of one node
extern int g_paths_mode;            // 0x02 rating (measure only), 0x01 solver, 0x10 keep step index
extern int g_paths_single_pending;  // an elimination left some set with one node

constexpr int PATHS_MODE_SOLVER = 0x01;
constexpr int PATHS_MODE_RATING = 0x02;
constexpr int PATHS_MODE_KEEP_STEP = 0x10;

// Builds the constant tables and sets g_paths_size_mask to 0x7e; later calls return at once.
void paths_init();
// Fills g_paths_pair for every pair of candidates 0..728.
void paths_build_pair_table();
// Fills the cell layer from g_can_state and counts the solved cells. A state both true and open
// logs "Solve:bad data\n" (style 4) and counts as open.
void paths_read_states();
// Rebuilds the node layer from the cell masks and recounts g_paths_nsolved; flag 0x02 also
// builds the node lists, which are otherwise left empty. Returns the number of nodes, or -1 when the grid has more open
// candidates than a node bitset holds (logged; the node layer is then empty).
int paths_load_grid(int flags);
// Rebuilds the per-node set lists from the engine parameters.
void paths_build_nodes();
// Removes candidate c from both layers in place (and from g_can_state unless rating). Returns
// 0, or -1 for a candidate that is out of range, no node, or already removed.
int paths_eliminate(int c);
// Places the lowest digit of mask & 0x1ff in the cell and removes every digit of the mask from
// the cell's row, column and box. Returns 0 when placed, 1 when refused: cell out of range or
// already solved, no digit in the mask, or the stop word set.
int paths_place(int column, int row, int mask);
// Naked and hidden singles on the cell layer until nothing changes. Returns g_paths_nsolved,
// PATHS_REFUSED when a placement was refused, or PATHS_CONTRADICTION when a cell has no digit
// left, a digit has no place left in a unit, or a unit holds a digit twice; callers end their
// run on any negative result. The node layer is not rebuilt.
int paths_singles();
// out := the nodes that see one of i and j for every compatible choice of i in a and j in b
// (j not a peer of i). Returns 0 when a is empty, else 1.
int paths_pair_intersect(const NodeBitset& a, const NodeBitset& b, NodeBitset& out);
// Set bits among the first g_paths_nnodes bits.
int bitset_count(const NodeBitset& bits);
// out := b AND NOT a over g_paths_words words; returns the bits of out.
int bitset_andnot_count(NodeBitset& out, const NodeBitset& a, const NodeBitset& b);
// For the first candidate of g_elim_list: the plane (set id / 81) of the first listed set none
// of whose nodes sees it; -1 when every set holds a peer, the list is empty, or g_elim_list is.
// Set ids outside 0..323 are passed over.
int paths_first_disjoint_set(const i16* sets, int count);
// Writes the nodes of bits as a set of the given plane: "-" when empty, else the plane letter
// ('c', 'r', 'n', 'a' for R, C, N, B) and one character per node: its column, row, digit or box
// position (1..9). Writes at most out_size characters with the NUL; a plane outside 0..3 writes
// "". Returns the length written.
int format_cand_list(char* out, int out_size, int plane, const NodeBitset& bits);

// Node bitset helpers over the g_paths_words words in use.
inline bool paths_bit(const NodeBitset& b, int k) { return (b.w[k >> 5] >> (k & 31)) & 1u; }
inline void paths_bit_set(NodeBitset& b, int k) { b.w[k >> 5] |= 1u << (k & 31); }
inline void paths_bit_clear(NodeBitset& b, int k) { b.w[k >> 5] &= ~(1u << (k & 31)); }
void paths_bits_clear(NodeBitset& b);
// Inline: the searches test bitsets in their innermost loops.
inline bool paths_bits_empty(const NodeBitset& b) {
  for (int i = 0; i < g_paths_words; i++)
    if (b.w[i]) return false;
  return true;
}
inline bool paths_bits_meet(const NodeBitset& a, const NodeBitset& b) {
  for (int i = 0; i < g_paths_words; i++)
    if (a.w[i] & b.w[i]) return true;
  return false;
}
// Lowest node >= k in b, -1 when none.
int paths_next_bit(const NodeBitset& b, int k);
