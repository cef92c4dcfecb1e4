// Integer widths, grid sizes and the two bitsets every part of the engine shares.
#pragma once
#include <cstdint>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t i8;
typedef int16_t i16;
typedef int32_t i32;
typedef int64_t i64;

constexpr int NCELLS = 81;       // cells of the 9x9 grid, row * 9 + column
constexpr int NCANDS = 729;      // candidates, row * 81 + column * 9 + digit
constexpr int NSETS = 326;       // 324 constraint sets and the two virtual sets
constexpr int NCONSTRAINTS = 324;
constexpr int NONE_FOUND = -999999;  // a search or analysis that found nothing

// Set-id planes:
//   R   0- 80  row*9+digit        one digit in one row
//   C  81-161  81+col*9+digit     one digit in one column
//   N 162-242  162+row*9+col      the nine digits of one cell
//   B 243-323  243+box*9+digit    one digit in one box
//   V 324-325  virtual sets
constexpr int PLANE_R = 0, PLANE_C = 81, PLANE_N = 162, PLANE_B = 243, VSET_MARKED = 324, VSET_ELIMS = 325;

// Open candidates numbered 0..n-1 as bits of ten 32-bit words: 320 nodes is the most the logic
// model holds, which keeps every bitset operation of perms, peers and assumptions to a few words.
constexpr int MAX_NODES = 320;
constexpr int NODE_WORDS = 10;
struct NodeBitset {
  u32 w[NODE_WORDS];
};

// One bit per set id, 21 words of 16 bits.
constexpr int SET_WORDS = 21;
struct SetBitset {
  u16 w[SET_WORDS];
};
