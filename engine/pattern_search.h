// Exact-cover searches for almost-unique-rectangle patterns: their solutions as perms in the
// perm ring, and whether those solutions are uniform.
#pragma once
#include "engine/core_types.h"

struct AurRecord;

// The exact solutions of the pattern (the listed sets over the candidates of bits) as perms in
// the perm ring; returns their number, size := candidates true in the first solution.
int dlx_aur_perms(const i16* sets, int nsets, int& size, const NodeBitset& bits);
// The relaxed search of a general pattern: the perms written, -1 when not uniform, -2 when a
// footprint occurs in one solution only, 0 when too many sets would be relaxed.
int DXAUR(const i16* sets, int nsets, int& size, const AurRecord& record, const NodeBitset& bits);
