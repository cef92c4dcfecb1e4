// Stand-in until this part is built: the least that keeps the engine loop running.
#include "engine/logic_commands.h"

int logic_command(int) { return 0; }

int find_logic_eliminations(int, int, int) { return 0; }
