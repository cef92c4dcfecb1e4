// The image export: a picture of the frame saved as a PNG file in the image directory.
#pragma once

// The numbered image-sequence word: 0 off; 1 a sequence starts (the index restarts at 0), 2 a
// sequence runs. Nothing sets it yet, so it stays 0.
extern int g_image_saving;

// Saves a rectangle of the frame as g_image_dir/name.png: kind 1 the selected region, 2 the
// grid, 3 the grid with its border, 4 the last region; other kinds do nothing.
void save_view_image(int kind, const char* name);
