/*
 * Joins paths within a fixed size and sets the home and puzzle paths together from one home
 * directory.
 */
#include "files/home_dir.h"

#include <cstdio>
#include <cstring>

#include "files/puzzle_file.h"

char g_home_dir[HOME_DIR_LEN] = ".";

int join_path(char* out, int size, const char* dir, const char* name) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  if (!dir || !name) return 0;
  size_t dlen = strlen(dir);
  const char* sep = (dlen == 0 || dir[dlen - 1] == '/') ? "" : "/";
  int n = snprintf(out, (size_t)size, "%s%s%s", dir, sep, name);
  // snprintf returns the full length needed, so n equal to size already means a cut text; it is
  // emptied rather than left as a wrong path.
  if (n < 0 || n >= size) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

int init_home_paths(const char* home) {
  if (!home || strlen(home) >= sizeof g_home_dir) return 0;
  // Joined into a local first, so a failure leaves all three globals unchanged.
  char dir[PUZZLE_DIR_LEN];
  if (!join_path(dir, sizeof dir, home, "puzzle")) return 0;
  snprintf(g_home_dir, sizeof g_home_dir, "%s", home);
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir);
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "morvan.sud");
  return 1;
}
