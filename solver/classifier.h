// The logic classifier: the marks it leaves for the drawing.
#pragma once

#include "engine/core_types.h"

extern u8 g_class_marks[NCELLS];   // per cell (row * 9 + column) the ALS drawn there, 1-9, or 0
extern u8 g_class_sets[NSETS];     // per set a class byte of the logic classified last, 0 none
