// Almost unique rectangles built from the user's UR markers.
#pragma once

#include "engine/core_types.h"

constexpr int MAX_AURS = 32;   // records an AUR search keeps

struct AurRecord {
  i16 cands[64];     // a rectangle's 8 candidates, or the markers of a general pattern
  u8 plane_sets[4];  // general pattern: its sets in each plane R, C, N, B
  u8 rows[2], cols[2], digits[2];
  u8 max_true;       // the most candidates of the AUR one perm may hold
  u8 cand_count;
  u8 kind;           // 2 rectangle, 3 general pattern
  u8 min_plane;
};

extern AurRecord g_aurs[MAX_AURS];
extern NodeBitset g_aur_bits[MAX_AURS];   // each record's candidates as nodes
extern int g_naurs;
extern int g_aur_status;

void clear_aur_count();
// 1 when bits shares more than 3 nodes with some record's g_aur_bits, else 0.
int aur_overlap_test(const NodeBitset& bits);
// Sets bit on the state of the eight candidates (two rows, two columns, two digits) of every
// record.
void mark_aur_candidates(unsigned char bit);
