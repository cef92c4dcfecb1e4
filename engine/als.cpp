/*
 * Finds groups of n sets in one unit whose open positions together number n + 1, and stores them
 * in parallel global arrays indexed by entry. find_all_als empties the table, then passes each
 * unit's usable sets on for a search over their subsets. A unit's entries are contiguous, so
 * list_als_as_paths reaches them through first and count. The set records, masks and bitsets must
 * be current before the search.
 */
#include "engine/als.h"

#include <cstdio>

#include "engine/bits.h"
#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/log_format.h"
#include "engine/set_notation.h"
#include "engine/window_ops.h"

i16 g_als_list[MAX_ALS][9];
u8 g_als_size[MAX_ALS];
u8 g_als_cand[MAX_ALS][4];
NodeBitset g_als_bits[MAX_ALS];
u16 g_als_cells[MAX_ALS];
u16 g_als_digits[MAX_ALS];
AlsUnit g_als_unit[ALS_UNITS];
int g_nals;

static bool same_bits(const NodeBitset& a, const NodeBitset& b) {
  for (int w = 0; w < g_bitset_words; w++)
    if (a.w[w] != b.w[w]) return false;
  return true;
}

// Box-unit entries of at most this many cells are dropped when a row or column found them.
constexpr int ALS_BOX_DEDUP_SIZE = 3;

// Tries the subsets of the m sets as bit masks s, bit j standing for sets[j]. It must not be
// called with a full table, because a slot is filled before the limit is checked.
void enumerate_als_in_unit(int unit, const int* sets, const int* positions, int m, int group) {
  if (unit < 0 || unit >= ALS_UNITS || m < 0 || m > 9) return;
  AlsUnit& u = g_als_unit[unit];
  int start = g_nals;
  u32 locked[ALS_MAX_LOCKED];
  int nlocked = 0;
  u32 full = (1u << m) - 1;
restart:
  for (u32 s = 1; s <= full; s++) {
    bool contains_locked = false;
    for (int i = 0; i < nlocked && !contains_locked; i++) contains_locked = (s & locked[i]) == locked[i];
    if (contains_locked) continue;
    int n = popcount(s);
    if (n > ALS_MAX_SIZE || n < ALS_MIN_SIZE) continue;
    // Open masks 0b011 and 0b110 unite to 0b111, so d = 3 - 2 = 1 and the pair is an entry; two
    // masks 0b011 give d = 0, a locked pair.
    u32 values = 0;
    for (u32 x = s; x; x = clear_low_bit(x)) values |= g_set_open_mask[sets[lowest_bit_index(x)]];
    int d = popcount(values) - n;
    if (d == 0) {
      // A locked subset discards the unit's entries and starts over with its supersets excluded.
      // Every pass skips the subsets recorded so far, so there are at most seven restarts.
      locked[nlocked++] = s;
      g_nals = start;
      u.count = 0;
      if (nlocked == ALS_MAX_LOCKED) return;
      goto restart;
    }
    if (d != 1) continue;
    int a = g_nals;
    NodeBitset& bits = g_als_bits[a];
    for (int w = 0; w < NODE_WORDS; w++) bits.w[w] = 0;
    int k = 0, total = 0;
    u16 position_mask = 0;
    for (int j = 0; j < m; j++) {
      if (!(s >> j & 1)) continue;
      int set = sets[j];
      g_als_list[a][k++] = (i16)set;
      total += g_set_rec[set].nopen;
      position_mask |= (u16)(1u << positions[j]);
      for (int w = 0; w < g_bitset_words; w++) bits.w[w] |= g_set_bits[set].w[w];
    }
    // A box shares at most three cells with a row or column, so larger entries cannot repeat.
    // Groups 0 and 1 must be enumerated first; a duplicate leaves g_nals alone, so its slot is
    // reused.
    if (group == 2 && n <= ALS_BOX_DEDUP_SIZE) {
      bool seen = false;
      for (int e = 0; e < a && !seen; e++) seen = same_bits(g_als_bits[e], bits);
      if (seen) continue;
    }
    for (; k < 9; k++) g_als_list[a][k] = 0;
    g_als_size[a] = (u8)n;
    g_als_cand[a][0] = (u8)group;
    g_als_cand[a][1] = (u8)(unit % 9);
    g_als_cand[a][2] = (u8)n;
    g_als_cand[a][3] = (u8)total;
    g_als_cells[a] = (u16)values;
    g_als_digits[a] = position_mask;
    u.count++;
    if (++g_nals > MAX_ALS - 1) return;
  }
}

// Member set of unit `unit` (group unit / 9) at position p.
static int unit_member(int group, int index, int p) {
  switch (group) {
    case 0: return PLANE_N + index * 9 + p;
    case 1: return PLANE_N + p * 9 + index;
    // Box 4, p 5 gives row 3 + 1 = 4 and column 3 + 2 = 5, hence PLANE_N + 41.
    case 2: return PLANE_N + (index / 3 * 3 + p / 3) * 9 + index % 3 * 3 + p % 3;
    case 3: return PLANE_R + index * 9 + p;
    case 4: return PLANE_C + index * 9 + p;
    default: return PLANE_B + index * 9 + p;
  }
}

int find_all_als() {
  g_nals = 0;
  for (int a = 0; a < MAX_ALS; a++) g_als_size[a] = 0;
  // Units not reached after an early return or a full table then list no entries.
  for (int u = 0; u < ALS_UNITS; u++) g_als_unit[u] = AlsUnit{0, 0, 0};
  if (g_inode > MAX_NODES) return 0;  // no logic model: node bitsets would be incomplete
  for (int unit = 0; unit < ALS_UNITS; unit++) {
    int group = unit / 9, index = unit % 9;
    int sets[9], positions[9], m = 0;
    for (int p = 0; p < 9; p++) {
      int set = unit_member(group, index, p);
      int open = g_set_rec[set].nopen;
      if (open < ALS_MIN_OPEN || open > ALS_MAX_OPEN) continue;
      sets[m] = set;
      // Skipped sets make m fall behind p, so the place in the unit is kept separately.
      positions[m++] = p;
    }
    g_als_unit[unit].first = (i16)g_nals;
    g_als_unit[unit].count = 0;
    g_als_unit[unit].flag = 0;
    enumerate_als_in_unit(unit, sets, positions, m, group);
    if (g_nals > MAX_ALS - 1) {
      log_printf(1, "limit %d als found\n", g_nals);
      break;
    }
  }
  return g_nals;
}

void list_als_as_paths() {
  if (g_nals == 0) return;
  for (int unit = 0; unit < ALS_UNITS; unit++) {
    const AlsUnit& u = g_als_unit[unit];
    for (int a = u.first; a < u.first + u.count && a < g_nals; a++) {
      for (int j = 0; j < g_als_size[a]; j++) {
        char name[12];
        snprintf(name, sizeof name, "%s ", set_name_lower(g_als_list[a][j]).s);
        log_message(name, unit % 9 & 3);
      }
      log_message("\n", 0);
      add_path_from_lists(g_als_list[a], nullptr, g_als_size[a], 0, 0);
    }
  }
}
