// Stand-in until this part is built: the least that keeps the engine loop running. Nothing is
// named, so the classifier keeps its generic rank name.
#include "solver/rank2_naming.h"

int class_rank2() { return 0; }
