// Paste of Eureka chains.
//
// A chain as solvers post it, (5=3)r1c2-(3=7)r1c8-..., is rewritten in stages into plain nodes
// joined by links (n5r1c2=n3r1c2-n3r1c8=n7r1c8...), then every strong link '=' becomes the truth
// that holds both of its sides. A node is a run of "rcnba123456789": r row digits, c column
// digits, n candidate digits, or b box digits and a position-in-box digits.
#pragma once
#include "engine/core_types.h"

constexpr int EUREKA_TEXT_MAX = 1700;      // characters of the paste text read
constexpr int EUREKA_KEYWORD_MAX = 1900;   // text after the method words are rewritten
constexpr int EUREKA_WORK_MAX = 8192;      // text after each later stage (groups spelt out, 'n' added)
constexpr int EUREKA_PART_MAX = 61;        // a group in parentheses, or the node after it
constexpr int EUREKA_PREFIX_MAX = 97;      // the node that alternatives written "||" share
constexpr int EUREKA_VALUES_MAX = 9;       // digits after one letter of a node
constexpr int EUREKA_TRUTHS_MAX = 328;     // truths of one paste, those of "Add" included

// Flags of paste_eureka.
constexpr int EUREKA_AS_IS = 1;   // keep the truths as pasted (else drop unused truths and links)
constexpr int EUREKA_ADD = 2;     // add the truths of the current path

// The paste command over g_paste_text. The chain's truths (each set listed once) become the one
// path of the edit buffer and the logic engine links them and finds their eliminations. Returns 1
// after "Eureka chain, %d truths\n" (style 1) with the truths the path holds after the analysis
// (its lists keep at most MAX_SET_LIST; a cleanup drops those the result does not need); a chain
// whose links name no set installs an empty path. Returns 0 with the grid and the edit buffer
// unchanged after "No chain to paste\n" (fewer than 4 characters), "Unmatched brace ( ...\n",
// "Bad token \n" (a group or node over EUREKA_PART_MAX), "Bad rcn at   " and the text (a link
// side that names no candidate), or "paste_eureka: text > EUREKA_KEYWORD_MAX\n" /
// "paste_eureka: text > EUREKA_WORK_MAX\n". Truths past EUREKA_TRUTHS_MAX are dropped after
// "paste_eureka: truths > EUREKA_TRUTHS_MAX\n".
int paste_eureka(int flags);

// The nice-loop paste: logs "nice loop paste\n" (style 0) and does nothing else; returns 0.
int paste_nice_loop(int flags);

// Reads the node at or next to text[pos] in the direction of step (+1 forwards, -1 backwards):
// non-node characters are passed over, then the run of node characters is read. Sets in bits the
// node bit of every open candidate it names and returns how many candidates it names (open or
// not); 0 when it reaches the text's end, or the run lacks r and c (or b and a), or n. A null
// text, a step other than +1 / -1 or a position outside the text gives 0.
int parse_rcn_group(const char* text, int pos, int step, NodeBitset& bits);

// The rewritten text of the last paste_eureka, as the links were read from it (for tests and
// diagnostics).
const char* eureka_rewritten_text();
