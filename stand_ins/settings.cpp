// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/settings.h"

OptionsRecord g_options;
