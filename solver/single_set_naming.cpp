// Singles, fins, kraken sets and the classifier's mark reset.
#include "solver/single_set_naming.h"
#include "solver/class_name_helpers.h"

#include <cstdio>
#include <cstring>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "solver/classifier.h"

constexpr u8 ROLE_LINK = 0x02;   // g_class_stats.set_role: a counted link

void clear_class_marks() {
  memset(g_class_marks, 0, sizeof g_class_marks);
  memset(g_class_sets, 0, sizeof g_class_sets);
}

// The one open candidate of set s, -1 when s is no set or holds another number of candidates.
static int lone_candidate(int s) {
  // The range test comes first because class_single passes -1 when it has found no truth.
  if (s < 0 || s >= NSETS || popcount_bits(g_set_bits[s]) != 1) return -1;
  int node = first_bit(g_set_bits[s]);
  if (node < 0 || node >= class_node_limit()) return -1;
  int c = g_node_to_can[node];
  return c >= 0 && c < NCANDS ? c : -1;
}

// Expects nine set ids, one for each digit of the same house, and counts the digits with no open
// candidate left there.
static int count_empty_sets(const int* ids) {
  int n = 0;
  for (int k = 0; k < 9; k++)
    if (g_set_count[ids[k]] == 0) n++;
  return n;
}

int class_single(int which) {
  const ClassStats& st = g_class_stats;
  class_trace("class_single");
  int truth = -1;
  for (int i = 0; i < st.ntruths && st.truth_list; i++) {
    int s = st.truth_list[i];
    // With which at 0 the first truth is taken even if it holds several candidates, and the check
    // after the loop then rejects it. Otherwise the search goes on to the first truth with a lone
    // candidate.
    if (which == 0 || lone_candidate(s) >= 0) {
      truth = s;
      break;
    }
  }
  int c = lone_candidate(truth);
  if (c < 0) {
    log_message("singset\n", 3);
    return 0;
  }
  int r = can_row(c), k = can_col(c), d = can_digit(c), b = cell_box(r, k);

  int placed = 0;
  for (int cell = 0; cell < NCELLS; cell++)
    if (g_can_state[cell * 9 + d] == CAN_TRUE) placed++;
  // Eight cells already hold this digit, so the candidate is its ninth and last placement. This is
  // tested first and wins over a full house.
  if (placed == 8) {
    set_class_name("Single, Last Digit", METHOD_LAST_DIGIT);
    return 1;
  }
  int row_sets[9], col_sets[9], box_sets[9];
  for (int dd = 0; dd < 9; dd++) {
    row_sets[dd] = set_id_r(r, dd);
    col_sets[dd] = set_id_c(k, dd);
    box_sets[dd] = set_id_b(b, dd);
  }
  // Eight empty digit sets leave this digit as the only one open in the row, so its cell is the
  // last to fill. These tests must precede the naked and hidden ones, whose conditions a full
  // house can also meet.
  if (count_empty_sets(row_sets) == 8) {
    set_class_name("Single, Full House, Row", METHOD_FULL_HOUSE);
    return 1;
  }
  if (count_empty_sets(col_sets) == 8) {
    set_class_name("Single, Full House, Column", METHOD_FULL_HOUSE);
    return 1;
  }
  if (count_empty_sets(box_sets) == 8) {
    set_class_name("Single, Full House, Box", METHOD_FULL_HOUSE);
    return 1;
  }
  // Which of the candidate's sets (R, C, N, B) hold it alone.
  const int own[4] = {set_id_r(r, d), set_id_c(k, d), set_id_n(r, k), set_id_b(b, d)};
  // Counts how many of the four sets hold the candidate alone. The position kept in last matters
  // only when the count is 1, and own must stay in the order of kOneHouse.
  int alone = 0, last = -1;
  for (int j = 0; j < 4; j++)
    if (g_set_count[own[j]] == 1) {
      alone++;
      last = j;
    }
  static const char* const kOneHouse[4] = {"Single, Hidden, Row", "Single, Hidden, Column", "Single, Naked",
                                           "Single, Hidden, Box"};
  // Indexed by the count, so two sets give Two House and four give Last. Entry 1 is blank because
  // that case takes its name from kOneHouse.
  static const char* const kMany[5] = {"Single", "", "Single, Two House", "Single, Three House", "Single, Last"};
  if (alone == 1) set_class_name(kOneHouse[last], last == 2 ? METHOD_NAKED_SINGLE : METHOD_HIDDEN_SINGLE);
  else set_class_name(kMany[alone], METHOD_MULTI_HOUSE);
  return 1;
}

