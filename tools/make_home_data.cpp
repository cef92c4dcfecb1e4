// Writes the settings file and the template puzzle file of a fresh home directory:
//   make_home_data <home directory>
#include <cstdio>

#include "tools/home_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_home_data <home directory>\n");
    return 2;
  }
  const char* failure = "";
  if (!write_home_data(argv[1], &failure)) {
    fprintf(stderr, "make_home_data: %s\n", failure);
    return 1;
  }
  return 0;
}
