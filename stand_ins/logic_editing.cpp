// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/logic_editing.h"

void clean_busets() {}
void clear_current_sets(int) {}
