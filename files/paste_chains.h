// Paste of ribbon and nrczt chains.
//
// A chain is a run of groups, each a set name written right before braces that hold the set's
// candidates. The set named before each brace becomes a truth, in chain order:
//   ribbon   5r3{c2 c7} 5c7{r3 r8}       truths 5R3 (digit 5 in row 3), 5C7
//            r3c7{n5 n8}                 the cell r3c7 (R and C in either order)
//            3n7{...} 4b5{...}           the cell r3c7 (row before N), digit 4 in box 5
//   nrczt    r3c7{n5 n8} - n8r4{c7 c2}   the cell r3c7, the row-digit set of digit 8 in row 4
//            n8c4{...} n8b5{...}         column-digit, box-digit sets (letters in either order)
// The name is the longest run of "RCNBArcnba123456789" that ends at the brace; it never reaches
// back past the previous group's '}', and a blank or a '0' ends it.
#pragma once

constexpr int CHAIN_GROUP_MAX = 323;      // longest group accepted, its two braces included
constexpr int CHAIN_SYMBOLS_SEEN = 100;   // characters of an nrczt group checked for symbols

// The paste commands over g_paste_text (flags are not read): the truths of the chain become the
// one path of the edit buffer, kept in chain order (a set named twice is listed once, at its first
// place), and the logic engine links them and finds their eliminations. Returns 1 after
// "Paste ribbon[%d]\n" / "Paste nrczt[%d]\n" (style 1, the truth count). A name that is not a set
// ("Bad syntax\n", "Bad digit\n" / "Bad digit.\n", "Bad symbols in {}\n", style 4) or a group over
// CHAIN_GROUP_MAX characters ("Too many sets in {..}\n" / "Too many truths in {..}\n", style 3)
// ends the reading; the truths before it are installed. Returns 0 with the grid and the edit
// buffer unchanged after "No truths to paste\n" (fewer than 4 characters), "No end of truth: [ } ]
// \n" (a '{' without '}'), or "No truths \n" (none read, or the user refused truths without open
// candidates).
int paste_ribbon(int flags);
int paste_nrczt(int flags);
