// Evaluation of a logic: result marks and the lists of eliminations and assignments.
#pragma once

#include "engine/core_types.h"

extern u8 g_result_mark[NCANDS];
extern int g_nelims;
extern int g_nassigns;
extern int g_nperms_found;
extern NodeBitset g_perm_mask;        // base candidates of the last evaluation
extern NodeBitset g_result_union;     // union of the perms of the last expansion or evaluation
extern NodeBitset g_result_inter;     // their intersection
extern NodeBitset g_elim_base_bits;   // covered nodes in no perm of the current generation
extern u8 g_set_role[NSETS];   // per set: 0x01 truth, 0x02 link, 0x08 link row of the problem
extern int g_vset_word;         // perm statistics of virtual set 324 (0 when they do not apply)
extern int g_eval_flags;   // 0x1 / 0x2: eliminations / assignments differ with the AUR perms counted in

// The result lists of the last evaluation (or of a path search's report): eliminated candidates,
// the link eliminations first, and assigned candidates; both stop at their size.
constexpr int ELIM_LIST_SIZE = 300;
constexpr int ASSIGN_LIST_SIZE = 81;
extern i16 g_elim_list[ELIM_LIST_SIZE];
extern i16 g_assign_list[ASSIGN_LIST_SIZE];
