// The naming stages of single-set and one-digit logics, and the reset of the classifier's marks.
// The stages read g_class_stats (built by classify_logic) and write g_class_name from its start,
// always NUL-terminated and cut to CLASS_NAME_LEN - 1 characters, and g_class_method_id.
#pragma once

#include "engine/core_types.h"

// Fish tables, indexed by size: ntruths - 2, clamped to 0..FISH_SIZES - 1 (index 0 two truths,
// the last index eight truths or more).
constexpr int FISH_SIZES = 7;
extern const char* const g_fish_names[FISH_SIZES];   // "X-Wing" ... "Greatfish"
extern const int g_fish_basic_ids[FISH_SIZES];
extern const int g_fish_franken_ids[FISH_SIZES];      // Mutant fish are filed here too
extern const int g_fish_finned_ids[FISH_SIZES];
extern const int g_fish_sashimi_ids[FISH_SIZES];
extern const int g_fish_reduced_ids[FISH_SIZES];
extern const int g_fish_endofins_ids[FISH_SIZES];
extern const int g_fish_complex_ids[FISH_SIZES];
// Table index of a logic of n truths.
int fish_size_index(int ntruths);

// Method ids the stages give besides the fish tables.
constexpr int METHOD_HIDDEN_SINGLE = 2;
constexpr int METHOD_NAKED_SINGLE = 3;
constexpr int METHOD_LAST_DIGIT = 4;
constexpr int METHOD_FULL_HOUSE = 5;
constexpr int METHOD_MULTI_HOUSE = 6;
constexpr int METHOD_KITE = 26;
constexpr int METHOD_KITE_GROUPED = 27;
constexpr int METHOD_EMPTY_RECTANGLE = 28;
constexpr int METHOD_DOUBLE_ER = 29;
constexpr int METHOD_TRIPLE_ER = 30;
constexpr int METHOD_TURBOT = 31;
constexpr int METHOD_TURBOT_3BOX = 32;
constexpr int METHOD_TURBOT_GROUPED = 33;
constexpr int METHOD_SKYSCRAPER = 34;
constexpr int METHOD_X_CYCLE = 35;
constexpr int METHOD_X_CYCLE_FINNED = 36;
constexpr int METHOD_X_CYCLE_REDUCED = 37;
constexpr int METHOD_COMPLEX_SDP = 38;
constexpr int METHOD_SDP_ENDOFINS = 39;
constexpr int METHOD_KRAKEN_X_WING = 163;
constexpr int METHOD_KRAKEN_SWORDFISH = 164;
constexpr int METHOD_KRAKEN_FISH = 167;
constexpr int METHOD_KRAKEN_ROW = 169;
constexpr int METHOD_KRAKEN_COLUMN = 170;
constexpr int METHOD_KRAKEN_BOX = 171;
constexpr int METHOD_KRAKEN_CELL = 172;
constexpr int METHOD_X_CHAIN = 186;
constexpr int METHOD_X_CHAIN_GROUPED = 187;
constexpr int METHOD_GROUPED_TURBOT = 193;
constexpr int METHOD_FINNED_CHAIN = 194;
constexpr int METHOD_FINNED_1D_CHAIN = 195;
constexpr int METHOD_DOUBLE_LOCKED = 249;   // "X-Wing, Double Locked", filed with the cannibalized

// Class flags these stages add (g_class_stats.class_flags).
constexpr u32 CLASS_FRANKEN = 0x80;           // the name holds "Frank"
constexpr u32 CLASS_MUTANT = 0x100;           // "Mutant"
constexpr u32 CLASS_FINNED = 0x200;           // "Finned": the drawing shows g_method_colour as fins
constexpr u32 CLASS_SASHIMI = 0x400;          // "Sashim"
constexpr u32 CLASS_ONE_DIGIT_NAMED = 0x800;  // named by the one-digit stage
constexpr u32 CLASS_COMPLEX_FISH = 0x4000000;

// memo_flags bits: each test runs at most once per classification.
constexpr u32 MEMO_KRAKEN_TESTED = 0x04;
constexpr u32 MEMO_FINS_FOUND = 0x08;

// Zeroes the classifier's cell marks and set marks (g_class_marks, g_class_sets).
void clear_class_marks();
// Names a single: which 0 takes the first truth's candidate, 1 the first truth with exactly one
// open candidate (any other value is taken as 1). Returns 1 when named; 0 after logging
// "singset\n" when that truth does not hold exactly one open candidate or there is none.
int class_single(int which);
// Names a logic whose truths and links hold no cell set (fish, X-Chains, kites ...). Always
// names the logic and returns 1.
int class_onedigit();
// Finds the fin candidates of a finned pattern into g_method_colour and has_fins; 0 at once when
// the logic has fewer than 2 or more than max_truths truths. Computed once per classification;
// later calls return the remembered has_fins. Returns 1 when fins were found.
int get_fins(int max_truths);
// Names a rank-1 or rank-2 logic built around one three-candidate truth ("Kraken Row, Loop",
// "Finned Chain" ...). Returns 1 when named, 0 when the logic is not of that shape.
int class_kraken_set();
// The kraken pattern: at least three truths, rank 1 or more, at most three eliminations, and
// every eliminated candidate in exactly two counted links, one joining two truths and one not,
// which share no truth candidate. Run once per classification; every stage reads the kept result.
bool kraken_pattern();
