// The rank-1 naming stage of the classifier (wings, finned and kraken chains, discontinuous nice
// loops, rank-1 ALS logics) and its wing test. Both read g_class_stats and write g_class_name and
// g_class_method_id.
#pragma once

#include "engine/core_types.h"

// memo_flags bit of g_class_stats: the kraken pattern test has run (its answer in kraken_ok).
constexpr u32 MEMO_KRAKEN = 0x04;

// Class flags this stage adds.
constexpr u32 CLASS_FINS = 0x200;              // fins in g_method_colour
constexpr u32 CLASS_XY_WING = 0x400000;        // XY- or XYZ-Wing of the chain step
constexpr u32 CLASS_KRAKEN_LOOP = 0x4000000;
constexpr u32 CLASS_NICE_LOOP = 0x10000000;    // discontinuous nice loop
constexpr u32 CLASS_WING_UNKNOWN = 0x40000000; // an M- or S-Wing of no known type

// Names a logic of rank 1; returns 1 when named, 0 otherwise (at once when the rank is not 1,
// leaving the name buffer untouched).
int class_rank1();
// Names XYZ- and WXYZ-Wings over cell truths; returns 1 when named, 0 otherwise.
int wing_test();
