// Exact-cover questions about covers: the fewest links that cover a logic's base candidates
// exactly once, and the covers of a group of candidates by sets and almost locked sets.
//
//   minimum link cover:  rows    = one per (truth, open candidate), covered exactly once
//                        columns = the flagged links that hold a base candidate
//   ALS covers:          rows    = the nodes of the group, covered exactly once
//                        columns = the listed sets, then the listed ALSs
//
// Each call builds one matrix, enumerates its solutions and frees it. Both searches end early
// when the stop word g_stop is set.
#pragma once
#include "engine/core_types.h"

struct LogicPath;

constexpr int MAX_ASOLLEN = 49997;       // ids of all ALS covers kept, in g_cover_ids
constexpr int MAX_ALS_COVERS = 2999;     // ALS covers kept by one enumeration
constexpr int COVER_COL_TABLE = 328;     // columns one cover matrix may declare (g_col_to_set)
constexpr int ALS_COVER_LIST_MAX = 49;   // sets, and ALSs, one ALS-cover enumeration takes
constexpr int COVER_ALS_FLAG = 0x200;    // an id of g_cover_ids with this bit is an ALS index

extern int g_dlx_count;   // covers counted by the last minimum-cover or ALS-cover enumeration
extern int g_min_cover;   // smallest cover size the last minimum-cover search found (999: none)

// The ALS covers of the last dlx_enum_als_covers: cover k lists g_cover_flags[k] ids starting at
// g_cover_rows[k]; an id is a set id (0..325) or an ALS index + COVER_ALS_FLAG.
extern const i16* g_cover_rows[MAX_ALS_COVERS];
extern u8 g_cover_flags[MAX_ALS_COVERS];
extern i16 g_cover_ids[MAX_ASOLLEN];
// What each column of the last cover matrix stands for: a set id, or an ALS index + COVER_ALS_FLAG.
extern i16 g_col_to_set[COVER_COL_TABLE];

// The fewest flagged links (g_set_flags 0x8000) of the list whose open candidates cover every open
// candidate of the truths exactly once, among covers of at most ntruths + slack links; 0 when
// there is none, when the bound is below 1, or when the stop word ends the search (then
// g_min_cover keeps the smallest size met so far). g_dlx_count := the number of covers found.
// Leaves g_set_role holding the roles of the build (0x01 truth, 0x02 flagged link, 0x10 column).
// Ids outside 0..325 are skipped; negative counts count as 0.
int dlx_min_link_cover(const i16* truths, int ntruths, const i16* links, int nlinks, int slack);
// dlx_min_link_cover over a path's truth and link lists.
int logic_min_link_cover(const LogicPath& path, int slack);

// The exact covers of the nodes of bits by the listed sets and ALSs (g_als_bits indices) that use
// at least one ALS, stored in order found; returns their number (at most MAX_ALS_COVERS) and sets
// g_dlx_count to it. A set whose open candidates leave bits, or an ALS index outside the table or
// whose nodes leave bits, takes no column. A list longer than ALS_COVER_LIST_MAX is cut with
// "dlx_enum_als_covers: ALS_COVER_LIST_MAX\n" (style 3). The id store stops at MAX_ASOLLEN ("MAX_ASOLLEN\n",
// style 3), the cover count past 2998 ("limiting dlx\n", style 0); what was kept stays.
int dlx_enum_als_covers(const NodeBitset& bits, const i16* sets, int nsets, const i16* als, int nals);
