// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/dump_file.h"

void dump_append(const char*) {}
