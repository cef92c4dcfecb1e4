/*
 * Turns candidate states into digit masks per cell, solves singles on them, and numbers the open
 * candidates as nodes with bitsets for set membership and peers. Data runs from paths_read_states
 * through the masks to paths_load_grid and then paths_build_nodes. paths_eliminate patches masks
 * and nodes together, but paths_place and paths_singles change only the cell layer, so the nodes
 * are stale until the next load. All state is global and taken without a lock here, and a node
 * number holds only until the next load. paths_load_grid and paths_singles build the constant
 * tables on demand; paths_place relies on them being there.
 */
#include "solver/path_model.h"

#include <cstring>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "engine/window_ops.h"

i16 g_paths_cell_mask[NCELLS];
u8 g_paths_cell_digit[NCELLS];
int g_paths_nsolved;

int g_paths_nnodes;
int g_paths_words = NODE_WORDS;
i16 g_paths_node_can[MAX_NODES];
i16 g_paths_can_node[NCANDS];
NodeBitset g_paths_set_bits[NCONSTRAINTS];
i8 g_paths_set_count[NCONSTRAINTS];
i32 g_paths_set_members[NCONSTRAINTS][9];
NodeBitset g_paths_peers[NCANDS];

i32 g_paths_can_sets[NCANDS][4];
u8 g_paths_pair[PATHS_PAIR_DIM * PATHS_PAIR_DIM];
u8 g_paths_bitcount9[512];
u8 g_paths_lowdigit9[512];
u8 g_paths_bitcount16[65536];
u8 g_paths_lowbit16[65536];
u8 g_paths_highbit16[65536];
i32 g_paths_cell_box[NCELLS];
i32 g_paths_cell_box_start[NCELLS];
i32 g_paths_box_start[9];
const i32 g_paths_box_offset[9] = {0, 1, 2, 9, 10, 11, 18, 19, 20};

i32 g_paths_node_first[MAX_NODES];
i16 g_paths_node_nsets[MAX_NODES];
i16 g_paths_node_list[PATHS_MAX_NODES];
int g_paths_nlist;
u8 g_paths_box_is_line[81];
SetMask g_paths_node_set_mask[MAX_NODES];
u32 g_paths_generation;

int g_paths_size_mask = 0x7e;
int g_paths_plane_skip;
int g_paths_one_digit;
int g_paths_groups;
int g_paths_whip;
int g_paths_revisit;
int g_paths_skip_box_lines;
int g_paths_no_single_sets;
int g_paths_mode;
int g_paths_single_pending;

namespace {

bool initialised = false;

// The 27 units of the cell layer: rows 0-8, columns 9-17, boxes 18-26, nine cells each.
int unit_cells[27][9];

constexpr int ALL_DIGITS = 0x1ff;

}  // namespace

void paths_bits_clear(NodeBitset& b) {
  for (int i = 0; i < g_paths_words; i++) b.w[i] = 0;
}

int paths_next_bit(const NodeBitset& b, int k) {
  if (k < 0) k = 0;
  int word = k >> 5;
  // Covers a caller's k + 1 that runs past the last word, and an empty node layer with
  // g_paths_words 0, so loops need no bound check of their own.
  if (word >= g_paths_words) return -1;
  // Drops the bits below k in the first word: k = 37 selects word 1 and clears its bits 0 to 4, so
  // the search starts at node 37 itself.
  u32 w = b.w[word] & (~0u << (k & 31));
  for (;;) {
    if (w) return word * 32 + lowest_bit_index(w);
    if (++word >= g_paths_words) return -1;
    w = b.w[word];
  }
}

void paths_build_pair_table() {
  memset(g_paths_pair, 0, sizeof g_paths_pair);
  for (int a = 0; a < NCANDS; a++) {
    int ra = can_row(a), ca = can_col(a), da = can_digit(a), ba = cell_box(ra, ca);
    for (int b = 0; b < NCANDS; b++) {
      int rb = can_row(b), cb = can_col(b), db = can_digit(b), bb = cell_box(rb, cb);
      u8 v = 0;
      if (da == db && ra == rb) v |= PAIR_R;
      if (da == db && ca == cb) v |= PAIR_C;
      if (ra == rb && ca == cb) v |= PAIR_N;
      if (da == db && ba == bb) {
        v |= PAIR_B;
        // The row is tested first, so a candidate paired with itself reads as a minirow. The same
        // digit in r1c1 and r1c2 gives PAIR_R + PAIR_B + PAIR_MINIROW = 0x95.
        if (ra == rb)
          v |= PAIR_MINIROW;
        else if (ca == cb)
          v |= PAIR_MINICOL;
      }
      g_paths_pair[a * PATHS_PAIR_DIM + b] = v;
    }
  }
}

