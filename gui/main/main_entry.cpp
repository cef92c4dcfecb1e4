// The program's entry: the toolkit runs MyApp; a failed start-up ends with exit code 0.
#include "gui/main/app.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) { return program_exit_code(wxEntry(argc, argv)); }
