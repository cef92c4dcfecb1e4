/*
 * Checks how set and candidate ids turn into text and how typed set names turn back into ids.
 * Tables pin exact strings for the edges of each id range, and random runs check that parsing
 * stays in bounds and that a compressed set list decodes to the ids it was made from. Tests that
 * need node numbers use a fixture that loads a puzzle and rebuilds the candidate model, because
 * those numbers exist only for a loaded grid. The last test builds a small generation in the perm
 * ring by hand and looks up its members.
 */
#include "engine/set_notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "engine/candidate_nodes.h"
#include "engine/perm_ring.h"
#include "support/engine_reset.h"
#include "puzzle_fixtures.h"

namespace {

// Id 4 is row 1, digit 5 (4 / 9 = 0, 4 % 9 = 4), so it reads R15, or 5R1 with the digit first.
// Cell names have no digit to move: id 170 = 162 + 8 is row 1, column 9 and keeps that order in
// both forms, N19 and 1N9.
TEST(SetNames, BothOrdersAndInvalidIds) {
  struct Case {
    int id;
    const char *plane_first, *digit_first;
  } cases[] = {
      {0, "R11", "1R1"},   {4, "R15", "5R1"},   {80, "R99", "9R9"},  {81, "C11", "1C1"},
      {162, "N11", "1N1"}, {170, "N19", "1N9"}, {242, "N99", "9N9"}, {243, "B11", "1B1"},
      {323, "B99", "9B9"}, {324, "V11", "1V1"}, {325, "V12", "2V1"}, {326, "***", "***"},
      {-1, "***", "***"},  {511, "***", "***"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(set_name(c.id).s, c.plane_first) << c.id;
    EXPECT_STREQ(set_name_digit_first(c.id).s, c.digit_first) << c.id;
    std::string lower = c.plane_first;
    // The invalid name has no plane letter, so it reads the same in lower case.
    if (lower != "***") lower[0] = (char)tolower(lower[0]);
    EXPECT_EQ(set_name_lower(c.id).s, lower) << c.id;
  }
  // The top flag bit asks for the link letter and is otherwise ignored.
  EXPECT_STREQ(set_name((int)(5 | SET_LOWER_FLAG)).s, "r16");
  EXPECT_STREQ(set_name_digit_first((int)(170 | SET_LOWER_FLAG)).s, "1n9");
  EXPECT_STREQ(set_name_digit_first_lower(4).s, "5r1");
  // The flag must not turn an invalid id into a name.
  EXPECT_STREQ(set_name((int)(326 | SET_LOWER_FLAG)).s, "***");
}

class CandidateNames : public ::testing::Test {
 protected:
  // The order matters: the reset clears what an earlier test left, and the rebuild numbers the
  // nodes from the candidates just loaded.
  void SetUp() override {
    reset_engine_state();
    load_puzzle_candidates(read_puzzles("logic_puzzles.txt").at(0).c_str());
    rebuild_candidate_model();
  }
};

// Without CN_NODE the index is a candidate, 0 to 728: 14 is row 1, column 2, digit 6 (14 / 9 = 1,
// 14 % 9 = 5). With CN_NODE it is a node number that must lie below g_inode. An invalid index
// gives pxxx in both forms.
TEST_F(CandidateNames, IndicesNodesAndInvalidOnes) {
  struct Case {
    int index, flags;
    const char *name, *drc;
  } cases[] = {
      {0, 0, "p111", "1r1c1"},        {728, 0, "p999", "9r9c9"},   {14, 0, "p126", "6r1c2"},
      {0, CN_PREFIX_A, "a111", "1r1c1"}, {0, CN_NO_PREFIX, "111", "1r1c1"},
      {729, 0, "pxxx", "pxxx"},       {-1, 0, "pxxx", "pxxx"},     {-729, CN_NODE, "pxxx", "pxxx"},
      {g_inode, CN_NODE, "pxxx", "pxxx"},   // a node number of an earlier, larger numbering
      {729, CN_NODE, "pxxx", "pxxx"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(candidate_name(c.index, c.flags).s, c.name) << c.index << "/" << c.flags;
    EXPECT_STREQ(candidate_name_drc(c.index, c.flags).s, c.drc) << c.index << "/" << c.flags;
  }
  // The highest valid node, one below the rejected g_inode; its expected name is worked out from
  // the candidate behind it.
  int last = g_inode - 1, can = g_node_to_can[last];
  char expect[16];
  snprintf(expect, sizeof expect, "p%d%d%d", can / 81 + 1, can / 9 % 9 + 1, can % 9 + 1);
  EXPECT_STREQ(candidate_name(last, CN_NODE).s, expect);
}

// Mode 0 writes digit, row and column with letters, mode 1 the three digits alone, and mode 2 just
// the mark and a dot, with '+' shown as '&'. An invalid index writes nothing and returns 0.
TEST_F(CandidateNames, WriteCandidateModes) {
  struct Case {
    int index, mark, mode;
    const char* text;
  } cases[] = {
      {14, '+', 0, "6r1c2+"}, {14, '+', 1, "612+"}, {14, '+', 2, "&."}, {14, 'x', 2, "x."},
      {14, 'Q', 0x2002, "Q."},  // bits above the low twelve other than the node bit are ignored
      {729, '+', 0, ""},        {-3, '+', 1, ""},   {g_inode, '+', WC_NODE | 1, ""},
      {-1, '+', WC_NODE, ""},
  };
  for (const Case& c : cases) {
    char out[8];
    // The filler makes a stray write visible. The longest text has 6 characters, so out[n] stays
    // inside the 8 bytes.
    memset(out, '#', sizeof out);
    int n = write_candidate(out, c.index, c.mark, c.mode);
    EXPECT_EQ(std::string(out, n), c.text) << c.index << "/" << c.mode;
    EXPECT_EQ(out[n], '#') << "no terminator and nothing past the text";
  }
  char out[8];
  int can = g_node_to_can[0];
  ASSERT_EQ(write_candidate(out, 0, '*', WC_NODE | 1), 4);
  EXPECT_EQ(out[0], '1' + can % 9);
}

// Spaces and unknown characters are skipped but count as read: "N 3 5" reads 5 characters and
// gives 162 + 2 * 9 + 4 = 184. Letter and digits must come in that order, so 12R fails. V13 parses
// to 326 although set_name has no name for that id.
TEST(ParseSetName, TypedNames) {
  struct Case {
    const char* text;
    int id;
    int consumed;  // characters read, -1 to skip the check
  } cases[] = {
      {"r12", 1, 3},   {"b99", 323, 3}, {"N 3 5", 184, 5}, {"xR12", 1, 4},  {"V13", 326, 3},
      {"R10", 511, 3}, {"R1", 511, 2},  {"12R", 511, 3},   {"RRR", 511, 3}, {"", 511, 0},
      {"c34 r11", 81 + 2 * 9 + 3, 3},   // stops after the third accepted character
      {"....................R12", 511, 20},  // reads at most 20 characters
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(parse_set_name(c.text, &end, '1'), c.id) << c.text;
    if (c.consumed >= 0) {
      EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
  }
  // Null text is invalid, and a caller that does not need the end position may pass null for it.
  EXPECT_EQ(parse_set_name(nullptr, nullptr, '1'), SET_NAME_INVALID);
  EXPECT_EQ(parse_set_name("R12", nullptr, '1'), 1);
}

TEST(ParseSetName, MutatedTextStaysInBounds) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(1234);
  const std::string seeds[] = {"R12", "b99", "N 3 5", "V12", "c45"};
  for (int round = 0; round < 20000; round++) {
    std::string text = seeds[round % 5];
    int edits = 1 + (int)(rng() % 4);
    for (int e = 0; e < edits; e++) {
      // The position may equal the length, so an insertion can append; the other two edits skip
      // that position.
      size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
      char ch = (char)(rng() % 256);
      switch (rng() % 3) {
        case 0: text.insert(text.begin() + (long)at, ch); break;
        case 1: if (at < text.size()) text[at] = ch; break;
        default: if (at < text.size()) text.erase(at, 1); break;
      }
    }
    // Exactly the characters of the text, no terminator after them: a read past the end would
    // be caught by the address sanitizer.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    const char* end = nullptr;
    int id = parse_set_name(buf.data(), &end, '1');
    // The upper bound is V99, 404: the parser accepts any two digits after V.
    ASSERT_TRUE(id == SET_NAME_INVALID || (id >= 0 && id <= 324 + 8 * 9 + 8)) << text;
    ASSERT_GE(end, buf.data());
    ASSERT_LE(end, buf.data() + std::min<size_t>(20, text.size()));
  }
}

// Ids that share a plane and one coordinate merge. Ids 1, 4 and 19 are digit 2 in row 1, digit 5
// in row 1 and digit 2 in row 3, so digit 2 collects rows 1 and 3 as 2R13 and 5R1 stays alone.
// Groups follow the plane order V, R, C, N, B, not the id order.
TEST(SetListText, CanonicalGroups) {
  struct Case {
    std::vector<i16> ids;
    int flags;
    const char* text;
  } cases[] = {
      {{1, 4, 19}, 0, "{2R13 5R1}"},
      {{1, 4}, 0, "{25R1}"},
      {{163, 166}, 0, "{1N25}"},
      {{163, 181}, 0, "{13N2}"},
      {{324}, 0, "{1V1}"},
      {{324, 325}, 0, "{12V1}"},
      {{0, 81, 162, 243, 324}, 0, "{1V1 1R1 1C1 1N1 1B1}"},
      {{}, 0, "{}"},
      {{}, SL_NO_BRACES, ""},
      {{1, 4, 19}, 7, "r13 r1"},
      {{1, 4, 19}, SL_LOWER, "{2r13 5r1}"},
      {{1, 1, 4, 19, 19}, 0, "{2R13 5R1}"},               // repeated ids
      {{(i16)(1 | 0x200), 4, 19}, 0, "{2R13 5R1}"},       // ids read through the mask 0x1ff
  };
  for (const Case& c : cases) {
    char out[SET_LIST_TEXT_MAX];
    set_list_text(c.ids.data(), (int)c.ids.size(), out, c.flags);
    EXPECT_STREQ(out, c.text);
  }
}

// Reads a set-list text back: every group is digits, a plane letter and digits, and names the
// cross product of the digits before the letter and those after it.
std::set<int> decode_set_list(const std::string& text) {
  std::set<int> ids;
  // Drops the braces, so the text must have been written with them and with upper-case letters.
  std::string body = text.substr(1, text.size() - 2);
  size_t pos = 0;
  while (pos < body.size()) {
    size_t end = body.find(' ', pos);
    if (end == std::string::npos) end = body.size();
    std::string group = body.substr(pos, end - pos);
    size_t letter = group.find_first_of("RCNBV");
    std::string before = group.substr(0, letter), after = group.substr(letter + 1);
    for (char b : before)
      for (char a : after) {
        // For R, C and B the digit stands before the letter and the unit after it; for N the row
        // stands before and the column after. 13N2 thus gives 162 + 1 and 162 + 19.
        int x = b - '1', y = a - '1';
        switch (group[letter]) {
          case 'R': ids.insert(y * 9 + x); break;
          case 'C': ids.insert(81 + y * 9 + x); break;
          case 'B': ids.insert(243 + y * 9 + x); break;
          case 'N': ids.insert(162 + x * 9 + y); break;
          // V ids depend on the leading digit alone; the 1 after the letter adds nothing.
          case 'V': ids.insert(324 + x); break;
        }
      }
    pos = end + 1;
  }
  return ids;
}

TEST(SetListText, RandomListsReadBackAsTheirSets) {
  std::mt19937 rng(77);
  for (int round = 0; round < 3000; round++) {
    std::vector<i16> ids;
    int n = (int)(rng() % 40);
    int plane_bias = (int)(rng() % 6);  // sometimes one plane only, to build long groups
    for (int i = 0; i < n; i++) {
      int id = (int)(rng() % NSETS);
      // Bias 0 to 3 confines the list to one block of 81 ids; 4 and 5 leave the draw over all
      // sets.
      if (plane_bias < 4) id = plane_bias * 81 + (int)(rng() % 81);
      ids.push_back((i16)id);
    }
    char out[SET_LIST_TEXT_MAX];
    set_list_text(ids.data(), n, out, 0);
    std::set<int> expect(ids.begin(), ids.end());
    ASSERT_EQ(decode_set_list(out), expect) << out;
  }
  // The longest text: every set id.
  std::vector<i16> all;
  for (int s = 0; s < NSETS; s++) all.push_back((i16)s);
  char out[SET_LIST_TEXT_MAX];
  set_list_text(all.data(), NSETS, out, 0);
  // Strictly less, so the terminator fits too.
  EXPECT_LT(strlen(out), (size_t)SET_LIST_TEXT_MAX);
  EXPECT_EQ(decode_set_list(out).size(), (size_t)NSETS);
}

TEST_F(CandidateNames, PermCandidateOfSetReadsTheShownPerm) {
  // A set of three members expanded from one empty perm: perm k holds member k.
  int s = -1;
  for (int id = 0; id < NCONSTRAINTS && s < 0; id++)
    if (g_set_members[id].count == 3) s = id;
  ASSERT_GE(s, 0);
  // Rewinds the ring and clears the covered nodes, so that the expansion starts from the single
  // empty perm and yields one perm for each member.
  g_perm_start = g_gen_start = g_prev_gen_start = g_perm_next = 0;
  bits_clear(g_covered);
  clear_next_perm(1);
  ASSERT_EQ(expand_perms(s), 0);
  ASSERT_EQ(current_generation_size(), 3);
  for (int n = 0; n < 3; n++) EXPECT_EQ(perm_candidate_of_set(n, s), n);
  // Only perm numbers 0 to 2 exist in this generation.
  EXPECT_EQ(perm_candidate_of_set(3, s), -1);
  EXPECT_EQ(perm_candidate_of_set(-1, s), -1);
  EXPECT_EQ(perm_candidate_of_set(0, NSETS), -1);
  // A set none of whose members is in the perm.
  int other = -1;
  for (int id = 0; id < NCONSTRAINTS && other < 0; id++) {
    bool shares = false;
    for (int w = 0; w < NODE_WORDS; w++) shares |= (g_set_bits[id].w[w] & g_set_bits[s].w[w]) != 0;
    // The set must have members, so that the -1 below comes from the missing overlap and not from
    // an empty set.
    if (g_set_count[id] > 0 && !shares) other = id;
  }
  ASSERT_GE(other, 0);
  EXPECT_EQ(perm_candidate_of_set(0, other), -1);
}

}  // namespace
