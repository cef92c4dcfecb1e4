// Exact-cover questions about covers: the fewest links that cover a logic's base candidates
// exactly once, and the covers of a group of candidates by sets and almost locked sets.
#pragma once
#include "engine/core_types.h"

struct LogicPath;

// The fewest flagged links (flag 0x8000 in the link list) that cover every open candidate of the
// truths exactly once, among covers of at most ntruths + slack links; 0 when there is none.
// g_dlx_count := the number of covers found.
int dlx_min_link_cover(const i16* truths, int ntruths, const i16* links, int nlinks, int slack);
// dlx_min_link_cover over a path's truth and link lists.
int logic_min_link_cover(const LogicPath& path, int slack);

extern int g_dlx_count;   // covers counted by the last minimum-cover or ALS-cover enumeration
extern int g_min_cover;   // smallest cover size the last minimum-cover search found (999: none)
