// The chain recorder.
#pragma once

extern int g_chaining;

constexpr int CHAIN_TEXT_MAX = 1000;   // characters of the recorded chain and its NUL
extern char g_chain_text[CHAIN_TEXT_MAX];
