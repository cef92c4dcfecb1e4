// Logic editing modes and set toggles.
#pragma once

void clean_busets();
void clear_current_sets(int which);
