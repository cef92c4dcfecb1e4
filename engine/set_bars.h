// The set bars of the current logic in the flat picture: a row-digit or column-digit set is drawn
// as a bar through the candidates it holds. This side marks the cells each bar crosses in the
// renderer's line map and decides beforehand whether two bars would lie on top of each other.
//
// Each cell holds 3 x 3 candidate positions, digit d at sub-row d / 3 and sub-column d % 3:
//   position = cell * 9 + sub-row * 3 + sub-column   (729 positions)
// A horizontal bar of digit d runs along sub-row d / 3 through the positions of its own digit; it
// collides with a horizontal bar of another digit of the same sub-row in the same cells. Likewise
// a vertical bar runs along sub-column d % 3.
#pragma once

#include "engine/core_types.h"

constexpr int BAR_POSITIONS = 729;
constexpr u8 BAR_HORIZONTAL = 0x01;   // g_bar_map bits
constexpr u8 BAR_VERTICAL = 0x02;
constexpr int BAR_KIND_ROW = 0x100;   // mark_cells_on_line kinds
constexpr int BAR_KIND_COLUMN = 0x200;
constexpr u8 PICTURE_OPT_NO_OVERLAP = 0x04;   // picture options: always draw offset tracks

extern u8 g_bar_map[BAR_POSITIONS];
extern int g_bar_stamp[BAR_POSITIONS];   // pass that marked the position
extern int g_bar_pass;                   // raised for every set examined
extern int g_bar_overlap;   // 1 when the path's bars overlap or the option forces the offset layout

// The option forces the offset layout: g_bar_overlap := 1, result 1. Otherwise g_bar_overlap := 0;
// a path without truths (or outside the slots) gives 0 and leaves the map; else the map is
// cleared, the truths are checked, then (when they found nothing) the links; a conflict gives 1.
int check_set_bar_overlap(int path);
// Marks the path's truth bars, then its link bars, in the line map; nothing for a path without
// truths or outside the slots. `analysed` tells whether the drawing re-analysed the path; the
// bars are the same either way.
void draw_path_sets(int path, int analysed);
// 1 at the first conflict of the listed sets' bars with the bars already in g_bar_map, else 0.
// As links only the link rows of the last evaluation count. Ids outside 0..323 are skipped; a
// null list or a count below 1 gives 0.
int set_bars_overlap(const i16* sets, int count, int links);
// Calls mark_cells_on_line for the bar of each listed set (see set_bar_span).
void mark_set_bars(const i16* sets, int count, int links);
// The bar of one set: BAR_KIND_ROW (first and last get the member columns) for a row-digit set,
// BAR_KIND_COLUMN (member rows) for a column-digit set, 0 for any other set, a link that the last
// evaluation did not use, or a set without members. Truth members: every open candidate; link
// members: the logic's base candidates, with the "link bars include eliminations" mode also the
// eliminated ones.
int set_bar_span(int set, int links, int* first, int* last);