void paths_init() {
  if (initialised) return;
  initialised = true;
  paths_build_pair_table();
  for (int v = 0; v < 512; v++) {
    g_paths_bitcount9[v] = (u8)popcount((u32)v);
    g_paths_lowdigit9[v] = v ? (u8)(lowest_bit_index((u32)v) + 1) : 0;
  }
  for (int v = 0; v < 65536; v++) {
    g_paths_bitcount16[v] = (u8)popcount((u32)v);
    g_paths_lowbit16[v] = v ? (u8)lowest_bit_index((u32)v) : 99;
    // __builtin_clz is undefined for 0, hence the separate case. For v = 0x0500 it returns 21, and
    // 31 - 21 gives bit 10.
    g_paths_highbit16[v] = v ? (u8)(31 - __builtin_clz((u32)v)) : 0;
  }
  // Box 5 starts at 5 / 3 * 27 + 5 % 3 * 3 = 33, which is row 3, column 6 counted from 0.
  for (int box = 0; box < 9; box++) g_paths_box_start[box] = box / 3 * 27 + box % 3 * 3;
  for (int cell = 0; cell < NCELLS; cell++) {
    int box = cell_box(cell / 9, cell % 9);
    g_paths_cell_box[cell] = box;
    g_paths_cell_box_start[cell] = g_paths_box_start[box];
  }
  for (int c = 0; c < NCANDS; c++) {
    int row = can_row(c), col = can_col(c), digit = can_digit(c);
    // The order R, C, N, B is relied on elsewhere: paths_eliminate tests entry 0 for presence, and
    // box_equals_line takes entries 0 and 1 as the two lines.
    g_paths_can_sets[c][0] = set_id_r(row, digit);
    g_paths_can_sets[c][1] = set_id_c(col, digit);
    g_paths_can_sets[c][2] = set_id_n(row, col);
    g_paths_can_sets[c][3] = set_id_b(cell_box(row, col), digit);
  }
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 9; j++) {
      unit_cells[i][j] = i * 9 + j;
      unit_cells[9 + i][j] = j * 9 + i;
      unit_cells[18 + i][j] = g_paths_box_start[i] + g_paths_box_offset[j];
    }
  g_paths_size_mask = 0x7e;
}

void paths_read_states() {
  memset(g_paths_cell_mask, 0, sizeof g_paths_cell_mask);
  memset(g_paths_cell_digit, 0, sizeof g_paths_cell_digit);
  for (int cell = 0; cell < NCELLS; cell++) {
    int mask = 0, digit = 0;
    for (int d = 0; d < 9; d++) {
      u8 state = g_can_state[cell * 9 + d];
      if ((state & (CAN_TRUE | CAN_OPEN)) == (CAN_TRUE | CAN_OPEN)) {
        log_message("Solve:bad data\n", 4);
        mask |= 1 << d;
      } else if (state & CAN_OPEN) {
        mask |= 1 << d;
      } else if (state == CAN_TRUE) {
        // The comparison is exact, so a true state with any further bit set gives no digit.
        digit = d + 1;
      }
    }
    // A digit wins over open candidates in the same cell; after this a cell has a digit or a mask,
    // never both.
    if (digit)
      g_paths_cell_digit[cell] = (u8)digit;
    else
      g_paths_cell_mask[cell] = (i16)mask;
  }
  g_paths_nsolved = 0;
  for (int cell = 0; cell < NCELLS; cell++) g_paths_nsolved += g_paths_cell_digit[cell] != 0;
}

