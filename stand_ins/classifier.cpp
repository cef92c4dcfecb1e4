// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/classifier.h"

#include <cstdio>

#include "solver/method_table.h"

u8 g_class_marks[NCELLS];
u8 g_class_sets[NSETS];

char g_class_name[CLASS_NAME_LEN];
int g_class_method_id;
char g_path_names[MAX_PATH][CLASS_NAME_LEN];
NodeBitset g_method_colour;
int g_wing_flags;

// The classifier's generic result: the rank from the links the evaluation used (-1 when it used
// none), named "Rank %d Logic" above rank 2 and "Unknown Logic!" otherwise.
int classify_logic(int path, int, int) {
  if (path < 0 || path >= MAX_PATH) return 0;
  LogicPath& p = g_paths[path];
  int rank = p.nused_links > 0 ? p.nused_links - p.ntruths : -1;
  if (rank > 2) {
    snprintf(g_class_name, sizeof g_class_name, "Rank %d Logic", rank);
    g_class_method_id = 251;
  } else {
    snprintf(g_class_name, sizeof g_class_name, "Unknown Logic!");
    g_class_method_id = METHOD_ID_UNKNOWN;
  }
  p.rank = (i16)rank;
  p.method_id = (i16)g_class_method_id;
  p.class_flags = 0;
  p.order_key = 0;
  p.flags |= PATH_CLASSIFIED | PATH_RANK_COMPUTED;
  return 1;
}
