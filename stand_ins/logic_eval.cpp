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
