// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/assumptions.h"

#include <cstring>

NodeBitset g_mark_on_bits;
NodeBitset g_mark_off_bits;
int g_assume_flags;

void reset_assumptions() {
  memset(&g_mark_on_bits, 0, sizeof g_mark_on_bits);
  memset(&g_mark_off_bits, 0, sizeof g_mark_off_bits);
  g_assume_flags = 0;
}
void toggle_assumption(int, int, int) {}

int candidates_to_highlight(NodeBitset& nodes) {
  memset(&nodes, 0, sizeof nodes);
  return 5;
}
