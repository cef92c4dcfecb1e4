// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/link_cover.h"

int g_dlx_count;
int g_min_cover = 999;

int dlx_min_link_cover(const i16*, int, const i16*, int, int) {
  g_dlx_count = 0;
  return 0;
}
int logic_min_link_cover(const LogicPath&, int) { return 0; }
