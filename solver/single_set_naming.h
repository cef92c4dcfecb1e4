// The naming stages of single-set and one-digit logics, and the reset of the classifier's marks.
#pragma once

// Zeroes the classifier's cell marks and set marks (g_class_marks, g_class_sets).
void clear_class_marks();
