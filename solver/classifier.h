// The logic classifier: names a path's logic after the method table, and the marks it leaves for
// the drawing.
#pragma once

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

extern u8 g_class_marks[NCELLS];   // per cell (row * 9 + column) the ALS drawn there, 1-9, or 0
extern u8 g_class_sets[NSETS];     // per set a class byte of the logic classified last, 0 none

constexpr int CLASS_NAME_LEN = 100;   // a class name and its NUL
constexpr u32 CLASS_UNCOVERED = 0x40000;   // class flag: a truth candidate lies in no link

extern char g_class_name[CLASS_NAME_LEN];             // name of the logic classified last
extern int g_class_method_id;                         // its method id, 0 when none was chosen
extern char g_path_names[MAX_PATH][CLASS_NAME_LEN];   // class name of each path
extern NodeBitset g_method_colour;                    // fin candidates of the logic classified last
extern int g_wing_flags;                              // the wing test's flag word; the solver clears it per step

// Names the path's logic (evaluated just before): the name in g_class_name, and the method id,
// rank, class flags and flags 0x100000 / 0x40000 written into the path. Returns 1 when the path
// was named, 0 when not. A path outside the buffer's slots returns 0.
int classify_logic(int path, int max_rank, int flags);
