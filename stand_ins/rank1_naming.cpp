// Stand-in until this part is built: the least that keeps the engine loop running. Nothing is
// named, so the classifier keeps its generic rank name.
#include "solver/rank1_naming.h"

int class_rank1() { return 0; }
int wing_test() { return 0; }
