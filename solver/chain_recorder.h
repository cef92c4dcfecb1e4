// The chain recorder.
#pragma once

extern int g_chaining;   // 1 while the chain recorder is on

constexpr int CHAIN_TEXT_MAX = 1000;   // characters of the recorded chain and its NUL
extern char g_chain_text[CHAIN_TEXT_MAX];

// While the recorder is on, appends the clicked candidate (0..728) to the chain text.
void chain_add_click(int candidate);
