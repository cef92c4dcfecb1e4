// Cover-set groups.
#pragma once

extern int g_cover_group;   // number of cover-set groups found

void apply_cover_groups(int path, int item);

// Marks the sets of cover group item for display.
void select_cover_group(int item);
