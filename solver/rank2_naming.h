// The rank-2 naming stage of the classifier (overlap and reduced chains, kraken end chains,
// branched chains, all-cell logics). Reads g_class_stats and writes g_class_name and
// g_class_method_id.
#pragma once

// Names a logic of rank 2; returns 1 when named, 0 otherwise (at once when the rank is not 2).
int class_rank2();
