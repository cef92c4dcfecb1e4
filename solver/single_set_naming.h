// The naming stages of single-set and one-digit logics, and the reset of the classifier's marks.
// The stages read g_class_stats and write g_class_name and g_class_method_id.
#pragma once

// Zeroes the classifier's cell marks and set marks (g_class_marks, g_class_sets).
void clear_class_marks();
// Names a single: which 0 takes the first truth's candidate, 1 the first truth with exactly one
// open candidate. Returns 1 when named, 0 when not.
int class_single(int which);
// Names a logic whose truths and links hold no cell set (fish, X-Chains, kites ...). Returns 1
// when named, 0 when not.
int class_onedigit();
// Finds the fin candidates of a finned pattern into g_method_colour; 0 at once when the logic has
// fewer than 2 or more than max_truths truths. Returns 1 when fins were found.
int get_fins(int max_truths);
// Names a rank-1 or rank-2 logic built around one three-candidate truth. Returns 1 when named.
int class_kraken_set();
