// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/method_table.h"

void map_method_ids() {}
