// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/single_set_naming.h"

#include <cstring>

#include "solver/classifier.h"

void clear_class_marks() {
  memset(g_class_marks, 0, sizeof g_class_marks);
  memset(g_class_sets, 0, sizeof g_class_sets);
}
