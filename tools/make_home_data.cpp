// Writes the settings file, the template puzzle file and the library of a fresh home directory:
//   make_home_data <home directory> <directory of the library puzzle texts>
#include <cstdio>

#include "tools/home_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_home_data <home directory> <library puzzle texts>\n");
    return 2;
  }
  const char* failure = "";
  if (!write_home_data(argv[1], &failure) || !write_library_files(argv[1], argv[2], &failure)) {
    fprintf(stderr, "make_home_data: %s\n", failure);
    return 1;
  }
  return 0;
}
