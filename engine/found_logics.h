// Found-logic list and the Chaos search (the virtual set 324 it rebuilds: virtual_set.h).
//
// A Chaos pass scans every candidate (node searches) or every set of a range (set searches) and
// keeps each successful search as a FoundLogic; the retrace then orders the finds smallest first,
// traces each, reduces it to the truths it needs and stores the reduced logics as paths, keeping
// the best of the pass:
//
//   scan -> g_found[0..g_found_len) -> order -> g_found_order -> trace -> reduce -> paths, best
#pragma once

#include "engine/core_types.h"
#include "engine/set_notation.h"
#include "engine/virtual_set.h"

constexpr int MAX_CHAOS_FINDS = 100;   // finds one scan keeps; the scan stops when the list is full
constexpr int FOUND_SETS_MAX = 199;    // sets of a find the list stores
constexpr int BEST_LEN_NONE = 999;     // g_best_find.len before a reduced find was recorded
constexpr int REPORT_TEXT_MAX = 200;   // characters of a scan line, terminator included

// One successful search.
struct FoundLogic {
  i16 sets[FOUND_SETS_MAX + 1];   // the logic's sets in search order
  i16 value;          // start: node + 1 for a node search, -id - 1 for a set search
  i16 ordered;        // 1 once order_found_logics has placed the record
  i16 nsets;
  u8 sense;           // 0 eliminations, 1 assignments, 2 both
  u8 nres;            // eliminations for sense 0, else assignments
  i16 first_elim;     // node of the first eliminated candidate (node search: the start node)
  i16 first_assign;
  i16 nelims;
  i16 nassigns;
  i32 max;            // largest generation of the set search
  NodeBitset elims;
  NodeBitset assigns;
};

// The best reduced find of the current pass.
struct BestFind {
  i16 sense, first_set, len, value, nassigns, nelims;
};

extern FoundLogic g_found[MAX_CHAOS_FINDS];
extern int g_found_len;
extern i16 g_found_order[MAX_CHAOS_FINDS];   // indices into g_found: the retrace order
extern int g_found_order_len;
extern int g_find_value;   // value of the find loaded last (its start, as FoundLogic::value)
extern BestFind g_best_find;
extern NodeBitset g_best_elims, g_best_assigns;
extern NodeBitset g_acc_elims, g_acc_assigns;   // results of every reduced find of the pass
extern int g_chaos_round;   // passes run
extern int g_scan_set;      // the set the set scan is searching

// Chaos sub-commands (g_chaos_cmd): bit 0x1 scans, bit 0x2 retraces.
constexpr int CHAOS_SCAN = 1;
constexpr int CHAOS_RETRACE = 2;
constexpr int CHAOS_SCAN_RETRACE = 3;
constexpr int CHAOS_MARKS = 5;
constexpr int CHAOS_LIST_PATHS = 7;

// Appends the staged find (g_logic_sets[0..nsets-1] and the find fields of the searches) to
// g_found. Returns 0 when nsets is outside 1..FOUND_SETS_MAX or the list is full, else 1; a
// duplicate of an earlier record (same size, largest generation, sense and results) returns 1
// without being kept.
int store_found_logic(int nsets, int value);
// Copies record g_found_order[i] back into the staged find, g_logic_sets and g_logic_len := its
// number of sets, and g_find_value. Returns 0 (nothing changed) for i outside the order.
int load_found_logic(int i);
// Builds g_found_order: one-result and several-result finds alternately, smallest first, as
// options 0x40 / 0x100 (with 0x80 / 0x200 restricted by cand1 / cand2) allow; at most 100.
void order_found_logics();

// The name of a find's start: set_name_lower of a set search's set, candidate_name of a node
// search's node, "***" for 0.
NameText found_start_name(int value);

// Records the reduction just reported (its perms are the current generation) as a path of truths
// and offers it as the pass's best find. first_set: the first set of the found logic.
void record_subset_find(int first_set);
// Logs the set scan's line for the set search that just succeeded; text receives it
// (REPORT_TEXT_MAX characters).
void report_set_search(char* text);
// Appends "<prefix><row><column><digit> " for the first n nodes of bits to text, which holds
// REPORT_TEXT_MAX characters; what does not fit is left out.
void append_node_names(char* text, char prefix, int n, const NodeBitset& bits);
// The pass report: the best reduced find, if any.
void report_found_logic();

// The job entry of the engine loop: puts the editor into set-edit mode, resets the perm state and
// runs one Chaos pass over the search range. Returns 1.
int run_chaos();
// The Chaos driver over sets start..end (clamped to the set ids): scan, retrace and report by
// g_chaos_cmd, passes times. Returns g_stop.
int chaos_search(int start, int end, int passes);
