// The home directory (the executable's directory, also the current directory while the program
// runs) and the one helper that joins a directory and a name into a path.
#pragma once

constexpr int HOME_DIR_LEN = 1024;   // room for the home directory path
constexpr int FILE_PATH_LEN = 1024;  // room for any joined path of the program's own files

// Initially ".", so that names resolve in the current directory before start-up sets it.
extern char g_home_dir[HOME_DIR_LEN];

// Writes dir + '/' + name into out (size bytes). An empty dir gives name alone; a dir that ends
// in '/' gets no second one. Returns 1, or 0 with out set to "" when the path does not fit or an
// argument is null.
int join_path(char* out, int size, const char* dir, const char* name);

// Makes home the home directory and sets the current puzzle file to "morvan.sud" in its "puzzle"
// directory. Returns 0 and changes nothing when home or the joined paths do not fit.
int init_home_paths(const char* home);
