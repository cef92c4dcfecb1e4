// Names of singles and one-digit logics: technique fixtures classified as the step solver does,
// the fins of finned fish, kraken sets, and shapes built candidate by candidate.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "engine/candidate_nodes.h"
#include "engine/edit_buffer.h"
#include "engine/logic_eval.h"
#include "engine/requests.h"
#include "solver/classifier.h"
#include "solver/method_table.h"
#include "solver/single_set_naming.h"
#include "support/engine_reset.h"
#include "support/grid_names.h"
#include "naming_fixtures.h"
#include "support/fake_window_ops.h"

namespace {

void after_load() {
  rebuild_candidate_model();
  reset_edit_buffer();
  g_fake_windows.clear();
  g_stop = 0;
}

// A library grid: givens ('+' before placed digits), then "<digit><row><column>" deleted.
void load_grid(const std::string& givens, const std::string& deleted) {
  std::string puzzle;
  for (char ch : givens)
    if (ch != '+') puzzle += ch;
  reset_engine_state();
  load_puzzle_candidates(puzzle.c_str());
  std::stringstream ss(deleted);
  std::string w;
  while (ss >> w) {
    int c = cand(w[1] - '0', w[2] - '0', w[0] - '0');
    if (g_can_state[c] & CAN_OPEN) g_can_state[c] = 0;
  }
  after_load();
}

// A grid of digit `digit` whose open candidates are the cells listed as "<row><column>".
void load_digit(int digit, const std::string& cells) {
  reset_engine_state();
  memset(g_can_state, 0, sizeof g_can_state);
  memset(g_digit_grid, 0, sizeof g_digit_grid);
  std::stringstream ss(cells);
  std::string w;
  while (ss >> w) g_can_state[cand(w[0] - '0', w[1] - '0', digit)] = CAN_OPEN;
  after_load();
}

TechniqueLine technique(const std::string& name) {
  for (const TechniqueLine& t : read_technique_file("naming_techniques.txt"))
    if (t.name == name) return t;
  ADD_FAILURE() << "no technique " << name;
  return {};
}

int classify_technique(const std::string& name) {
  TechniqueLine t = technique(name);
  load_grid(t.givens, t.deleted);
  return evaluate_and_classify(make_named_path(t.truths, t.links));
}

}  // namespace

TEST(SingleSetNaming, TechniqueFixtures) {
  struct Want {
    const char* technique;
    int rank, method;
    const char* name;
  } wants[] = {
      {"naked single", 0, 3, "Single, Naked"},
      {"hidden single row", 0, 2, "Single, Hidden, Row"},
      {"hidden single column", 0, 2, "Single, Hidden, Column"},
      {"hidden single box", 0, 2, "Single, Hidden, Box"},
      {"two house single", 0, 6, "Single, Two House"},
      {"full house row", 0, 5, "Single, Full House, Row"},
      {"full house column", 0, 5, "Single, Full House, Column"},
      {"full house box", 0, 5, "Single, Full House, Box"},
      {"three house single", 0, 6, "Single, Three House"},
      {"last digit", 0, 4, "Single, Last Digit"},
      {"x-wing columns", 0, 110, "X-Wing, Columns c15/r25 "},
      {"sashimi x-wing", 1, 130, "X-Wing, Sashimi, Rows"},
      {"sashimi jellyfish", 1, 132, "Jellyfish, Sashimi Columns c1357/r4679b9 "},   // its fin box holds no base candidate
      {"finned swordfish cycle", 1, 36, "X-Cycle, Finned, Columns"},
      {"skyscraper", 1, 34, "Skyscraper, Columns"},
      {"skyscraper dual end", 1, 34, "Skyscraper, Columns, Dual End"},
      {"two string kite", 1, 26, "Two String Kite"},
      {"turbot fish", 1, 31, "Turbot Fish"},
      {"empty rectangle", 1, 28, "Empty Rectangle, Filled"},
      {"x-chain", 1, 186, "X-Chain"},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.technique);
    ASSERT_EQ(classify_technique(w.technique), 1);
    EXPECT_EQ(g_class_stats.rank, w.rank);
    EXPECT_EQ(g_class_method_id, w.method);
    EXPECT_EQ(g_paths[g_cur_path].method_id, w.method);
    EXPECT_STREQ(g_class_name, w.name);
    EXPECT_GE(method_row_of_id(w.method), 0);
  }
}

