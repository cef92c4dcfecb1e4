// Almost unique rectangles built from the user's UR markers.
#pragma once

extern int g_naurs;
extern int g_aur_status;

void clear_aur_count();
// Sets bit on the state of the eight candidates (two rows, two columns, two digits) of every
// record.
void mark_aur_candidates(unsigned char bit);
