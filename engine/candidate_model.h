// The grid as 729 candidates and 326 sets: candidate states, set records, the digit grid and
// the per-cell mark arrays. Everything is rebuilt from g_can_state on every engine pass.
#pragma once
#include "engine/core_types.h"

// Bits of a candidate state byte (the whole byte equal to 1 means placed: compare, never test).
constexpr u8 CAN_TRUE = 0x01;      // exactly 1: a given or placed digit, no flag bits
constexpr u8 CAN_OPEN = 0x02;      // open candidate
constexpr u8 CAN_EDIT1 = 0x04;     // edit marks of the logic editor
constexpr u8 CAN_EDIT2 = 0x08;
constexpr u8 CAN_AUR = 0x10;       // listed for the almost-unique-rectangle search
constexpr u8 CAN_VSET = 0x20;      // member of virtual set 324
constexpr u8 CAN_MARK = 0x40;      // user or search candidate mark
constexpr u8 CAN_IN_PATH = 0x80;   // in the current path's candidate mask
constexpr u8 CAN_UNDO_MASK = 0xb3; // the bits an undo entry compares

// Grid status word.
constexpr int SOLVE_SOLVED = 0x10000000;
constexpr int SOLVE_INVALID = 0x20000000;
constexpr int SOLVE_STUCK = 0x40000000;

struct CandidateNode;

struct SetRecord {
  u8 row, column, digit, box;     // key; 255 where a coordinate is not part of it
  CandidateNode* open_node[9];    // nodes of the open members, first nopen valid
  i16 member[9];                  // candidate index of every member, constant
  i16 open_member[9];             // candidate indices of the open members
  i16 flags;                      // highlight marks read by the drawing
  i16 nopen;                      // open members
};

extern u8 g_can_state[NCANDS];
extern SetRecord g_set_rec[NSETS];
extern u16 g_set_open_mask[NSETS];
extern int g_grid_status;
// Every per-cell table (digits, colour marks, draw marks, check marks, and the renderer's class
// marks and cell selection) is indexed row * 9 + column.
extern u8 g_digit_grid[NCELLS];
extern u8 g_cell_colour[NCELLS];
extern u8 g_digit_marks[NCELLS];
extern u8 g_check_mark[NCELLS];

inline int cell_index(int row, int col) { return row * 9 + col; }
inline int can_index(int row, int col, int digit) { return row * 81 + col * 9 + digit; }
inline int can_row(int can) { return can / 81; }
inline int can_col(int can) { return can / 9 % 9; }
inline int can_digit(int can) { return can % 9; }
inline int cell_box(int row, int col) { return row / 3 * 3 + col / 3; }
inline int box_position(int row, int col) { return row % 3 * 3 + col % 3; }
inline int set_id_r(int row, int digit) { return PLANE_R + row * 9 + digit; }
inline int set_id_c(int col, int digit) { return PLANE_C + col * 9 + digit; }
inline int set_id_n(int row, int col) { return PLANE_N + row * 9 + col; }
inline int set_id_b(int box, int digit) { return PLANE_B + box * 9 + digit; }

// Candidate index of member p (0-8) of constraint set id (0-323).
int set_member_candidate(int set_id, int p);

void init_set_members();
void build_set_records();
void derive_digit_grid();
void load_grid_states();
void clear_cell_colours();
void clear_cell_draw_marks();
void clear_check_marks();
void clear_marked_candidates();
void mask_candidate_states(int bits);