// Shapes built from the candidates of one digit, for the names no library line gives.
TEST(SingleSetNaming, OneDigitShapes) {
  struct Shape {
    const char* what;
    const char* cells;   // open candidates of digit 1, "<row><column>"
    const char* truths;
    const char* links;
    int rank, method;
    const char* name;
    u32 flags;           // class flags the one-digit stage adds
  } shapes[] = {
      {"box links", "11 14 22 25 33 36", "R11 R21", "B11 B21", 0, 117, "X-Wing, Franken, Rows r12/b12 ",
       CLASS_FRANKEN | CLASS_ONE_DIGIT_NAMED},
      {"bilocal rows in a ring", "11 14 44 47 71 77 51", "R11 R41 R71", "C11 C41 C71", 0, 35, "X-Cycle (loop)", CLASS_ONE_DIGIT_NAMED},
      {"finned swordfish", "11 12 14 41 44 47 74 77 31", "R11 R41 R71", "C11 C41 C71 B11", 1, 136,
       "Swordfish, Finned, Rows r147/c147b1 ", CLASS_FINNED | CLASS_ONE_DIGIT_NAMED},
      {"seven rows", "11 12 13 14 15 16 17 21 22 23 24 25 26 27 31 32 33 34 35 36 37 41 42 43 44 45 46 47 "
                     "51 52 53 54 55 56 57 61 62 63 64 65 66 67 71 72 73 74 75 76 77 81",
       "R11 R21 R31 R41 R51 R61 R71", "C11 C21 C31 C41 C51 C61 C71", 0, 115, "Rank 0 One-Digit Layer", CLASS_ONE_DIGIT_NAMED},
      // A three-candidate box whose candidates each start a chain to r5c9, seen by three links.
      {"kraken box", "11 22 33 15 55 28 39 43 47 59", "B11 C51 B31 R41", "R11 R21 C31 R51 C91 B61", 2, 171,
       "Kraken Box, 3-Way Overlap", CLASS_ONE_DIGIT_NAMED},
      // An X-Wing whose r5c9 fin reaches r9c1 through box 9: the one elimination lies in a link
      // joining two truths and in one that does not.
      {"kraken x-wing", "11 15 51 55 59 91 89 97", "R11 R51 B91", "C11 C51 C91 R91", 1, 163, "Kraken X-Wing, Rows",
       CLASS_ONE_DIGIT_NAMED},
      {"two box truths", "11 12 21 18 29 15 44 46 55", "B11 B31 R41", "R11 R21 B51", 0, 29, "Double Empty Rectangle",
       CLASS_ONE_DIGIT_NAMED},
      {"row and column in boxes", "11 12 23 45 65 55", "R11 C51", "B11 B51", 0, 117, "X-Wing, Mutant r1c5/b15 ",
       CLASS_MUTANT | CLASS_ONE_DIGIT_NAMED},
      // Truths that share r1c1 and r1c5: not ranked, named after their size.
      {"shared candidates", "11 15 51 55 59", "R11 C11 C51", "R51", -1, 143, "Swordfish, Endofins  r1c15/r5 ",
       CLASS_ONE_DIGIT_NAMED},
      // Two candidates of the row in one box link: the kite is grouped, and kites skip the flags
      // of the fish words.
      {"grouped kite", "12 13 17 21 71 77", "R11 C11", "B11 C71 R71", 1, 27, "Two String Kite,Grouped", CLASS_GROUPED},
  };
  for (const Shape& k : shapes) {
    SCOPED_TRACE(k.what);
    load_digit(1, k.cells);
    ASSERT_EQ(evaluate_and_classify(make_named_path(k.truths, k.links)), 1);
    EXPECT_EQ(g_class_stats.rank, k.rank);
    EXPECT_EQ(g_class_method_id, k.method);
    EXPECT_STREQ(g_class_name, k.name);
    const u32 stage_flags = CLASS_GROUPED | CLASS_FRANKEN | CLASS_MUTANT | CLASS_FINNED | CLASS_SASHIMI |
                            CLASS_ONE_DIGIT_NAMED | CLASS_COMPLEX_FISH;
    EXPECT_EQ(g_class_stats.class_flags & stage_flags, k.flags);
    EXPECT_EQ(g_paths[g_cur_path].class_flags & stage_flags, k.flags);
  }
}

