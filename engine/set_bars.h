// The set bars of the current path in the flat picture.
#pragma once

extern int g_bar_overlap;   // 1 when the path's bars overlap or the option forces the offset layout
