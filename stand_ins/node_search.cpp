// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/node_search.h"

int g_chaos_cmd;
double g_search_limit, g_search_total, g_search_start;
