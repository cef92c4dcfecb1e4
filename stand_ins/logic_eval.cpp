// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/logic_eval.h"

u8 g_result_mark[NCANDS];
int g_nelims;
int g_nassigns;
int g_nperms_found;
NodeBitset g_perm_mask;
NodeBitset g_result_union;
NodeBitset g_result_inter;
NodeBitset g_elim_base_bits;
u8 g_set_role[NSETS];
int g_vset_word;
int g_eval_flags;
i16 g_elim_list[ELIM_LIST_SIZE];
i16 g_assign_list[ASSIGN_LIST_SIZE];

#include <cstring>

#include "engine/edit_buffer.h"

// The one elimination every stored search path proves: its target.
int dlx_eval_logic(int path, int) {
  if (path < 0 || path >= MAX_PATH) return NONE_FOUND;
  LogicPath& p = g_paths[path];
  memset(g_result_mark, 0, sizeof g_result_mark);
  g_nelims = g_nassigns = g_nperms_found = 0;
  p.flags |= PATH_EVALUATED;
  if (p.ntruths > 0 && p.target >= 0 && p.target < NCANDS) {
    g_elim_list[0] = p.target;
    g_nelims = 1;
    g_result_mark[p.target] = 1;
    p.flags |= PATH_HAS_ELIMS;
  }
  p.nelims = (i16)g_nelims;
  p.nassigns = 0;
  return 0;
}
