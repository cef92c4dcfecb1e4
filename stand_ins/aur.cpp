// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/aur.h"

#include "engine/candidate_nodes.h"

AurRecord g_aurs[MAX_AURS];
NodeBitset g_aur_bits[MAX_AURS];
int g_naurs;
int g_aur_status;

void clear_aur_count() { g_naurs = 0; }

int aur_overlap_test(const NodeBitset& bits) {
  for (int i = 0; i < g_naurs && i < MAX_AURS; i++) {
    NodeBitset both;
    for (int w = 0; w < NODE_WORDS; w++) both.w[w] = bits.w[w] & g_aur_bits[i].w[w];
    if (popcount_bits(both) > 3) return 1;
  }
  return 0;
}
void mark_aur_candidates(unsigned char) {}
