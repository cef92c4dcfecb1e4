// The logic-panel commands.
#pragma once

int logic_command(int command);
