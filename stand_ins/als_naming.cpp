// Stand-in until this part is built: the least that keeps the engine loop running. No cover is
// searched and nothing is named, so the classifier keeps its generic rank name.
#include "solver/als_naming.h"

int find_als_covers(int) { return 0; }
int best_als_cover() { return -1; }
int death_blossom() { return 0; }
int class_rank1_als_nn() { return 0; }
int class_rank1_als_nn_pro() { return 0; }
int class_rank1_als_rcnb() { return 0; }
void describe_als(char* text, int size, int) {
  if (text && size > 0) text[0] = 0;
}
