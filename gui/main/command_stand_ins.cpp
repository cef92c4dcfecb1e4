// Stand-ins until the picking and the cell commands are in.
#include "gui/main/command_stand_ins.h"

void clear_selection(int) {}
void start_rubber_band() {}
void assume_selected_candidates(int) {}
