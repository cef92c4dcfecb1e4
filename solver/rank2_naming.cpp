/*
 * Names a rank-2 logic by trying one shape after another; the first that fits sets the name and
 * returns. The decisions rest on the counts in g_class_stats, above all hist_U, which tells how
 * many truths reach a given number of others. Pure chains come first, then all-cell logics through
 * their ALS cover, one-branch kraken sets and two exact signatures, and the loosest names come
 * last, so moving a test changes which name wins.
 */
#include "solver/rank2_naming.h"
#include "solver/class_name_helpers.h"

#include <cstdio>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/link_cover.h"
#include "engine/log_format.h"
#include "engine/logic_eval.h"
#include "solver/als_naming.h"
#include "solver/classifier.h"
#include "solver/single_set_naming.h"

constexpr int METHOD_KRAKEN_END = 173;
constexpr int METHOD_CHAIN_REDUCED = 198;
constexpr int METHOD_BRANCHED_REDUCED = 200;

constexpr u32 CLASS_GENERIC_CHAIN = 0x1000; // the last fallback named a plain chain
constexpr u32 SIG_BRANCHED_CHAIN = 0x14902E0;
constexpr u32 SIG_THREE_WAY_CHAIN = 0x16D0090;
constexpr u32 SIGNATURE_BITS = 0x3FFFFFF;   // the low 26 bits the signatures are matched on
constexpr int PLANE_CELLS = 2;
constexpr u8 ROLE_LINK = 0x02;

int class_rank2() {
  ClassStats& st = g_class_stats;
  if (st.rank != 2) return 0;
  class_trace("class_rank2");
  class_trace("class_r2chain");
  const u8* U = st.hist_U;
  int n = st.ntruths;
  // The smallest elimination link count must be at most 2 and some overlap must exist: 2 with
  // max_overlap 1 is reduced, 3 with the same overlap is not.
  bool reduced = st.min_elim_links <= 2 && st.max_overlap != 0;

  // A chain: every truth reaches exactly two others.
  if (U[2] == n) {
    class_trace("class_r2_kraken");
    bool kraken = kraken_pattern();
    // Overlap is tested before reduction, so a chain that meets both gets the overlap name. A
    // kraken chain with two links that is not reduced ends up under Other Chains.
    if (kraken && st.max_elim_links == 3) {
      set_class_name("Kraken End Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
    } else if (kraken && st.max_elim_links == 2 && reduced) {
      set_class_name("Kraken End Chain, reduced", METHOD_KRAKEN_END);
    } else if (st.max_elim_links == 3) {
      set_class_name("Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
    } else if (reduced) {
      set_class_name("Chain, Reduced", METHOD_CHAIN_REDUCED);
    } else {
      set_class_name("Other Chains", METHOD_RANK_N);
    }
    return 1;
  }

  // All truths cells: named through their ALS cover when one holds an ALS.
  if (st.truths_in[PLANE_CELLS] == n) {
    class_trace("class_rank2_als");
    if (find_als_covers(7) && g_dlx_count) {
      st.als_pick = (i16)best_als_cover();
      // From here the answer of the ALS naming is passed on as it is, even when it is 0.
      if (st.als_pick != -1 && st.als_form > 3) return class_rank1_als_nn_pro();
    }
    set_class_name("All Cell Rank 2 Logic", METHOD_RANK_N);
    return 1;
  }

  if (class_kraken_set()) return 1;

  class_trace("class_r2vector");
  u32 sig = st.signature & SIGNATURE_BITS;
  if (reduced && sig == SIG_BRANCHED_CHAIN) {
    // With rank 2 and five truths, a dual end needs 2 + 5 + 2 = 9 links, at least two eliminations
    // and nset_stat at zero.
    bool dual = st.rank + n + 2 == st.nlinks && g_nelims >= 2 && st.nset_stat == 0;
    set_class_name(dual ? "Branched Chain, reduced, Dual End" : "Branched Chain, reduced", METHOD_BRANCHED_REDUCED);
    return 1;
  }
  if (!reduced && sig == SIG_THREE_WAY_CHAIN) {
    set_class_name("Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
    return 1;
  }

  class_trace("class_r2chain_1b");
  // class_kraken_set looks for this same shape, so it arrives here only after that call declined,
  // for instance because max_elim_links is not 3.
  bool one_three_way = n == U[2] + 1 && U[3] == 1;
  class_trace("class_r2chain_2b");
  bool branched = U[1] == 0 && ((n == U[2] + 2 && U[3] == 2) || (n == U[2] + 1 && U[3] == 0 && U[4] == 1));
  class_trace("class_r2chain_nb");
  // A truth reaching three others weighs 1 and one reaching four weighs 2: U[3] = 2 with U[4] = 0
  // gives 2 and passes, U[3] = 1 with U[4] = 1 gives 3 and fails.
  bool few_branches = U[3] <= 2 && U[3] + 2 * U[4] < 3;
  if (!one_three_way && !branched && few_branches) {
    class_trace("class_r2_kraken");
    if (kraken_pattern() && st.max_elim_links == 3) set_class_name("Kraken End Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
    else if (kraken_pattern() && st.max_elim_links == 2 && reduced) set_class_name("Kraken End Chain, reduced", METHOD_KRAKEN_END);
    else if (reduced) set_class_name("Rank 2 Logic, reduced", METHOD_RANK_REDUCED);
    else set_class_name("Rank 2 Logic,", METHOD_RANK_N);
    return 1;
  }

  if (st.max_elim_links == 3) {
    set_class_name("Chain, 3-Way Overlap", METHOD_3WAY_OVERLAP);
  } else if (reduced) {
    set_class_name("Chain, Reduced", METHOD_CHAIN_REDUCED);
    // Only the two plain chain names carry this flag; the overlap name above leaves it unset.
    st.class_flags |= CLASS_GENERIC_CHAIN;
  } else {
    set_class_name("Other Chains", METHOD_RANK_N);
    st.class_flags |= CLASS_GENERIC_CHAIN;
  }
  return 1;
}
