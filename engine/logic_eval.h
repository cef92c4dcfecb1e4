// Evaluation of a logic: result marks and the lists of eliminations and assignments.
#pragma once

#include "engine/core_types.h"

extern u8 g_result_mark[NCANDS];
extern int g_nelims;
extern int g_nassigns;
extern int g_nperms_found;

// The result lists of the last evaluation (or of a path search's report): eliminated candidates,
// the link eliminations first, and assigned candidates; both stop at their size.
constexpr int ELIM_LIST_SIZE = 300;
constexpr int ASSIGN_LIST_SIZE = 81;
extern i16 g_elim_list[ELIM_LIST_SIZE];
extern i16 g_assign_list[ASSIGN_LIST_SIZE];
