// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/paste_chains.h"

int paste_nrczt(int) { return 0; }
int paste_ribbon(int) { return 0; }
