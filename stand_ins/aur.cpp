// Stand-in until this part is built: the least that keeps the engine loop running.
#include "solver/aur.h"

int g_naurs;
int g_aur_status;

void clear_aur_count() { g_naurs = 0; }
void mark_aur_candidates(unsigned char) {}
