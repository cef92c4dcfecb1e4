// The rank-1 naming stage of the classifier (wings, finned and kraken chains, discontinuous nice
// loops, rank-1 ALS logics) and its wing test. Both read g_class_stats and write g_class_name and
// g_class_method_id.
#pragma once

// Names a logic of rank 1; returns 1 when named, 0 otherwise (at once when the rank is not 1).
int class_rank1();
// Names XYZ- and WXYZ-Wings over cell truths; returns 1 when named.
int wing_test();
