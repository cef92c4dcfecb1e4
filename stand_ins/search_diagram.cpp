// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/search_diagram.h"

void clear_search_marks() {}
