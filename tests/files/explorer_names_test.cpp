// The explorer's texts: tree names (the library's cleaned names), depths, list lines with their
// current-puzzle marker for every line number up to 2000, the split of a chosen file under the
// lengths of the current puzzle file's directory and name, and the scrolling arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "files/explorer_names.h"
#include "files/puzzle_file.h"

namespace {

std::string display(const char* path, int library) {
  char out[64];
  explorer_display_name(out, sizeof out, path, library);
  return out;
}

TEST(ExplorerNames, DisplayNamesAndDepths) {
  struct Case {
    const char* path;
    int library;
    const char* shown;
    int depth;
  } cases[] = {
      {"a/b/02_Naked_Pairs.sud", 0, "02_Naked_Pairs.sud", 2},
      {"02_Naked_Pairs.sud", 1, "Naked Pairs.sud", 0},
      {"dir/12_X_Wing.sud", 1, "X Wing.sud", 1},
      {"____Swordfish.sud", 1, "Swordfish.sud", 0},
      {"_____Swordfish.sud", 1, " Swordfish.sud", 0},
      {"12345.sud", 1, "5.sud", 0},
      {"Sub dir", 2, "Sub dir", 0},              // the library editor keeps names
      {"back\\slash.sud", 0, "back\\slash.sud", 0},  // a character of a name here
      {"", 1, "", 0},
      {"1/2/3/4/5/6/7/8/9/10/x.sud", 0, "x.sud", EXPLORER_MAX_PATH_DEPTH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(display(c.path, c.library), c.shown);
    EXPECT_EQ(path_depth(c.path), c.depth);
  }
  char small[4];
  explorer_display_name(small, sizeof small, "long name.sud", 0);
  EXPECT_STREQ(small, "lon");
}

TEST(ExplorerNames, PuzzleFilesHoldSudAnywhere) {
  EXPECT_TRUE(is_puzzle_file_path("a.sud"));
  EXPECT_TRUE(is_puzzle_file_path("a.sud.bak"));
  EXPECT_TRUE(is_puzzle_file_path("x.sud/readme.txt"));
  EXPECT_FALSE(is_puzzle_file_path("notes.txt"));
  EXPECT_FALSE(is_puzzle_file_path("a.SUD"));
  EXPECT_FALSE(is_puzzle_file_path(nullptr));
}

std::string line(int k, const char* title, int current, int marked, int url = 0, int ui = 2) {
  char out[128];
  format_explorer_line(out, sizeof out, k, title, current, marked, url, ui);
  return out;
}

TEST(ExplorerNames, ListLinesAndTheirMarker) {
  struct Case {
    std::string text;
    const char* expected;
    int marker;
  } cases[] = {
      {line(0, "First", 0, 1), "1  ==>First", 3},
      {line(1, "Second", 0, 1), "2   Second", -1},
      {line(0, "First", 0, 0), "1   First", -1},   // another file than the last puzzle's
      {line(4, "Any", -1, 1), "5  *Any", -1},      // the puzzle only in the buffer
      {line(2, "Url", 5, 1, 1), "3   Url &&", -1},
      {line(2, "Url", 5, 1, 1, 0), "3   Url", -1},
      {line(98, "T", 98, 1), "99 ==>T", 3},
      {line(998, "T", 998, 1), "999==>T", 3},
      {line(999, "T", 999, 1), "1000==>T", 4},
      {line(1999, "T", 1999, 1), "2000==>T", 4},
      {line(1999, "==>T", 0, 1), "2000 ==>T", -1},  // a title that starts like a marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(explorer_marker_at(c.text.c_str()), c.marker);
  }
  EXPECT_EQ(explorer_marker_at("<new case 3>"), -1);
  EXPECT_EQ(explorer_marker_at(""), -1);
  char last[40];
  format_explorer_last_line(last, sizeof last, 2000, 1);
  EXPECT_STREQ(last, "<new case 2001>");
  format_explorer_last_line(last, sizeof last, 0, 0);
  EXPECT_STREQ(last, "<no puzzle file selected>");
}

TEST(ExplorerNames, UnmarkingKeepsTheTitle) {
  const char* cases[][2] = {
      {"1  ==>First", "1   First"},
      {"999==>T &&", "999 T &&"},
      {"1000==>Entry 1000", "1000 Entry 1000"},
      {"2   Second", "2   Second"},
      {"<new case 5>", "<new case 5>"},
  };
  for (auto& c : cases) {
    char out[64];
    explorer_unmark_line(out, sizeof out, c[0]);
    EXPECT_STREQ(out, c[1]) << c[0];
  }
}

// Every text, cut or not, is read inside its bounds and written inside the buffer.
TEST(ExplorerNames, MarkerReadingOnMutatedLines) {
  std::mt19937 random(21);
  const std::string seeds[] = {"1000==>Entry 1000", "12 ==>x", "<new case 2001>", "7  *t"};
  for (int round = 0; round < 3000; round++) {
    std::string text = seeds[round % 4];
    int edits = 1 + (int)(random() % 4);
    for (int e = 0; e < edits && !text.empty(); e++) {
      size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = "0123456789=> *"[random() % 14]; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, (char)(1 + random() % 255)); break;
      }
    }
    int at = explorer_marker_at(text.c_str());
    if (at >= 0) {
      EXPECT_EQ(text.compare((size_t)at, 3, "==>"), 0);
    }
    char out[16];
    explorer_unmark_line(out, sizeof out, text.c_str());
    EXPECT_LT(strlen(out), sizeof out);
  }
}