int paths_load_grid(int flags) {
  paths_init();
  for (int c = 0; c < NCANDS; c++) g_paths_can_node[c] = PATHS_NO_NODE;
  memset(g_paths_set_count, 0, sizeof g_paths_set_count);
  memset(g_paths_set_bits, 0, sizeof g_paths_set_bits);
  memset(g_paths_peers, 0, sizeof g_paths_peers);
  g_paths_nsolved = 0;
  // Raised even when the grid turns out too large below, because the old nodes are already gone by
  // then.
  g_paths_generation++;
  // Node numbers change: the old node lists mean nothing any more.
  g_paths_nlist = 0;
  memset(g_paths_node_nsets, 0, sizeof g_paths_node_nsets);
  memset(g_paths_node_set_mask, 0, sizeof g_paths_node_set_mask);
  // Counting comes before numbering, so an oversized grid is turned away before anything is
  // written to the node arrays, which hold MAX_NODES entries.
  int open = 0;
  for (int cell = 0; cell < NCELLS; cell++) {
    int mask = g_paths_cell_mask[cell] & ALL_DIGITS;
    if (mask == 0) {
      if (g_paths_cell_digit[cell]) g_paths_nsolved++;
    } else {
      open += g_paths_bitcount9[mask];
    }
  }
  if (open > MAX_NODES) {
    log_message("paths_load_grid:nodes> MAX_NODES\n", 3);
    g_paths_nnodes = 0;
    // With no words in use, the bitset loops end at once and find nothing.
    g_paths_words = 0;
    return -1;
  }

  // Numbering by cell and then digit makes node numbers rise with candidate numbers, which is what
  // leaves each member list ascending without a sort.
  int j = 0;
  for (int cell = 0; cell < NCELLS; cell++) {
    int mask = g_paths_cell_mask[cell] & ALL_DIGITS;
    for (int d = 0; d < 9; d++) {
      if (!((mask >> d) & 1)) continue;
      int c = cell * 9 + d;
      g_paths_node_can[j] = (i16)c;
      g_paths_can_node[c] = (i16)j;
      for (int i = 0; i < 4; i++) {
        int s = g_paths_can_sets[c][i];
        paths_bit_set(g_paths_set_bits[s], j);
        g_paths_set_members[s][g_paths_set_count[s]++] = j;
      }
      j++;
    }
  }
  g_paths_nnodes = j;
  g_paths_words = (j + 31) / 32;
  // Needs a second pass: a node's peers are the union of its four sets, and those are complete
  // only once every node has been entered. Candidates that are no node keep an empty peer set.
  for (int k = 0; k < j; k++) {
    int c = g_paths_node_can[k];
    NodeBitset& peers = g_paths_peers[c];
    for (int w = 0; w < g_paths_words; w++)
      peers.w[w] = g_paths_set_bits[g_paths_can_sets[c][0]].w[w] |
                   g_paths_set_bits[g_paths_can_sets[c][1]].w[w] |
                   g_paths_set_bits[g_paths_can_sets[c][2]].w[w] |
                   g_paths_set_bits[g_paths_can_sets[c][3]].w[w];
    // Node k belongs to all four of its sets, so the union contains it and it has to be taken out.
    paths_bit_clear(peers, k);
  }
  if (flags & 0x02) paths_build_nodes();
  return j;
}

// A box-digit set of two or three nodes in one row (column) whose row-digit (column-digit) set
// holds the same number of nodes: both sets hold the same nodes.
static u8 box_equals_line(int s) {
  int count = g_paths_set_count[s];
  // A box and a line share only three cells, so four or more nodes can never lie in one line;
  // single nodes are left to the size mask.
  if (count != 2 && count != 3) return 0;
  const i32* m = g_paths_set_members[s];
  int c0 = g_paths_node_can[m[0]], c1 = g_paths_node_can[m[1]];
  int c2 = count == 3 ? g_paths_node_can[m[2]] : c1;
  u8 p01 = g_paths_pair[c0 * PATHS_PAIR_DIM + c1];
  u8 p12 = count == 3 ? g_paths_pair[c1 * PATHS_PAIR_DIM + c2] : p01;
  // The nodes share a row, so the row-digit set holds at least these; an equal count means it
  // holds no others. Two box nodes in a row set of three give 0.
  if (p01 & p12 & PAIR_R) return g_paths_set_count[g_paths_can_sets[c0][0]] == count;
  if (p01 & p12 & PAIR_C) return g_paths_set_count[g_paths_can_sets[c0][1]] == count;
  return 0;
}