// Marks fins in g_method_colour and remembers the answer, so later calls do no work. The truth
// count is checked before the memo: a call refused for too many truths leaves the memo clear, and
// a later call with a higher limit can still compute.
int get_fins(int max_truths) {
  ClassStats& st = g_class_stats;
  class_trace("get_fins");
  if (st.ntruths < 2 || st.ntruths > max_truths) return 0;
  if (st.memo_flags & MEMO_FINS_FOUND) return st.has_fins;
  st.memo_flags |= MEMO_FINS_FOUND;
  st.has_fins = 0;
  memset(&g_method_colour, 0, sizeof g_method_colour);
  const NodeBitset& multi = st.multi_cands;
  int lim = class_node_limit();
  for (int e = next_bit_from(g_set_bits[VSET_ELIMS], 0); e >= 0 && e < lim;
       e = next_bit_from(g_set_bits[VSET_ELIMS], e + 1)) {
    const CandidateNode& nd = g_can_node[g_node_to_can[e]];
    for (int j = 0; j < 4; j++) {
      int s = nd.set[j];
      // Only counted links through an elimination matter, and below they must also contain a node
      // of multi_cands.
      if (s >= NSETS || !(st.set_role[s] & ROLE_LINK)) continue;
      bool link_meets_multi = false;
      for (int w = 0; w < NODE_WORDS; w++) link_meets_multi |= (g_set_bits[s].w[w] & multi.w[w]) != 0;
      if (!link_meets_multi) continue;
      for (int i = 0; i < st.ntruths; i++) {
        int t = st.truth_list[i];
        if (t < 0 || t >= NSETS) continue;
        u32 shared[NODE_WORDS];
        bool shared_multi = false;
        for (int w = 0; w < NODE_WORDS; w++) {
          shared[w] = g_set_bits[t].w[w] & g_set_bits[s].w[w];
          shared_multi |= (shared[w] & multi.w[w]) != 0;
        }
        if (!shared_multi) continue;
        // A fin is a node shared by truth and link but absent from multi_cands, provided another
        // shared node is in it. If they share nodes 4, 7 and 12 and multi_cands holds 4 and 7,
        // node 12 is the fin. The second pass waits for the whole first one, since the two kinds
        // of node may lie in different words.
        for (int w = 0; w < NODE_WORDS; w++) {
          u32 fins = shared[w] & ~multi.w[w];
          if (fins) {
            g_method_colour.w[w] |= fins;
            st.has_fins = 1;
          }
        }
      }
    }
  }
  return st.has_fins;
}

int class_kraken_set() {
  ClassStats& st = g_class_stats;
  class_trace("class_kraken_set");
  // Requires exactly one truth that reaches three others while all the rest reach two; any other
  // shape returns 0 with the name untouched.
  if (st.ntruths != st.hist_U[2] + 1 || st.hist_U[3] != 1) return 0;
  int plane = -1;
  for (int i = 0; i < st.ntruths; i++) {
    int s = st.truth_list[i];
    if (s >= 0 && s < NCONSTRAINTS && popcount_bits(g_set_bits[s]) == 3) {
      // Sets come in blocks of 81 in the order row, column, cell, box, which the three tables
      // below follow. Set 170 gives 170 / 81 = 2, a cell.
      plane = s / 81;
      break;
    }
  }
  if (plane < 0) return 0;
  static const int kIds[4] = {METHOD_KRAKEN_ROW, METHOD_KRAKEN_COLUMN, METHOD_KRAKEN_CELL, METHOD_KRAKEN_BOX};
  static const char* const kLoop[4] = {"Kraken Row, Loop", "Kraken Column, Loop", "Kraken Cell, Loop",
                                       "Kraken Box, Loop"};
  static const char* const kOverlap[4] = {"Kraken Row, 3-Way Overlap", "Kraken Column, 3-Way Overlap",
                                          "Kraken Cell, 3-Way Overlap", "Kraken Box, 3-Way Overlap"};
  if (st.rank == 1 && st.max_elim_links == 2) {
    // Must run before has_fins is read, as it fills that field. Fins together with no_min_cover
    // turn the kraken loop into a finned chain, named by whether it uses a single digit.
    get_fins(6);
    if (st.no_min_cover && st.has_fins) {
      if (st.ndigits < 2) set_class_name("Finned 1-Digit Chain", METHOD_FINNED_1D_CHAIN);
      else set_class_name("Finned Chain", METHOD_FINNED_CHAIN);
    } else {
      set_class_name(kLoop[plane], kIds[plane]);
    }
    return 1;
  }
  if (st.rank == 2 && st.max_elim_links == 3) {
    set_class_name(kOverlap[plane], kIds[plane]);
    return 1;
  }
  // Other pairs of rank and link count are declined, which lets class_rank2 go on to its later
  // tests.
  return 0;
}
