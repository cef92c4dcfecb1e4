// The rank-0 naming stage of the classifier (subsets, ALC and M-Rings, W-/XY-Rings, Sue de Coq,
// continuous loops, rank-0 ALS and AHS loops) and its Sue de Coq shape test. Both read
// g_class_stats and write g_class_name and g_class_method_id.
#pragma once

#include "engine/core_types.h"

// memo_flags bits of g_class_stats owned by this stage (cleared by every classify_logic call).
constexpr u32 MEMO_ONESHOOT = 0x10;   // oneshoot has run; sdq_result holds its answer
constexpr u32 MEMO_SHOOTS = 0x20;     // shoot_lines, row_bands and col_stacks are computed

// shoot_lines bits.
constexpr u8 SHOOT_ONE_BAND = 0x1;    // truth candidates in at most 3 rows, all in one band
constexpr u8 SHOOT_ONE_STACK = 0x2;   // the same for columns and stacks

// Class flags this stage adds.
constexpr u32 CLASS_ALC2_MRING = 0x20000;   // ALC-2 or M-Ring
constexpr u32 CLASS_ALC3 = 0x8000;
constexpr u32 CLASS_W_RING = 0x10000;
constexpr u32 CLASS_XY_RING = 0x1000000;
constexpr u32 CLASS_BOX_LINE = 0x4000000;   // Box/Line subset

// Method ids of the ALC-2 / M-Ring pairs and the subsets.
constexpr int METHOD_ALC2_BOX_ROW = 16, METHOD_ALC2_BOX_COL = 17, METHOD_ALC2_ROW_BOX = 18,
              METHOD_ALC2_COL_BOX = 19;
constexpr int METHOD_MRING_C = 53, METHOD_MRING_D = 54;

// Names a logic of rank 0; returns 1 when named, 0 otherwise (at once when the rank is not 0,
// leaving the name buffer untouched).
int class_rank0();
// 0 not a Sue de Coq shape, 1 a Sue de Coq shape, 2 a locked one; computed once per classification
// (sdq_result). A shape whose truth candidates lie in one band and one stack, or in neither, gives
// 0 without being kept.
int oneshoot();
// shoot_lines of the logic (SHOOT_ONE_BAND | SHOOT_ONE_STACK), with row_bands and col_stacks;
// computed once per classification.
int get_shoots();