TEST(ExplorerNames, SplitRefusesWhatTheCurrentFileCannotHold) {
  char dir[PUZZLE_DIR_LEN], file[PUZZLE_FILE_LEN];
  ASSERT_EQ(split_explorer_path("/home/m/puzzle", "Sub dir/x.sud", dir, sizeof dir, file, sizeof file), 1);
  EXPECT_STREQ(dir, "/home/m/puzzle/Sub dir");
  EXPECT_STREQ(file, "x.sud");
  ASSERT_EQ(split_explorer_path("/home/m/puzzle", "x.sud", dir, sizeof dir, file, sizeof file), 1);
  EXPECT_STREQ(dir, "/home/m/puzzle");

  const std::string long_root(299, 'r');
  struct Case {
    std::string root, rel;
    int ok;
  } cases[] = {
      {long_root, std::string(298, 'n'), 1},                              // 597 together
      {long_root, std::string(299, 'n'), 0},                              // 598
      {"/r", std::string(PUZZLE_FILE_LEN - 1, 'n'), 1},                  // the longest name
      {"/r", std::string(PUZZLE_FILE_LEN, 'n'), 0},                      // a name past its room
      {long_root, std::string(19, 'd') + "/" + std::string(200, 'n'), 1},  // a directory of 319
      {long_root, std::string(20, 'd') + "/" + std::string(200, 'n'), 0},  // 320: past its room
      {"", "x.sud", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root.size() + c.rel.size());
    strcpy(dir, "unchanged");
    EXPECT_EQ(split_explorer_path(c.root.c_str(), c.rel.c_str(), dir, sizeof dir, file, sizeof file), c.ok);
    if (!c.ok) {
      EXPECT_STREQ(dir, "unchanged");
    }
  }
}

TEST(ExplorerNames, ScrollingAndLineMetrics) {
  // page 20: a line inside top..top+20 keeps the top; outside it is centred or brought in.
  EXPECT_EQ(explorer_first_line(15, 10, 20, 1), 10);
  EXPECT_EQ(explorer_first_line(30, 10, 20, 1), 10);
  EXPECT_EQ(explorer_first_line(31, 10, 20, 1), 21);
  EXPECT_EQ(explorer_first_line(31, 10, 20, 0), 11);
  EXPECT_EQ(explorer_first_line(5, 10, 20, 1), 0);
  EXPECT_EQ(explorer_first_line(1999, 0, 20, 1), 1989);
  int height, page;
  explorer_line_metrics(443, 0, &height, &page);
  EXPECT_EQ(height, 13);
  EXPECT_EQ(page, 35);
  // A page counts the lines it shows at least in part.
  explorer_line_metrics(443, 22, &height, &page);
  EXPECT_EQ(height, 22);
  EXPECT_EQ(page, 21);
  explorer_line_metrics(480, 24, &height, &page);
  EXPECT_EQ(height, 24);
  EXPECT_EQ(page, 20);
  explorer_line_metrics(0, 20, &height, &page);
  EXPECT_EQ(height, 13);
}

TEST(ExplorerNames, TypedNamesAndTheirCuts) {
  for (const char* refused : {"", ".", "..", "..sud", ".hidden", "a/b", "/"})
    EXPECT_EQ(explorer_name_allowed(refused), 0) << refused;
  EXPECT_EQ(explorer_name_allowed(nullptr), 0);
  for (const char* allowed : {"a", "a.b", "x..y", "Grüße und Tränen"}) EXPECT_EQ(explorer_name_allowed(allowed), 1) << allowed;

  // A cut never splits a character: é takes 2 bytes, € 3, the emoji 4.
  struct Cut {
    const char* name;
    int max, length;
  } cuts[] = {
      {"abc", 5, 3}, {"abc", 2, 2}, {"abc", 0, 0}, {"aé", 2, 1}, {"aé", 3, 3}, {"a€", 3, 1}, {"a€b", 4, 4},
      {"\xF0\x9F\x98\x80", 3, 0}, {"\xF0\x9F\x98\x80x", 4, 4},
      // Bytes that are no UTF-8 cost at most three.
      {"\x80\x80\x80\x80\x80\x80", 5, 2},
  };
  for (const Cut& c : cuts) EXPECT_EQ(explorer_name_cut(c.name, c.max), c.length) << c.name << " " << c.max;
}

}  // namespace
