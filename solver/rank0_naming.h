// The rank-0 naming stage of the classifier (subsets, ALC and M-Rings, W-/XY-Rings, Sue de Coq,
// continuous loops, rank-0 ALS and AHS loops) and its Sue de Coq shape test. Both read
// g_class_stats and write g_class_name and g_class_method_id.
#pragma once

// Names a logic of rank 0; returns 1 when named, 0 otherwise (at once when the rank is not 0).
int class_rank0();
// 0 not a Sue de Coq shape, 1 a Sue de Coq shape, 2 a locked one; computed once per classification.
int oneshoot();
