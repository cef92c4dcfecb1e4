// The logic diagram and the accumulated result marks.
#pragma once

#include "engine/core_types.h"

extern u8 g_mark_acc[NCANDS];

void clear_accumulated_marks();
