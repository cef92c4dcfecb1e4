// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/classifier.h"

u8 g_class_marks[NCELLS];
u8 g_class_sets[NSETS];

char g_class_name[CLASS_NAME_LEN];
char g_path_names[MAX_PATH][CLASS_NAME_LEN];
NodeBitset g_method_colour;

int classify_logic(int, int, int) { return 0; }
