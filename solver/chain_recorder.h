// The chain recorder: while it is on, every candidate the user clicks becomes a node of a chain in
// Eureka-like notation, "(5)r1c2=(5)r1c7-...", joined by '=' where the set the two nodes share is a
// truth of the current logic and '-' where it is a link; of several shared sets (the cell, the
// row, the column, the box) the first in that order that is in the logic joins them, and a click
// sharing none in the logic adds no node. Typed notation characters are added too; Left/Right
// step through the recorded states; Enter sends the chain to the dump file. The text and the
// history change only under the engine exclusion.
#pragma once
#include <atomic>

extern std::atomic<int> g_chaining;   // 1 while the chain recorder is on (the windows read it)

constexpr int CHAIN_TEXT_MAX = 800;         // characters of the recorded chain and its NUL
constexpr int CHAIN_HISTORY_CHARS = 20000;  // the history buffer: one chain text per state
constexpr int CHAIN_HISTORY_ENTRIES = 100;  // states kept, entry 0 the empty chain
extern char g_chain_text[CHAIN_TEXT_MAX];

// Key codes the recorder reads (the engine's key codes: arrows 316-319).
constexpr int CHAIN_KEY_ESC = 27, CHAIN_KEY_ENTER = 13, CHAIN_KEY_LEFT = 316, CHAIN_KEY_RIGHT = 318;

// Switches the recorder on when it is off, else off. Switching off with Esc (27) discards the
// chain (the text stays on screen); any other key appends it with ".\n" to the dump file first.
// Every switch-off clears the user mark of the last clicked candidate.
void toggle_chaining(int key);
// The recorder's key handler: 1 when the key was used (the caller then does not pass it on).
// Esc switches off; Enter sends the chain to the dump file and switches off; Left/Right browse
// the recorded states; letters and ":[]{}=-+_*&!@#$%^|<>,.;" are appended in lower case.
int chain_key(int key);
// The keys chain_key uses while the recorder is on.
bool chain_takes_key(int key);
// Adds the clicked candidate (row*81 + column*9 + digit) to the chain. Only an open candidate
// that is a base candidate of the current logic or marked eliminated is taken; anything else, or
// an index outside 0..728, changes nothing. A plain click on the last clicked candidate adds no
// node. A node that would not fit the 800-character text is refused with "Chain text full\n".
void chain_add_click(int candidate);
// The candidate of the last click, -1 when none.
int chain_last_click();
