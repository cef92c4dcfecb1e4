// Node and set searches and their parameter block.
#pragma once

extern int g_chaos_cmd;
extern double g_search_limit, g_search_total, g_search_start;