namespace {
const char* const kFinnedSwordfish = "11 12 14 41 44 47 74 77 31";   // fin r1c2, target r3c1
}

// The fins of a finned fish: the truth candidates that share a link with a multiply covered
// candidate but lie outside the cover lines, once per classification.
TEST(SingleSetNaming, FinsOfFinnedFish) {
  load_digit(1, kFinnedSwordfish);
  ASSERT_EQ(evaluate_and_classify(make_named_path("R11 R41 R71", "C11 C41 C71 B11")), 1);
  NodeBitset want{};
  bit_set(want, g_can_to_node[cand(1, 2, 1)]);
  EXPECT_EQ(memcmp(&g_method_colour, &want, sizeof want), 0);
  EXPECT_EQ(g_class_stats.has_fins, 1);
  EXPECT_EQ(get_fins(2), 0);   // more truths than asked for
  memset(&g_method_colour, 0, sizeof g_method_colour);
  EXPECT_EQ(get_fins(8), 1);   // remembered, not searched again
  EXPECT_EQ(popcount_bits(g_method_colour), 0);

  // A new classification forgets them: the sashimi X-Wing has no multiply covered candidate.
  TechniqueLine t = technique("sashimi x-wing");
  load_grid(t.givens, t.deleted);
  ASSERT_EQ(evaluate_and_classify(make_named_path(t.truths, t.links)), 1);
  EXPECT_EQ(g_class_stats.has_fins, 0);
  EXPECT_EQ(popcount_bits(g_method_colour), 0);
  EXPECT_FALSE(g_class_stats.class_flags & CLASS_FINNED);
}

TEST(SingleSetNaming, KrakenSetByRankAndPlane) {
  load_digit(1, "11 22 33 15 55 28 39 43 47 59");
  ASSERT_EQ(evaluate_and_classify(make_named_path("B11 C51 B31 R41", "R11 R21 C31 R51 C91 B61")), 1);
  ClassStats& st = g_class_stats;
  st.rank = 1;
  st.max_elim_links = 2;
  EXPECT_EQ(class_kraken_set(), 1);
  EXPECT_STREQ(g_class_name, "Kraken Box, Loop");
  EXPECT_EQ(g_class_method_id, 171);
  st.rank = 3;
  EXPECT_EQ(class_kraken_set(), 0);

  // A three-candidate virtual set is no kraken set: no plane names it.
  st.rank = 2;
  st.max_elim_links = 3;
  NodeBitset saved = g_set_bits[VSET_MARKED];
  bits_clear(g_set_bits[VSET_MARKED]);
  for (int c : {cand(1, 1, 1), cand(2, 2, 1), cand(3, 3, 1)}) bit_set(g_set_bits[VSET_MARKED], g_can_to_node[c]);
  const i16 truths[4] = {VSET_MARKED, (i16)sets_of("C51")[0], (i16)sets_of("B31")[0], (i16)sets_of("R41")[0]};
  const i16* list = st.truth_list;
  st.truth_list = truths;
  EXPECT_EQ(class_kraken_set(), 0);
  st.truth_list = list;
  g_set_bits[VSET_MARKED] = saved;

  // Two chains of one truth each: no truth reaches three others.
  TechniqueLine t = technique("x-chain");
  load_grid(t.givens, t.deleted);
  ASSERT_EQ(evaluate_and_classify(make_named_path(t.truths, t.links)), 1);
  EXPECT_EQ(class_kraken_set(), 0);
}

