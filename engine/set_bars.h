// The set bars of the current path in the flat picture.
#pragma once

extern int g_bar_overlap;   // 1 when the path's bars overlap or the option forces the offset layout

// Draws the path's truth and link bars (recording them in the line map) and notes whether their
// tracks overlap.
void draw_path_sets(int path, int analysed);
void check_set_bar_overlap(int path);
