// The compact candidate notation: the cases of its greedy grouping, and random mark arrays read
// back by an independent decoder of the notation.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/candidate_model.h"
#include "files/compact_notation.h"

namespace {

int cand(int row, int col, int digit) { return (row - 1) * 81 + (col - 1) * 9 + (digit - 1); }

struct Decoded {
  std::set<int> elims, assigns;
  int groups = 0;
  bool ok = true;           // every group parsed, one line, column or cell each, no repeats
  std::string why;
};

// Reads "r<rows>c<cols><>digits" and "r<rows>c<cols>=digits" groups separated by ", ", blanks
// and indented line breaks; a group stands for every (row, column, digit) it lists.
Decoded decode(const std::string& text) {
  Decoded d;
  size_t i = 0;
  auto digits = [&](std::vector<int>& out) {
    while (i < text.size() && text[i] >= '1' && text[i] <= '9') out.push_back(text[i++] - '0');
    return !out.empty();
  };
  auto fail = [&](const std::string& why) {
    d.ok = false;
    d.why = why + " at " + std::to_string(i) + " in [" + text + "]";
    return d;
  };
  while (i < text.size()) {
    char ch = text[i];
    if (ch == ' ' || ch == ',' || ch == '\n') {
      i++;
      continue;
    }
    std::vector<int> rows, cols, ds;
    if (text[i++] != 'r' || !digits(rows)) return fail("rows");
    if (i >= text.size() || text[i++] != 'c' || !digits(cols)) return fail("columns");
    bool assign;
    if (text.compare(i, 2, "<>") == 0) assign = false, i += 2;
    else if (text.compare(i, 1, "=") == 0) assign = true, i += 1;
    else return fail("operator");
    if (!digits(ds)) return fail("digits");
    int longer = (rows.size() > 1) + (cols.size() > 1) + (ds.size() > 1);
    if (longer > 1) return fail("group spans two lists");
    d.groups++;
    for (int r : rows)
      for (int c : cols)
        for (int g : ds) {
          auto& into = assign ? d.assigns : d.elims;
          if (!into.insert(cand(r, c, g)).second) return fail("candidate twice");
        }
  }
  return d;
}

class CompactNotation : public ::testing::Test {
 protected:
  u8 marks[NCANDS];
  void SetUp() override {
    memset(marks, 0, sizeof marks);
    memset(g_can_state, CAN_OPEN, sizeof g_can_state);
  }
  std::string format(int flags, int* count = nullptr) {
    char text[2000];
    int n = format_compact_candidates(marks, text, sizeof text, flags);
    if (count) *count = n;
    return text;
  }
};

TEST_F(CompactNotation, GroupsAsTheGreedyOrderWritesThem) {
  const struct {
    const char* name;
    std::vector<int> elims, assigns;
    const char* text;
  } cases[] = {
      {"row group wins, then the rest", {cand(1, 2, 5), cand(1, 3, 5), cand(4, 3, 5)}, {}, "r1c23<>5, r4c3<>5  "},
      {"row group before an equal column group",
       {cand(1, 4, 7), cand(2, 4, 7), cand(9, 4, 7), cand(6, 1, 7), cand(6, 5, 7), cand(6, 8, 7)},
       {},
       "r6c158<>7, r129c4<>7  "},
      {"a cell's digits", {cand(3, 6, 1), cand(3, 6, 8)}, {}, "r3c6<>18  "},
      {"assignments after eliminations", {cand(2, 2, 3)}, {cand(5, 5, 9)}, "r2c2<>3, r5c5=9  "},
      {"assignments alone, lower set index first", {}, {cand(5, 5, 9), cand(5, 6, 1)}, "r5c6=1, r5c5=9  "},
      {"nothing marked", {}, {}, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    for (int e : c.elims) marks[e] |= 1;
    for (int a : c.assigns) marks[a] |= 4;
    int n;
    EXPECT_EQ(format(COMPACT_ELIMS | COMPACT_ASSIGNS, &n), c.text) << c.name;
    EXPECT_EQ(n, (int)(c.elims.size() + c.assigns.size())) << c.name;
  }
}

TEST_F(CompactNotation, FlagsSelectKindsAndOnlyOpenCandidatesCount) {
  marks[cand(1, 1, 1)] = 2;  // bit 0x02 marks an elimination too
  marks[cand(1, 1, 2)] = 1;
  marks[cand(9, 9, 9)] = 4;
  marks[cand(4, 4, 4)] = 1;
  g_can_state[cand(4, 4, 4)] = 0;  // no longer open
  EXPECT_EQ(format(COMPACT_ELIMS), "r1c1<>12  ");
  EXPECT_EQ(format(COMPACT_ASSIGNS), "r9c9=9  ");
  int n;
  EXPECT_EQ(format(0, &n), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(format(COMPACT_LINE_BREAKS, &n), "\n");
  EXPECT_EQ(n, 0);
}

TEST_F(CompactNotation, LongListsBreakTheirLinesAndMoveTheAssignmentsDown) {
  // Seven eliminations in seven cells of no common line, one assignment.
  for (int k = 1; k <= 7; k++) marks[cand(k, k, k)] = 1;
  marks[cand(9, 8, 2)] = 4;
  std::string text = format(COMPACT_ELIMS | COMPACT_ASSIGNS | COMPACT_LINE_BREAKS);
  EXPECT_EQ(text, "r1c1<>1, r2c2<>2, r3c3<>3, r4c4<>4, r5c5<>5, r6c6<>6, r7c7<>7, \n     r9c8=2  \n");
  // Without the line breaks the same text is one line.
  EXPECT_EQ(format(COMPACT_ELIMS | COMPACT_ASSIGNS),
            "r1c1<>1, r2c2<>2, r3c3<>3, r4c4<>4, r5c5<>5, r6c6<>6, r7c7<>7, r9c8=2  ");

  // Many groups: no line passes the width by more than one group.
  SetUp();
  for (int k = 1; k <= 9; k++)
    for (int j = 1; j <= 4; j++) marks[cand(k, (k + j) % 9 + 1, (k * j) % 9 + 1)] = 1;
  text = format(COMPACT_ELIMS | COMPACT_LINE_BREAKS);
  size_t start = 0, lines = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1, lines++)
    EXPECT_LE(nl - start, (size_t)COMPACT_LINE_WIDTH + 20) << text;
  EXPECT_GT(lines, 1u);
  Decoded d = decode(text);
  EXPECT_TRUE(d.ok) << d.why;
  EXPECT_EQ(d.elims.size(), 36u);
}

// Random marks: the text reads back as exactly the marked open candidates, every group is one
// row-digit set, column-digit set or cell, and a short destination cuts the text at a group.
TEST_F(CompactNotation, RandomMarksReadBackExactly) {
  std::mt19937 rng(20240917);
  for (int round = 0; round < 300; round++) {
    SetUp();
    int density = 1 + rng() % 40;
    std::set<int> elims, assigns;
    for (int c = 0; c < NCANDS; c++) {
      if ((int)(rng() % 400) < density) g_can_state[c] = 0;
      if ((int)(rng() % 200) >= density) continue;
      marks[c] = (u8)(rng() % 2 ? 1 + rng() % 3 : 4);
      if (!(g_can_state[c] & CAN_OPEN)) continue;
      if (marks[c] & 3) elims.insert(c);
      else assigns.insert(c);
    }
    int flags = COMPACT_ELIMS | COMPACT_ASSIGNS | (round % 2 ? COMPACT_LINE_BREAKS : 0);
    int n;
    std::string text = format(flags, &n);
    Decoded d = decode(text);
    ASSERT_TRUE(d.ok) << d.why;
    EXPECT_EQ(d.elims, elims) << text;
    EXPECT_EQ(d.assigns, assigns) << text;
    EXPECT_EQ(n, (int)(elims.size() + assigns.size()));

    // A destination of exactly `size` bytes on the heap: the sanitizer sees any byte past it.
    int size = 1 + rng() % 120;
    std::vector<char> small(size);
    int m = format_compact_candidates(marks, small.data(), size, flags);
    std::string cut(small.data());
    ASSERT_LT(cut.size(), (size_t)size);
    Decoded part = decode(cut);
    ASSERT_TRUE(part.ok) << part.why;
    EXPECT_EQ((int)(part.elims.size() + part.assigns.size()), m) << cut;
    for (int c : part.elims) EXPECT_TRUE(elims.count(c)) << cut;
    for (int c : part.assigns) EXPECT_TRUE(assigns.count(c)) << cut;
  }
  char one[1] = {'x'};
  EXPECT_EQ(format_compact_candidates(marks, one, 1, COMPACT_ELIMS), 0);
  EXPECT_EQ(one[0], 0);
  EXPECT_EQ(format_compact_candidates(nullptr, one, 1, COMPACT_ELIMS), 0);
  EXPECT_EQ(format_compact_candidates(marks, nullptr, 10, COMPACT_ELIMS), 0);
}

}  // namespace
