// The chain recorder.
#pragma once

extern int g_chaining;   // 1 while the chain recorder is on

// While the recorder is on, appends the clicked candidate (0..728) to the chain text.
void chain_add_click(int candidate);
