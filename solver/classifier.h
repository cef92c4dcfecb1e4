// The logic classifier: the marks it leaves for the drawing.
#pragma once

#include "engine/core_types.h"
#include "engine/edit_buffer.h"

extern u8 g_class_marks[NCELLS];   // per cell (row * 9 + column) the ALS drawn there, 1-9, or 0
extern u8 g_class_sets[NSETS];     // per set a class byte of the logic classified last, 0 none

constexpr int CLASS_NAME_LEN = 100;   // a class name and its NUL
extern char g_class_name[CLASS_NAME_LEN];             // name of the logic classified last
extern char g_path_names[MAX_PATH][CLASS_NAME_LEN];   // class name of each path
extern NodeBitset g_method_colour;                    // fin candidates of the logic classified last

// Names the path's logic after the method table: the name in g_class_name, rank and method id
// in the path.
int classify_logic(int path, int max_truths, int flag);
