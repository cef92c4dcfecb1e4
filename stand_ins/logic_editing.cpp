// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/logic_editing.h"

void clean_busets() {}
void clear_current_sets(int) {}

void select_path_sets(int) {}
void load_path_candidates(int) {}
