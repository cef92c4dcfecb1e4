// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/cover_groups.h"

int g_cover_group;

void apply_cover_groups(int, int) {}

void select_cover_group(int) {}
