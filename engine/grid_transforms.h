// Grid transforms that keep the stored paths consistent.
#pragma once

void morph_all(int flag);
// The grid transpose of the main window's command, on the GUI thread under the exclusion.
void transpose_all();
