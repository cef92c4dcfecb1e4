// Almost unique rectangles built from the user's UR markers.
//
// A deadly pattern could be made true in two ways without breaking a constraint, so a puzzle of
// one solution never makes all of it true. With 2 to 9 markers every pair of markers spanning two
// rows, two columns and two digits whose four cells lie in two boxes gives a rectangle (at most 3
// of its 8 candidates true); with 10 or more the markers form one general pattern, tested by the
// exact-cover searches of engine/pattern_search.h (at most its cover size less one true).
#pragma once

#include "engine/core_types.h"

constexpr int MAX_AURS = 32;          // records an AUR search keeps
constexpr int MAX_AUSET = 200;        // sets of a general pattern
constexpr int AUR_MAX_MARKERS = 64;   // markers one search reads (the room of AurRecord::cands)

constexpr int AUR_RECTANGLE = 2;      // AurRecord::kind
constexpr int AUR_PATTERN = 3;

// g_aur_status, low byte; AUR_NO_COVER is added to 4 and 5.
constexpr int AUR_ST_RECTANGLES = 1;    // rectangles from pairs of markers
constexpr int AUR_ST_MUG = 2;           // a general pattern with more than one exact cover
constexpr int AUR_ST_PMUG = 3;          // more than one cover of the relaxed search
constexpr int AUR_ST_BUG_LITE = 4;      // every cell two markers, every set two pattern candidates
constexpr int AUR_ST_BUG = 5;           // the same over every unsolved cell
constexpr int AUR_NO_COVER = 0x100;     // the last exact-cover search found no cover

struct AurRecord {
  i16 cands[64];     // a rectangle's 8 candidates, or the markers of a general pattern
  u8 plane_sets[4];  // general pattern: its sets in each plane R, C, N, B
  u8 rows[2], cols[2], digits[2];  // rectangle: larger first; pattern: smallest, largest
  u8 max_true;       // the most candidates of the AUR one perm may hold
  u8 cand_count;
  u8 kind;           // AUR_RECTANGLE or AUR_PATTERN
  u8 min_plane;      // general pattern: the smallest plane_sets entry
};

extern AurRecord g_aurs[MAX_AURS];
extern NodeBitset g_aur_bits[MAX_AURS];   // each record's candidates as nodes
extern int g_naurs;
extern int g_aur_status;

// Rebuilds the records from markers[0..count-1] (candidates 0..728). Builds nothing when count is
// below 2 or above AUR_MAX_MARKERS ("AUR_MAX_MARKERS\n"), when markers is null, when the puzzle has
// several solutions, when the model holds no node numbering, or when a marker is out of range
// ("Bad UR marker\n"). Clears the stop word.
void find_aurs(const int* markers, int count);
void clear_aur_count();
// 1 when bits holds more of some record's g_aur_bits than that record's max_true, else 0.
int aur_overlap_test(const NodeBitset& bits);
// Sets bit on the state of the open candidates among the two rows x two columns x two digits of
// every record.
void mark_aur_candidates(unsigned char bit);
