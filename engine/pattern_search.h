// Exact-cover searches for almost-unique-rectangle patterns: their solutions as perms in the
// perm ring, and whether those solutions are uniform.
//
// A pattern is a set of candidates (bits) and the sets they lie in. A solution makes exactly one
// pattern candidate true in each listed set (a relaxed set of DXAUR: at most one); it is written
// to the ring as its true candidates, from entry 0, and g_perm_mask := bits.
#pragma once
#include "engine/core_types.h"

struct AurRecord;

constexpr int PATTERN_SETS_MAX = 200;      // listed sets one search takes (the AUR set limit)
constexpr int DXAUR_RELAXED_MAX = 64;      // relaxed sets: a footprint is one 64-bit word
constexpr int DXAUR_FOOTPRINT_MAX = 500;   // distinct footprints the relaxed search tells apart

// Results of DXAUR besides the number of perms written.
constexpr int DXAUR_NOT_UNIFORM = -1;      // solutions of different sizes
constexpr int DXAUR_OPEN_FOOTPRINT = -2;   // a footprint met in one solution only
constexpr int DXAUR_INCOMPLETE = -3;       // cut off by the footprint limit or by Stop

// The exact solutions of the pattern (the listed sets over the candidates of bits) as perms in
// the ring; returns their number, size := candidates true in the first solution (0 when none).
// Solutions of different sizes log "Non Uniform AUR!\n" and are all written. Stops at the stop
// word with what it wrote. Ids outside 0..323 are skipped; nsets is clamped to
// 0..PATTERN_SETS_MAX.
int dlx_aur_perms(const i16* sets, int nsets, int& size, const NodeBitset& bits);
// The relaxed search of a general pattern: a set whose plane holds more of the record's sets than
// its min_plane is relaxed (may hold no pattern candidate). Returns the perms written;
// DXAUR_NOT_UNIFORM, DXAUR_OPEN_FOOTPRINT; DXAUR_INCOMPLETE when more than DXAUR_FOOTPRINT_MAX
// footprints arise ("DXAUR:max_footprint\n") or the stop word is set, since such a search proves
// nothing; 0 with nothing written when more than DXAUR_RELAXED_MAX sets would be relaxed
// ("DXAUR:too many relaxed\n"). size := candidates true in the first solution. Ids and nsets as
// dlx_aur_perms.
int DXAUR(const i16* sets, int nsets, int& size, const AurRecord& record, const NodeBitset& bits);
