// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/entry_ops.h"

void remember_last_puzzle(int) {}
