// Stand-in until this part is built: the least that keeps the engine loop running. Nothing is
// named, so the classifier keeps its generic rank name.
#include "solver/rank0_naming.h"

int class_rank0() { return 0; }
int oneshoot() { return 0; }
