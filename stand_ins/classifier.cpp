// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/classifier.h"

u8 g_class_marks[NCELLS];
u8 g_class_sets[NSETS];
