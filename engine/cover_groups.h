// Cover-set groups.
#pragma once

extern int g_cover_group;   // number of cover-set groups found

void apply_cover_groups(int path, int item);
