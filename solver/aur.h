// Almost unique rectangles built from the user's UR markers.
#pragma once

extern int g_naurs;
extern int g_aur_status;

void clear_aur_count();