// class_single refuses a truth of more than one candidate.
TEST(SingleSetNaming, SingleRefusesATruthOfSeveralCandidates) {
  TechniqueLine t = technique("x-wing columns");
  load_grid(t.givens, t.deleted);
  ASSERT_EQ(evaluate_and_classify(make_named_path(t.truths, t.links)), 1);
  g_fake_windows.clear();
  EXPECT_EQ(class_single(0), 0);
  EXPECT_EQ(class_single(1), 0);
  EXPECT_TRUE(g_fake_windows.logged("singset\n", 3));
}

// The names of rank 2 and above, and of a logic without a cover, by the statistics that decide
// them: the kraken box's statistics with its rank, eliminations, overlap and fins changed.
TEST(SingleSetNaming, HigherRanksByTheirStatistics) {
  load_digit(1, "11 22 33 15 55 28 39 43 47 59");
  ASSERT_EQ(evaluate_and_classify(make_named_path("B11 C51 B31 R41", "R11 R21 C31 R51 C91 B61")), 1);
  ClassStats& st = g_class_stats;
  EXPECT_STREQ(st.fish_sets_text, "r4c5b13/r125c39b6 ");
  const ClassStats saved = st;
  struct Case {
    int rank, min_elim, max_elim, overlap, fins;
    int method;
    const char* name;
  } cases[] = {
      {2, 3, 3, 1, 1, 158, "Jellyfish, 3-Way Overlap r4c5b13/r125c39b6 "},   // finned: no kraken set
      {2, 2, 2, 1, 0, 151, "Jellyfish, r4c5b13/r125c39b6 , reduced"},
      {2, 2, 2, 0, 0, 158, "Complex Jellyfish r4c5b13/r125c39b6 "},
      {2, 3, 2, 1, 0, 158, "Complex Jellyfish r4c5b13/r125c39b6 "},
      {4, 3, 4, 1, 0, 151, "Jellyfish, r4c5b13/r125c39b6 , reduced"},
      {4, 5, 5, 1, 0, 158, "Complex Jellyfish r4c5b13/r125c39b6 "},
      {-1, 3, 3, 0, 0, 252, "Odd Complex Fish"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    st = saved;
    st.rank = k.rank;
    st.min_elim_links = (u8)k.min_elim;
    st.max_elim_links = (u8)k.max_elim;
    st.max_overlap = (u8)k.overlap;
    st.memo_flags |= MEMO_FINS_FOUND;
    st.has_fins = (u8)k.fins;
    EXPECT_EQ(class_onedigit(), 1);
    EXPECT_EQ(g_class_method_id, k.method);
    EXPECT_STREQ(g_class_name, k.name);
    EXPECT_TRUE(st.class_flags & CLASS_ONE_DIGIT_NAMED);
  }
  // Eight truths or more take the large names, whose text has no set lists.
  st = saved;
  st.ntruths = 8;
  st.rank = 2;
  st.min_elim_links = 2;
  st.max_overlap = 1;
  EXPECT_EQ(class_onedigit(), 1);
  EXPECT_STREQ(g_class_name, "Large Fish, reduced");
  EXPECT_EQ(g_class_method_id, 154);
  EXPECT_STREQ(st.fish_sets_text, "");
  st.max_overlap = 0;
  EXPECT_EQ(class_onedigit(), 1);
  EXPECT_STREQ(g_class_name, "Large Complex Fish ");
  EXPECT_EQ(g_class_method_id, 161);
}
