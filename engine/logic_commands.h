// The logic-panel commands.
#pragma once

int logic_command(int command);

// Finds the eliminations of the path's logic; mode 3 also drops unused truths and excess links
// (after a load that carried logic).
int find_logic_eliminations(int path, int mode, int flag);
