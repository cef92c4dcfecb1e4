/*
 * Holds the grid as candidate state bytes and derives the set records and digit grid from them.
 * init_set_members must fill the constant member lists before build_set_records filters them by
 * state. load_grid_states and derive_digit_grid convert between digits and states in opposite
 * directions.
 */
#include "engine/candidate_model.h"

#include <cstring>

#include "engine/candidate_nodes.h"

u8 g_can_state[NCANDS];
SetRecord g_set_rec[NSETS];
u16 g_set_open_mask[NSETS];
int g_grid_status;
u8 g_digit_grid[NCELLS];
u8 g_cell_colour[NCELLS];
u8 g_digit_marks[NCELLS];
u8 g_check_mark[NCELLS];

// Set 290 is plane 3 with major 5 and minor 2, so box 5, digit 2. Its member 4 is row 4, column 7,
// candidate 389. Virtual sets fall in plane 4 and give -1.
int set_member_candidate(int set_id, int p) {
  int major = set_id % 81 / 9, minor = set_id % 9;
  switch (set_id / 81) {
    case 0: return can_index(major, p, minor);   // R: row, digit; member p is column p
    case 1: return can_index(p, major, minor);   // C: column, digit; member p is row p
    case 2: return can_index(major, minor, p);   // N: row, column; member p is digit p
    case 3: return can_index(major / 3 * 3 + p / 3, major % 3 * 3 + p % 3, minor);  // B: box, digit
  }
  return -1;
}

void init_set_members() {
  for (int s = 0; s < NCONSTRAINTS; s++)
    for (int p = 0; p < 9; p++) g_set_rec[s].member[p] = (i16)set_member_candidate(s, p);
}

static void write_set_key(SetRecord& rec, int set_id) {
  int major = set_id % 81 / 9, minor = set_id % 9;
  rec.row = rec.column = rec.digit = rec.box = 255;
  switch (set_id / 81) {
    case 0: rec.row = (u8)major; rec.digit = (u8)minor; break;
    case 1: rec.column = (u8)major; rec.digit = (u8)minor; break;
    case 2: rec.row = (u8)major; rec.column = (u8)minor; rec.box = (u8)cell_box(major, minor); break;
    case 3: rec.box = (u8)major; rec.digit = (u8)minor; break;
  }
}

// Open members are packed to the front, but the mask keeps their original positions: members 2 and
// 7 open give nopen 2 and mask 0x84. Entries from nopen on may be left over from an earlier pass.
void build_set_records() {
  for (int s = 0; s < NCONSTRAINTS; s++) {
    SetRecord& rec = g_set_rec[s];
    int n = 0;
    u16 mask = 0;
    for (int p = 0; p < 9; p++) {
      int can = rec.member[p];
      if (!(g_can_state[can] & CAN_OPEN)) continue;
      rec.open_member[n] = (i16)can;
      rec.open_node[n] = &g_can_node[can];
      mask |= (u16)(1u << p);
      n++;
    }
    rec.nopen = (i16)n;
    g_set_open_mask[s] = mask;
    write_set_key(rec, s);
  }
}

// The whole byte must equal CAN_TRUE; a cell with no such candidate gets 0.
void derive_digit_grid() {
  for (int cell = 0; cell < NCELLS; cell++) {
    g_digit_grid[cell] = 0;
    for (int d = 0; d < 9; d++)
      if (g_can_state[cell * 9 + d] == CAN_TRUE) {
        g_digit_grid[cell] = (u8)(d + 1);
        break;
      }
  }
}

// Whole bytes are overwritten, so marks and earlier eliminations are lost: an empty cell gets all
// nine candidates open again.
void load_grid_states() {
  for (int cell = 0; cell < NCELLS; cell++) {
    int g = g_digit_grid[cell];
    for (int d = 0; d < 9; d++) {
      u8& state = g_can_state[cell * 9 + d];
      if (g >= 1 && g <= 9) state = (d == g - 1) ? CAN_TRUE : 0;
      else state = CAN_OPEN;
    }
  }
}

void clear_cell_colours() { memset(g_cell_colour, 0, sizeof g_cell_colour); }
void clear_cell_draw_marks() { memset(g_digit_marks, 0, sizeof g_digit_marks); }
void clear_check_marks() { memset(g_check_mark, 0, sizeof g_check_mark); }
void clear_marked_candidates() { mask_candidate_states(CAN_MARK); }

void mask_candidate_states(int bits) {
  // The cast keeps the low eight bits, so CAN_MARK (0x40) gives a keep mask of 0xbf.
  u8 keep = (u8)~bits;
  for (int i = 0; i < NCANDS; i++) g_can_state[i] &= keep;
}