void paths_build_nodes() {
  // Box sets are left out only while no plane is skipped. Otherwise the equal line set might be
  // excluded too, and neither copy would be listed.
  bool skip_lines = g_paths_skip_box_lines && g_paths_plane_skip == 0;
  if (skip_lines)
    for (int b = 0; b < 81; b++) g_paths_box_is_line[b] = box_equals_line(PLANE_B + b);
  int size_mask = g_paths_size_mask;
  // 0xffc clears bits 0 and 1, so the smallest set that can be listed has two nodes.
  if (g_paths_no_single_sets) size_mask &= 0xffc;
  // The sets of a size and plane that may be listed at all.
  SetMask eligible = {};
  for (int s = 0; s < NCONSTRAINTS; s++) {
    int count = g_paths_set_count[s];
    if (count < 1 || !((size_mask >> count) & 1)) continue;
    if ((g_paths_plane_skip >> (s / 81)) & 1) continue;
    if (skip_lines && s >= PLANE_B && g_paths_box_is_line[s - PLANE_B]) continue;
    eligible.w[s >> 6] |= 1ull << (s & 63);
  }
  g_paths_nlist = 0;
  bool full = false, changed = false;
  for (int k = 0; k < g_paths_nnodes; k++) {
    // Set even after the list is full, so the remaining nodes get a valid start with a count of 0.
    g_paths_node_first[k] = g_paths_nlist;
    SetMask& listed = g_paths_node_set_mask[k];
    const SetMask before = listed;
    listed = {};
    int n = 0;
    if (!full) {
      // The sets that hold a peer of node k (each peer marks the sets it is still a node of),
      // less those that hold node k itself.
      SetMask meets = {};
      // Once a node is eliminated its own peers are no longer patched and may name nodes removed
      // later. The paths_bit test below keeps those from marking sets they have left.
      const NodeBitset& peers = g_paths_peers[g_paths_node_can[k]];
      for (int p = paths_next_bit(peers, 0); p >= 0; p = paths_next_bit(peers, p + 1))
        for (int s : g_paths_can_sets[g_paths_node_can[p]])
          if (paths_bit(g_paths_set_bits[s], p)) meets.w[s >> 6] |= 1ull << (s & 63);
      for (int s : g_paths_can_sets[g_paths_node_can[k]])
        if (paths_bit(g_paths_set_bits[s], k)) meets.w[s >> 6] &= ~(1ull << (s & 63));
      for (int w = 0; w < SET_MASK_WORDS && !full; w++)
        for (u64 bits = meets.w[w] & eligible.w[w]; bits; bits = clear_low_bit64(bits)) {
          int s = w * 64 + lowest_bit_index64(bits);
          if (g_paths_nlist >= PATHS_MAX_NODES) {
            log_message("Limit nodes\n", 4);
            full = true;
            break;
          }
          g_paths_node_list[g_paths_nlist++] = (i16)s;
          listed.w[w] |= 1ull << (s & 63);
          n++;
        }
    }
    g_paths_node_nsets[k] = (i16)n;
    // Compares with the previous mask, so a rebuild that gives the same lists leaves the
    // generation as it was and remembered search results stay usable.
    changed |= memcmp(&before, &listed, sizeof listed) != 0;
  }
  if (changed) g_paths_generation++;
}

int paths_eliminate(int c) {
  if (c < 0 || c >= NCANDS) return -1;
  int k = g_paths_can_node[c];
  // g_paths_can_node keeps its entry after an elimination, so the node's bit in its row-digit set
  // is what tells whether it is still present.
  if (k == PATHS_NO_NODE || !paths_bit(g_paths_set_bits[g_paths_can_sets[c][0]], k)) return -1;
  for (int i = 0; i < 4; i++) {
    int s = g_paths_can_sets[c][i];
    paths_bit_clear(g_paths_set_bits[s], k);
    int count = g_paths_set_count[s];
    i32* m = g_paths_set_members[s];
    int at = 0;
    while (at < count && m[at] != k) at++;
    // Shifts the tail down instead of swapping in the last member, which keeps the list ascending.
    for (; at + 1 < count; at++) m[at] = m[at + 1];
    g_paths_set_count[s] = (i8)(count - 1);
    // Only raised here, when a set drops from two nodes to one; clearing it is left to the code
    // that acts on it.
    if (count - 1 == 1) g_paths_single_pending = 1;
  }
  // The node lists are not patched here; they show this elimination only after paths_build_nodes
  // runs again.
  g_paths_generation++;
  // Removes k from its peers' bitsets but keeps the bitset of c itself, so what c saw can still be
  // asked after its removal, as paths_first_disjoint_set does.
  const NodeBitset& peers = g_paths_peers[c];
  for (int p = paths_next_bit(peers, 0); p >= 0; p = paths_next_bit(peers, p + 1))
    paths_bit_clear(g_paths_peers[g_paths_node_can[p]], k);
  if (!(g_paths_mode & PATHS_MODE_RATING)) g_can_state[c] = 0;
  g_paths_cell_mask[c / 9] &= (i16)~(1 << (c % 9));
  return 0;
}

