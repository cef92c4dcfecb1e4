// Evaluation of a logic: result marks and the lists of eliminations and assignments.
#pragma once

#include "engine/core_types.h"

extern u8 g_result_mark[NCANDS];
extern int g_nelims;
extern int g_nassigns;
extern int g_nperms_found;
extern int g_eval_flags;   // 0x1 / 0x2: eliminations / assignments differ with the AUR perms counted in
