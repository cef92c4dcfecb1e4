// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/node_search.h"

ChaosParams g_chaos_params;
int g_chaos_flag;
int g_chaos_cmd;
double g_search_limit, g_search_total, g_search_start;
int g_find_nres;
