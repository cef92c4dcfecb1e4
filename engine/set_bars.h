// The set bars of the current path in the flat picture.
#pragma once

extern int g_bar_overlap;   // 1 when the path's bars overlap or the option forces the offset layout

// Runs the exact-cover evaluation of the path; NONE_FOUND or -9 when it fails. The path is
// marked evaluated on every outcome.
int analyse_path(int path, int mode);
// Draws the path's truth and link bars (recording them in the line map) and notes whether their
// tracks overlap.
void draw_path_sets(int path, int analysed);
void check_set_bar_overlap(int path);
