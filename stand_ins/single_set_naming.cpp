// Stand-in until this part is built: the least that keeps the engine loop running. The stages
// name nothing, so the classifier keeps its generic rank name.
#include "solver/single_set_naming.h"

#include <cstring>

#include "solver/classifier.h"

void clear_class_marks() {
  memset(g_class_marks, 0, sizeof g_class_marks);
  memset(g_class_sets, 0, sizeof g_class_sets);
}
int class_single(int) { return 0; }
int class_onedigit() { return 0; }
int get_fins(int) { return 0; }
int class_kraken_set() { return 0; }
