// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/found_logics.h"

int g_scan_set;

int run_chaos() { return 1; }
