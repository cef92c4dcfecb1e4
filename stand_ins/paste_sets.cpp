// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/paste_sets.h"

int paste_sets(int) { return 0; }
