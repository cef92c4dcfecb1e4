// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/pattern_search.h"

int dlx_aur_perms(const i16*, int, int& size, const NodeBitset&) {
  size = 0;
  return 0;
}
int DXAUR(const i16*, int, int& size, const AurRecord&, const NodeBitset&) {
  size = 0;
  return 0;
}
