// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/als.h"

void find_all_als() {}