int paths_place(int column, int row, int mask) {
  if (column < 0 || column > 8 || row < 0 || row > 8) return 1;
  int cell = row * 9 + column;
  mask &= ALL_DIGITS;
  if (g_paths_cell_digit[cell] || mask == 0 || g_stop.load(std::memory_order_relaxed)) return 1;
  // A mask with several digits places only the lowest but removes them all around it: 0x14 (digits
  // 3 and 5) places 3 and takes both 3 and 5 from the row, column and box.
  g_paths_cell_digit[cell] = g_paths_lowdigit9[mask];
  g_paths_cell_mask[cell] = 0;
  for (int i = 0; i < 9; i++) {
    g_paths_cell_mask[row * 9 + i] &= (i16)~mask;
    g_paths_cell_mask[i * 9 + column] &= (i16)~mask;
    g_paths_cell_mask[g_paths_cell_box_start[cell] + g_paths_box_offset[i]] &= (i16)~mask;
  }
  g_paths_nsolved++;
  return 0;
}

// A cell with neither digit nor candidate, a unit holding a digit twice, or a digit that a unit
// can no longer hold: the cell layer has no completion.
static bool cell_layer_broken() {
  for (int cell = 0; cell < NCELLS; cell++)
    if (!g_paths_cell_digit[cell] && !(g_paths_cell_mask[cell] & ALL_DIGITS)) return true;
  for (int u = 0; u < 27; u++) {
    int placed = 0, open = 0;
    for (int i = 0; i < 9; i++) {
      int cell = unit_cells[u][i];
      int digit = g_paths_cell_digit[cell];
      if (digit) {
        int bit = 1 << (digit - 1);
        if (placed & bit) return true;
        placed |= bit;
      } else {
        open |= g_paths_cell_mask[cell];
      }
    }
    // Each digit must be placed or still open somewhere in the unit; a missing bit is a digit with
    // no place left.
    if (((placed | open) & ALL_DIGITS) != ALL_DIGITS) return true;
  }
  return false;
}

// Places the digits that occur in exactly one open cell of the unit (taken from the masks as
// they stand before the unit's first placement). Returns 0, or 1 when a placement was refused.
static int hidden_singles(const int* cells) {
  int once = 0, more = 0;
  for (int i = 0; i < 9; i++) {
    int m = g_paths_cell_mask[cells[i]] & ALL_DIGITS;
    // Has to precede the update of once, or every digit would count as repeated at its first
    // sight. Masks 011, 010 and 100 give once = 111 and more = 010, leaving 101.
    more |= once & m;
    once |= m;
  }
  once &= ~more;
  if (!once) return 0;
  for (int i = 0; i < 9; i++) {
    // If one cell is the only place for two digits, paths_place sets the lower and removes both,
    // so the other has no place left and cell_layer_broken reports it on the next pass.
    int m = g_paths_cell_mask[cells[i]] & once;
    if (m && paths_place(cells[i] % 9, cells[i] / 9, m)) return 1;
  }
  return 0;
}

int paths_singles() {
  paths_init();
  for (;;) {
    // Checked at the start of every pass, including the last one that places nothing, so a count
    // is returned only for a grid that passed the check in its final state.
    if (cell_layer_broken()) return PATHS_CONTRADICTION;
    int before = g_paths_nsolved;
    for (int cell = 0; cell < NCELLS; cell++) {
      int m = g_paths_cell_mask[cell] & ALL_DIGITS;
      if (m && g_paths_bitcount9[m] == 1 && paths_place(cell % 9, cell / 9, m)) return PATHS_REFUSED;
    }
    for (int u = 0; u < 27; u++)
      if (hidden_singles(unit_cells[u])) return PATHS_REFUSED;
    if (g_paths_nsolved == before) break;
  }
  return g_paths_nsolved;
}

