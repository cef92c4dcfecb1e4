// The search schedule and the rating: the words the path engines read from it.
#pragma once

extern int g_paths_engine;   // engine the size searches run: 1 paths, 2 paths with pairs, 3 perms
extern int g_paths_step;     // current step of a rating or a solve
