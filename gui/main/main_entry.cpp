// The program's entry: the toolkit runs MyApp; a failed start-up ends with exit code 0. Without a
// display the program ends at once with exit code 1 and a line that says why.
#include <cstdio>

#include "gui/main/app.h"
#include "gui/main/display_check.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
  std::string problem = display_open_problem();
  if (!problem.empty()) {
    std::fprintf(stderr, "morva: %s\n", problem.c_str());
    return 1;
  }
  return program_exit_code(wxEntry(argc, argv));
}