int paths_pair_intersect(const NodeBitset& a, const NodeBitset& b, NodeBitset& out) {
  // Starts from all nodes because each compatible pair can only take nodes away. When b is empty
  // or no pair is compatible, every node stays in out and the result is still 1 if a has a node.
  for (int w = 0; w < g_paths_words; w++) out.w[w] = ~0u;
  // Clears the bits past the last node: with 40 nodes, word 1 keeps only its low 8 bits.
  if (g_paths_nnodes & 31) out.w[g_paths_words - 1] &= (1u << (g_paths_nnodes & 31)) - 1;
  bool any = false;
  for (int i = paths_next_bit(a, 0); i >= 0; i = paths_next_bit(a, i + 1)) {
    any = true;
    const NodeBitset& pi = g_paths_peers[g_paths_node_can[i]];
    for (int j = paths_next_bit(b, 0); j >= 0; j = paths_next_bit(b, j + 1)) {
      // j equal to i is let through: one node chosen on both sides is compatible with itself, and
      // then only its own peers survive.
      if (j != i && paths_bit(pi, j)) continue;
      const NodeBitset& pj = g_paths_peers[g_paths_node_can[j]];
      for (int w = 0; w < g_paths_words; w++) out.w[w] &= pi.w[w] | pj.w[w];
    }
  }
  return any ? 1 : 0;
}

// Counted per 16-bit half through the lookup table: no processor popcount is assumed.
static inline int count_word(u32 w) { return g_paths_bitcount16[w & 0xffff] + g_paths_bitcount16[w >> 16]; }

int bitset_count(const NodeBitset& bits) {
  int n = 0, full = g_paths_nnodes >> 5;
  for (int w = 0; w < full && w < NODE_WORDS; w++) n += count_word(bits.w[w]);
  // The last, partly used word is masked so that stray bits beyond the node count are not counted.
  if ((g_paths_nnodes & 31) && full < NODE_WORDS) n += count_word(bits.w[full] & ((1u << (g_paths_nnodes & 31)) - 1));
  return n;
}

int bitset_andnot_count(NodeBitset& out, const NodeBitset& a, const NodeBitset& b) {
  int n = 0;
  for (int w = 0; w < g_paths_words; w++) {
    // Both inputs are read before the word is written, so out may be the same bitset as a or b.
    out.w[w] = b.w[w] & ~a.w[w];
    n += count_word(out.w[w]);
  }
  return n;
}

int paths_first_disjoint_set(const i16* sets, int count) {
  if (g_nelims < 1) return -1;
  int c = g_elim_list[0];
  if (c < 0 || c >= NCANDS) return -1;
  for (int i = 0; i < count; i++) {
    int s = sets[i];
    if (s < 0 || s >= NCONSTRAINTS) continue;
    // A set without nodes meets nothing and therefore counts as disjoint too. Set 200 would return
    // 200 / 81 = 2, the cell plane.
    if (!paths_bits_meet(g_paths_set_bits[s], g_paths_peers[c])) return s / 81;
  }
  return -1;
}

int format_cand_list(char* out, int out_size, int plane, const NodeBitset& bits) {
  if (out_size < 1) return 0;
  int len = 0;
  auto put = [&](char ch) {
    // Keeps one character back for the NUL; text that does not fit is dropped without notice.
    if (len + 1 < out_size) out[len++] = ch;
  };
  if (plane >= 0 && plane <= 3) {
    if (paths_bits_empty(bits)) {
      put('-');
    } else {
      put("crna"[plane]);
      for (int k = paths_next_bit(bits, 0); k >= 0; k = paths_next_bit(bits, k + 1)) {
        int c = g_paths_node_can[k];
        int row = can_row(c), col = can_col(c);
        // Prints the coordinate that varies within the set. A row-digit set with nodes in the
        // first and fourth columns reads "c14".
        int value = plane == 0 ? col : plane == 1 ? row : plane == 2 ? can_digit(c) : box_position(row, col);
        put((char)('1' + value));
      }
    }
  }
  out[len] = 0;
  return len;
}
